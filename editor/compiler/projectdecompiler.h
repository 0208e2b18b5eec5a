// The decompiler's run over a plain object file into a new project document:
// the window-name and macro tables, the item index, the library bitmaps and
// shapes rebuilt into new library files named after the project (written to
// the Library folder and attached to the document; a file that cannot be
// written fails the run and its slot stays unnamed), the character table, the
// object file's format version, PLC type ids and text mode from the system
// parameters, then window by window the compiled records back into objects.
// The file is outside input: every read is bounded by it, and a damaged
// record ends its window's reading with the run marked failed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editor/compiler/addresstexts.h"
#include "editor/compiler/filecursor.h"
#include "editor/compiler/itemreader.h"
#include "editor/compiler/objectfiletables.h"
#include "editor/compiler/recordreader.h"
#include "platform/base/carray.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"

#include <array>

class CDIB;
class CKDDoc;
class CPLCTypeLIB;


class CProjectDecompiler : public CObject {
public:
    // `types` turns compiled addresses back into texts; `characterMode` is
    // the editor's (4: bytes above 126 stand for themselves).
    CProjectDecompiler(const CPLCTypeLIB* types, WORD characterMode);
    ~CProjectDecompiler() override;
    CProjectDecompiler(const CProjectDecompiler&) = delete;
    CProjectDecompiler& operator=(const CProjectDecompiler&) = delete;

    // The rebuild document.
    CKDDoc& GetDocument() { return *m_doc; }

    // The whole run: every step in order. True when nothing failed.
    bool Decompile(const std::vector<BYTE>& file);

    // The object file the steps read, read whole; false (and the file not
    // open) when it cannot be read.
    bool OpenFile(const CString& path);
    void CloseFile();
    bool IsFileOpen() const { return m_fileOpen; }

    // The steps, in this order; each reads the open file.
    void Reset();
    void ReadTables();
    void IndexItems();
    void RebuildBitmapLibraries();
    void RebuildShapeLibraries();
    void ReadParameters();
    bool ReadWindowStreamHead();
    bool RebuildWindow();

    // The name of the project file between the last ":", "\\" or "/" and the
    // first "." after it; false (and `name` left alone) when there is no such
    // name. Dots in folder names do not count.
    bool GetProjectBaseName(CString& name) const;
    // True when every library file of the run was written (a failed one
    // leaves its slot unnamed and the run failed).
    bool LibrariesWritten() const { return m_unwrittenLibraries == 0; }
    // Where the first "." of the path's file name (after its last ":", "\\"
    // or "/") stands; -1 when the file name has none.
    static int FileNameDot(const CString& path);

    int m_success = 0;
    WORD m_windowCount = 0;
    // Path of the project file to be written: the rebuilt libraries are named after it.
    CString m_projectPath;
    // Receives the progress positions: 1..20 bitmap libraries, 21..40 shape
    // libraries, 41 the system parameters.
    std::function<void(int)> m_progress;
    // Where the shape search starts, then the character-table search.
    size_t m_scanPos = 0;
    // The lines the Decompiling dialog lists, and the message boxes' texts.
    CStringArray m_lines;
    CStringArray m_messages;

private:
    void Progress(int position) const {
        if (m_progress) m_progress(position);
    }
    // Writes bitmap (`shapes` false) or shape slot s as <base>_s in the Library folder.
    void WriteLibrary(bool shapes, int slot, int position);
    // One state image of a bitmap record into a new bitmap; null when damaged.
    CDIB* ReadStateImage(hmi::decompiler::FileCursor& at, bool packed);
    // One "SL" section from its tag; the number of shapes it gave, -1 when damaged.
    int ReadShapeSection(size_t at);
    void Fail(const CString& message);

    std::vector<BYTE> m_fileBytes;
    bool m_fileOpen = false;
    hmi::decompiler::ResourceSections m_sections;
    std::unique_ptr<CKDDoc> m_doc;
    const CPLCTypeLIB* m_types;
    WORD m_characterMode;
    DWORD m_imageStart = 0;
    int m_version = 10;
    bool m_singleByteText = false;
    size_t m_windowAt = 0;
    std::array<CString, 2000> m_windowNames;
    std::vector<DWORD> m_itemPositions;
    hmi::decompiler::CharacterTable m_characters;
    hmi::decompiler::AddressTextContext m_addresses;
    hmi::decompiler::LibraryMaps m_libraries;
    std::unique_ptr<hmi::decompiler::CItemReader> m_items;
    std::unique_ptr<hmi::decompiler::CRecordReader> m_records;
    int m_labelCounter = 0;
    int m_unwrittenLibraries = 0;
};
