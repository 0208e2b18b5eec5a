// The editor's application: one instance per desktop, the profile with its
// recent files, the project document template, the main frame and the first
// File > New, which reopens the last project or asks for a panel model; the
// application-level commands New, Open, the recent files and About; the
// splash window's message filter; the settings written at exit.
#pragma once

#include "platform/sys/library.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/winapp.h"

class CKDDoc;

class CMainFrame;

// The registry key, the main window's class (by which a second start finds
// the first), the resource library and the splash window are the program's
// start-up profile (editor/model/buildprofile.h).

// The project template: it reports the open project to the editor context
// and clears the window tree when the project goes.
class CProjectDocTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
};

class CKaldor70App : public CWinApp {
public:
    CKaldor70App();
    ~CKaldor70App() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecent1() { OpenRecent(0); }
    void OnOpenRecent2() { OpenRecent(1); }
    void OnOpenRecent3() { OpenRecent(2); }
    void OnOpenRecent4() { OpenRecent(3); }
    void OnAppAbout();
    void OnUpdateRecentFile(CCmdUI* pCmdUI);

    // A project file handed over by the desktop (dropped on the main frame,
    // or named by a later start of the editor): the open project is closed
    // as File > Open does, then the file opens. False when it did not open.
    // A hand-over while a modal dialog, message box or picker of the editor
    // runs, or of a path that names no project file (missing, a folder,
    // another kind of file, unreadable), leaves the open project as it is
    // and tells the user why in one message.
    bool ShellOpen(const CString& path);
    // Why the hand-over of path is refused now; empty when it may go on.
    static CString WhyNotOpened(const CString& path);
    // A later start's command line: the editor comes to the front and opens
    // the project file it names, if any.
    void OnAnotherInstance(const CString& cmdLine) override;

    // The open project reported to the editor context again (after it was
    // read or built).
    static void ReportActiveProject(CKDDoc* doc);
    // The optional resource library, loaded under name (nullptr when it is
    // absent), becomes the source of the editor's resources only when its
    // "ProductVersion" is the editor's own; otherwise it stays loaded and
    // unused. True when it is used.
    static bool UseResourceLibrary(HMODULE library, LPCSTR name);

protected:
    // The main frame the program shows (the older build's carries its tree bar).
    virtual CMainFrame* NewMainFrame();
    DECLARE_MESSAGE_MAP()

private:
    // Closes the open project; false when the user kept it open.
    bool CloseOpenProject();
    void OpenRecent(int index);
    bool m_windowClassRegistered = false;
};
