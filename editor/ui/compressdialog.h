// The Compressing dialog: packs a project file and the bitmap and shape
// libraries it attaches into one compressed project file (*.cmp), and
// unpacks such a file into a project file and the Library folder again.
//
// The project is the file's first stream; each named library follows as a
// stream of its own (shape slots 0..19, then bitmap slots 0..19), appended by
// a step machine on the dialog's 1000 ms timer, one library per tick. The
// library names are not stored: unpacking takes them from the unpacked
// project.
//
// A compressed file is written under a temporary name beside the target and
// takes the target's name only when its last stream is in; stopping or a
// failed write leaves the target as it was. A file that cannot be written
// ends the command in "error !" with the reason shown. A compressed file is checked
// whole before anything is unpacked from it: a damaged one is refused with a
// message and writes nothing. Unpacked files replace their targets only once
// written whole.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/wholefile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listbox.h"
#include "platform/ui/progressctrl.h"

class CCompressedFile;
class CFile;

class CCompressDialog : public CDialog {
public:
    static constexpr int kLibrarySlots = 20;
    static constexpr UINT_PTR kStepTimer = 1;
    static constexpr UINT kStepPeriod = 1000;

    explicit CCompressDialog(CWnd* pParent = nullptr);
    ~CCompressDialog() override;

    CString m_compressSource;
    CString m_compressTarget;
    CString m_uncompressSource;
    CString m_uncompressTarget;
    std::array<CString, kLibrarySlots> m_bitmapLibraries;
    std::array<CString, kLibrarySlots> m_shapeLibraries;
    CCompressedFile* m_stream = nullptr;
    DWORD m_dataLength = 0;
    DWORD m_codedLength = 0;
    UINT_PTR m_timerId = kStepTimer;
    int m_stepsRunning = 0;
    int m_packing = 1;
    BYTE m_tickCount = 0;
    int m_stepKind = 0;  // 0 shape libraries, 1 bitmap libraries
    int m_stepSlot = 0;
    int m_streamNumber = 0;
    int m_askBeforeOverwrite = 1;
    int m_overwriteAnswer = 0;

    // The path of a library file: <program dir>\Library\<name>.slb or .blb.
    static CString LibraryPath(const CString& name, bool shape);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnOK() override;
    void OnCancel() override;
    void OnBrowseCompressSource();
    void OnBrowseCompressTarget();
    void OnBrowseUncompressSource();
    void OnBrowseUncompressTarget();
    void OnCompress();
    void OnUncompress();
    DECLARE_MESSAGE_MAP()

    // Fills the 40 names from the project file at `path` (empty when it
    // cannot be read).
    void ReadLibraryNames(const CString& path);
    // Fills the 40 names from an open project file, read from its start up to
    // the library names.
    void ReadLibraryNamesFromFile(CFile& file);

private:
    // One library of the packing steps: appends its stream.
    void PackLibrary(const CString& name, bool shape);
    // One library of the unpacking steps: writes the next stream's bytes.
    void UnpackLibrary(const CString& name, bool shape);
    // The stream n of the compressed file being unpacked into m_data; false
    // when it is missing or damaged.
    bool ReadSourceStream(int n);
    // Every stream of the compressed file reads whole; else the reason.
    bool CheckWholeFile(const CString& path, CString& reason);
    // Stops the steps and forgets a compressed file not yet complete.
    void StopSteps();
    void FinishPacking();
    // Ends the command whose file could not be written: "error !" in the
    // list, the reason in a box; the file being made is dropped.
    void Fail(const CString& reason);
    void AddLine(const CString& line);
    void Warn(LPCTSTR text);
    // The open-style file dialog of a Browse button; a source must exist.
    CString AskFile(LPCTSTR defExt, LPCTSTR filter, bool source);
    void EndSteps();

    CListBox m_list;
    CProgressCtrl m_progress;
    // The data of the last file read (the dialog's memory block).
    std::string m_data;
    bool m_haveBlock = false;
    // The compressed file being packed, under its temporary name.
    std::unique_ptr<hmi::FileReplacement> m_packTarget;
};
