#include "editor/frame/kaldorapp.h"

#include <QApplication>
#include <lzo/lzo1x.h>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/frame/childframe.h"
#include "editor/frame/frameids.h"
#include "editor/frame/handedproject.h"
#include "editor/frame/mainframe.h"
#include "editor/frame/modelselectdialog.h"
#include "editor/frame/splashwindow.h"
#include "editor/frame/versioninfo.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objectservices.h"
#include "editor/sysparams/sysparamvalues.h"
#include "editor/ui/messageboxes.h"
#include "editor/view/kdview.h"
#include "platform/base/cfile.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/base/resourcelibrary.h"
#include "platform/sys/library.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"

namespace {

// Chinese (PRC): the editor greets with its splash window.
constexpr WORD kChinesePrc = 2052;
constexpr int kRecentFiles = 4;
constexpr UINT kOpenRecentFirst = ID_FILE_MRU_FILE1;

CMainFrame* EditorFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

HMODULE g_resourceLibrary = nullptr;

}  // namespace

void CProjectDocTemplate::AddDocument(CDocument* pDoc) {
    CMultiDocTemplate::AddDocument(pDoc);
    CKaldor70App::ReportActiveProject(dynamic_cast<CKDDoc*>(pDoc));
}

void CProjectDocTemplate::RemoveDocument(CDocument* pDoc) {
    CMultiDocTemplate::RemoveDocument(pDoc);
    if (g_context.GetActiveDoc() != pDoc) return;
    g_context.SetActiveDoc(nullptr, g_context.GetActiveWindowNumbering(), g_context.GetActiveModelCode(),
                           g_context.GetActivePortrait());
    hmi::SetObjectProject(nullptr);
    if (CMainFrame* main = EditorFrame()) main->ProjectClosed();
}

BEGIN_MESSAGE_MAP(CKaldor70App, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(kOpenRecentFirst, OnOpenRecent1)
ON_COMMAND(kOpenRecentFirst + 1, OnOpenRecent2)
ON_COMMAND(kOpenRecentFirst + 2, OnOpenRecent3)
ON_COMMAND(kOpenRecentFirst + 3, OnOpenRecent4)
ON_UPDATE_COMMAND_UI_RANGE(kOpenRecentFirst, kOpenRecentFirst + 3, OnUpdateRecentFile)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

CKaldor70App::CKaldor70App() : CWinApp(nullptr) {}

CKaldor70App::~CKaldor70App() = default;

void CKaldor70App::ReportActiveProject(CKDDoc* doc) {
    if (!doc) return;
    g_context.SetActiveDoc(doc, doc->m_windowNumbering, doc->m_modelCode, doc->m_portrait);
    hmi::SetObjectProject(doc);
}

bool CKaldor70App::UseResourceLibrary(HMODULE library, LPCSTR name) {
    hmi::UseResourceFinder(nullptr);
    if (!library) return false;
    // The editor's own version is that of the program running now, whatever
    // its file is called.
    CVersionInfo editor, resources;
    editor.Read(nullptr);
    resources.Read(name);
    if (editor.GetString("ProductVersion") != resources.GetString("ProductVersion")) return false;
    // The look-up gives every symbol the one generic type FARPROC; this one is
    // the library's finder, of type ResourceFinder (resourcelibrary.h). A cast
    // through void (*)(), which GCC takes as "any function", says so; a direct
    // one from FARPROC's signature draws -Wcast-function-type.
    auto finder = reinterpret_cast<hmi::ResourceFinder>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, hmi::kResourceFinderSymbol)));
    if (!finder) return false;
    hmi::UseResourceFinder(finder);
    return true;
}

BOOL CKaldor70App::InitInstance() {
    const hmi::StartupProfile& startup = hmi::Build().startup;
    g_modelDialogAllowed = 1;
    // A running editor comes to the front and is handed the project named
    // here, by a path that holds from its own current directory; this start
    // ends.
    if (ActivatePreviousInstance(startup.windowClass,
                                 hmi::HandedProjectText(m_lpCmdLine ? CString(m_lpCmdLine) : CString(),
                                                        hmi::CurrentDirectory())))
        return FALSE;
    m_windowClassRegistered = true;
    // The optional library of the editor's resources in another language.
    if (!g_resourceLibrary) g_resourceLibrary = LoadLibrary(startup.resourceLibrary);
    UseResourceLibrary(g_resourceLibrary, startup.resourceLibrary);
    RegisterModelClasses();
    RegisterCompilerClasses();
    // Messages of the code below the user interface are shown in the
    // editor's boxes from here on, before the first File > New opens the
    // fonts and the PLC type file.
    hmi::InstallEditorMessageBoxes(g_context.PlcTypeLib());
    if (startup.splashWindow && GetSystemDefaultLangID() == kChinesePrc) CSplashWindow::Enable(1);
    g_context.m_olderBuild = startup.olderSettings ? 1 : 0;
    // Without communication defaults a PLC type change keeps the link settings.
    if (!hmi::Build().libraries.commDefaults) hmi::sysparams::SetCommDefaultsTable(nullptr);
    SetRegistryKey(startup.registryKey);
    LoadStdProfileSettings(kRecentFiles);
    AddDocTemplate(new CProjectDocTemplate(IDR_KDPRJTYPE, RUNTIME_CLASS(CKDDoc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CKDView)));
    CMainFrame* frame = NewMainFrame();
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    // Project files dropped on the main frame open as File > Open would.
    frame->DragAcceptFiles();
    // A project named on the command line opens; otherwise File > New. One
    // that does not open has been reported (a project of a newer format in
    // the older build, a damaged file): the editor stays up without a
    // project, as after File > Open.
    const CString file = hmi::ProjectPathOf(m_lpCmdLine ? CString(m_lpCmdLine) : CString());
    if (file.IsEmpty()) {
        OnFileNew();
    } else {
        if (g_context.m_firstFileNew) {
            g_context.Init(GetProfileStore());
            g_context.m_firstFileNew = 0;
        }
        OpenDocumentFile(file);
    }
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    lzo_init();
    return TRUE;
}

CMainFrame* CKaldor70App::NewMainFrame() { return new CMainFrame; }

int CKaldor70App::ExitInstance() {
    if (m_windowClassRegistered) m_windowClassRegistered = false;
    if (!g_context.m_firstFileNew) g_context.Shutdown(GetProfileStore());
    // The main frame's window is gone (File > Exit); its object goes too.
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
}

BOOL CKaldor70App::PreTranslateMessage(MSG* pMsg) {
    if (CSplashWindow::FilterAppMessage(pMsg)) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

bool CKaldor70App::CloseOpenProject() {
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc) return true;
    if (!doc->SaveModified()) return false;
    doc->OnCloseDocument();
    return g_context.GetActiveDoc() == nullptr;
}

void CKaldor70App::OnFileNew() {
    CModelSelectDialog dialog;
    const bool first = g_context.m_firstFileNew != 0;
    if (first) g_context.Init(GetProfileStore());
    if (CloseOpenProject()) {
        bool opened = false;
        if (first && !g_context.m_lastFileName.IsEmpty()) {
            CFile last;
            if (last.Open(g_context.m_lastFileName, CFile::modeRead | CFile::shareDenyNone)) {
                g_context.m_templateLoading = 0;
                last.Close();
                if (CDocument* doc = OpenDocumentFile(g_context.m_lastFileName)) {
                    ReportActiveProject(dynamic_cast<CKDDoc*>(doc));
                    opened = true;
                    if (const CKDDoc* active = g_context.GetActiveDoc())
                        g_context.m_lastFileName = active->GetPathName();
                }
            }
        }
        if (g_modelDialogAllowed && !opened && dialog.DoModal() == IDOK) {
            g_context.m_currentModelCode = dialog.m_nModel;
            g_context.m_currentPortrait = dialog.m_nDisplayMode;
            g_context.m_defaultLanguageCount = dialog.m_nModelOption;
            g_context.BuildPalette(g_context.m_currentModelCode);
            g_context.m_templateLoading = 1;
            CWinApp::OnFileNew();
            g_context.m_templateLoading = 0;
            ReportActiveProject(g_context.GetActiveDoc());
        }
    }
    g_context.m_firstFileNew = 0;
}

void CKaldor70App::OnFileOpen() {
    hmi::ChangeDirectory((g_context.m_startDir + "\\Project").view());
    if (CloseOpenProject()) {
        CWinApp::OnFileOpen();
        ReportActiveProject(g_context.GetActiveDoc());
    }
    hmi::ChangeDirectory(g_context.m_startDir.view());
}

CString CKaldor70App::WhyNotOpened(const CString& path) {
    // A dialog, message box or picker of the editor works on the open
    // project and its views until it ends: closing them under it would
    // leave its handler with freed ones.
    if (hmi::ui::ModalRuns())
        return "The project " + hmi::PathInText(path.view()) +
               " was not opened while a dialog of the editor is open.\nClose the dialog and open the project "
               "again.";
    return hmi::WhyNotAProjectFile(path);
}

bool CKaldor70App::ShellOpen(const CString& path) {
    if (path.IsEmpty()) return false;
    // What cannot be opened is refused before the open project is closed.
    if (const CString why = WhyNotOpened(path); !why.IsEmpty()) {
        QWidget* front = QApplication::activeModalWidget();
        if (!front && m_pMainWnd) front = m_pMainWnd->GetQWidget();
        hmi::ui::ShowMessageBoxOn(front, why, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CloseOpenProject()) return false;
    if (g_context.m_firstFileNew) {
        g_context.Init(GetProfileStore());
        g_context.m_firstFileNew = 0;
    }
    const bool opened = OpenDocumentFile(path) != nullptr;
    ReportActiveProject(g_context.GetActiveDoc());
    return opened;
}

void CKaldor70App::OnAnotherInstance(const CString& cmdLine) {
    CWinApp::OnAnotherInstance(cmdLine);
    const CString file = hmi::ProjectPathOf(cmdLine);
    if (!file.IsEmpty()) ShellOpen(file);
}

void CKaldor70App::OpenRecent(int index) {
    if (!CloseOpenProject()) return;
    CWinApp::OnOpenRecentFile(kOpenRecentFirst + UINT(index));
    ReportActiveProject(g_context.GetActiveDoc());
}

void CKaldor70App::OnUpdateRecentFile(CCmdUI* pCmdUI) {
    const size_t index = pCmdUI->m_nID - kOpenRecentFirst;
    const auto& files = RecentFiles();
    if (index >= files.size()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CString text;
    text.Format("&%u %s", unsigned(index + 1), files[index].GetString());
    pCmdUI->SetText(text);
    pCmdUI->Enable(TRUE);
}

void CKaldor70App::OnAppAbout() {
    hmi::ui::ShowMessageBox(m_pMainWnd, "Kaldor 70\nScreen editor of the Arvelon operator panel suite.",
                            "About Kaldor 70", MB_OK | MB_ICONINFORMATION);
}
