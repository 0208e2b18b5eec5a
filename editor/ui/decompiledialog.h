// The Decompiling dialog: the user picks an object file (*.qob) and the
// project file (*.qpj) to write; "Decompile" runs the decompiler one step per
// tick of the dialog's 100 ms timer (tables, item index, bitmap libraries,
// shape libraries, system parameters, window stream head, one window per
// tick, then the project file is written) while a progress bar and a list of
// lines show how far it got. "Stop" ends a run between two steps. The
// rebuilt project is not opened: the user opens the written file.
#pragma once

#include "editor/compiler/projectdecompiler.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listbox.h"
#include "platform/ui/progressctrl.h"

class CDecompileDialog : public CDialog {
public:
    static constexpr UINT_PTR kStepTimer = 1;
    static constexpr UINT kStepPeriod = 100;

    explicit CDecompileDialog(CWnd* pParent = nullptr);
    ~CDecompileDialog() override;

    // The project path proposed for an object file: the path up to its first
    // "." (the whole path when it has none) and ".qpj".
    static CString ProjectPathFor(const CString& objectPath);

    CProjectDecompiler m_decompiler;
    UINT_PTR m_timerId = 0;
    int m_running = 0;
    int m_step = 0;
    CString m_objectPath = "Noname.qob";
    CString m_projectPath = "Noname.qpj";

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCancel() override;
    void OnBrowseObjectFile();
    void OnBrowseTargetProject();
    void OnStop();
    void OnDecompile();
    DECLARE_MESSAGE_MAP()

private:
    // Runs step m_step; false when the run ended with it.
    bool RunStep();
    // Writes the rebuilt document as the project file, through a temporary
    // file; nothing when a library file of the run was not written. A failure
    // fails the run and leaves the old project as it was.
    void StoreProject();
    // The decompiler's new lines into the list, its messages into message boxes.
    void TakeDecompilerOutput();
    void AddLine(const CString& line);
    void SelectLastLine();
    void EndRun();

    CProgressCtrl m_progress;
    CListBox m_list;
    INT_PTR m_linesShown = 0;
    INT_PTR m_messagesShown = 0;
};
