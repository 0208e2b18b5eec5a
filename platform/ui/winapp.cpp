/*
 * Starts the program and serves its application-wide tasks: document templates, recent files,
 * profile, help, print setup and the single-instance hand-over. AfxWinMain picks up the object
 * that the CWinApp constructor registered in g_app, starts Qt, fills in names and command line,
 * installs the input filter and then calls InitInstance and Run, or ExitInstance alone if
 * InitInstance refuses. While the loop in Run turns, m_idlePasses is set and idle passes refresh
 * the control bars; the destructor reads the same pointer to tell a normal end from an exit inside
 * the loop. File commands go to the template that was added first.
 */
#include "platform/ui/winapp.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QUrl>

#include "platform/base/paths.h"
#include "platform/sys/commandline.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/icon.h"
#include "platform/ui/idlepass.h"
#include "platform/ui/instancechannel.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/qtapp.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"
#include "platform/ui/vectorposition.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {
CWinApp* g_app = nullptr;

// What an application whose event loop was still running leaves to the
// process's end (see ~CWinApp); held here so it stays reachable (volatile:
// the pointer is only ever written, and must not be optimised away).
struct LeftAtExit {
  // The braces in ~CWinApp fill these fields by position, so a field added or moved here must be
  // added or moved there too.
  std::vector<std::unique_ptr<CDocTemplate>> templates;
  std::unique_ptr<QObject> messageFilter;
  std::unique_ptr<hmi::ui::InstanceChannel> instance;
};
LeftAtExit* volatile g_leftAtExit = nullptr;
// Entries in this section are named File1, File2 and so on, counted from 1, with the latest file
// first.
constexpr const char* kRecentSection = "Recent File List";
// A later start tells the user that the first instance is busy once it has
// waited this long for its answer, and then serves the notice's events for
// this long at a time.
constexpr int kNoticeAfterMs = 1000;
constexpr int kNoticeEventsMs = 20;
// How often a later start tries to become the instance or hand over to it
// while the holder changes under it.
constexpr int kInstanceAttempts = 20;
// Pause after an attempt that found no holder; over 20 attempts the pauses add up to at most 200
// ms, besides the time spent waiting for answers.
constexpr unsigned long kRetryMs = 10;
}  // namespace

namespace {
// Hands key and mouse presses to the application's PreTranslateMessage.
class AppMessageFilter : public QObject {
 public:
  explicit AppMessageFilter(CWinApp* app) : m_app(app) {}

  // Installed on qApp, so it sees events before the object they are meant for does. Returning true
  // stops delivery; false lets the press go on as usual. Event types and mouse buttons without a
  // message here pass straight through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    MSG msg;
    switch (event->type()) {
      case QEvent::KeyPress:
        msg.message = (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        // This is Qt's key number, passed on without translation, so an override of
        // PreTranslateMessage has to compare in that numbering.
        msg.wParam = WPARAM(static_cast<QKeyEvent*>(event)->key());
        break;
      case QEvent::MouseButtonPress:
      case QEvent::NonClientAreaMouseButtonPress: {
        const bool client = event->type() == QEvent::MouseButtonPress;
        switch (static_cast<QMouseEvent*>(event)->button()) {
          case Qt::LeftButton: msg.message = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN; break;
          case Qt::RightButton: msg.message = client ? WM_RBUTTONDOWN : WM_NCRBUTTONDOWN; break;
          case Qt::MiddleButton: msg.message = client ? WM_MBUTTONDOWN : WM_NCMBUTTONDOWN; break;
          default: return false;
        }
        break;
      }
      default:
        return false;
    }
    // Qt hands a press to the native window object first and then to the widget. Without this test
    // the same press would reach PreTranslateMessage more than once.
    if (!watched->isWidgetType()) return false;
    return m_app->PreTranslateMessage(&msg) != FALSE;
  }

 private:
  CWinApp* m_app;
};
}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

// Registers the object for AfxGetApp, so it must be constructed before AfxWinMain runs, typically
// as a global. A later construction takes the place of an earlier one.
CWinApp::CWinApp(LPCTSTR lpszAppName) : m_appName(lpszAppName) {
  g_app = this;
  // Points into m_appName, so whoever assigns m_appName must set the pointer again. Null stands
  // for "no name given", which AfxWinMain replaces with the program's file name.
  m_pszAppName = m_appName.IsEmpty() ? nullptr : m_appName.GetString();
  hmi::ui::SetDefaultMessageCaption(m_pszAppName);
}

// Tries in turn to hold the key and to hand over to whoever holds it. TRUE covers three endings:
// the holder took the text, the user gave up, or the holder refused. FALSE lets this start go on.
// AfxWinMain fills m_cmdLine before InitInstance, so call this from there or later.
BOOL CWinApp::ActivatePreviousInstance(LPCTSTR lpszKey, LPCTSTR lpszHandedText) {
  using hmi::ui::InstanceChannel;
  // Null selects the command line; an empty text is handed over as empty.
  const CString handed = lpszHandedText ? CString(lpszHandedText) : m_cmdLine;
  const QString name = QString::fromLocal8Bit(m_pszAppName ? m_pszAppName : "");
  // While the first instance is too busy to answer, the user is told so and may give this start up.
  std::unique_ptr<QMessageBox> notice;
  bool givenUp = false;
  // The first call builds and shows the notice, later ones keep it alive. Events are served by
  // hand because Run's loop may not have started yet, and without them the notice could neither
  // paint nor react to Cancel.
  auto stillWaiting = [&] {
    if (!notice) {
      notice = std::make_unique<QMessageBox>(
          QMessageBox::Information, name,
          name + " is already running, but it is busy and has not taken this start over yet.\n"
                 "It does so as soon as it is free. Cancel gives this start up.",
          QMessageBox::Cancel);
      // This signal comes for the Cancel button as well as for closing the box, so both count as
      // giving up.
      QObject::connect(notice.get(), &QDialog::finished, [&givenUp] { givenUp = true; });
      notice->show();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, kNoticeEventsMs);
    return !givenUp;
  };
  // Whoever holds the key first is the instance; one that ends meanwhile leaves it to this start.
  for (int attempt = 0; attempt < kInstanceAttempts; ++attempt) {
    auto channel = std::make_unique<InstanceChannel>();
    if (channel->Listen(lpszKey, [this](const CString& cmdLine) { OnAnotherInstance(cmdLine); })) {
      // The channel has to outlive this call to go on receiving later starts. Its callback leads
      // to the virtual OnAnotherInstance, where a derived class can use the text handed over.
      m_instance = std::move(channel);
      return FALSE;
    }
    const InstanceChannel::Handed result = InstanceChannel::Send(lpszKey, handed, stillWaiting, kNoticeAfterMs);
    if (notice) {
      // givenUp is kept across attempts. Cutting the connection first means that taking the notice
      // down cannot set it, which would end the next attempt at its first wait.
      QObject::disconnect(notice.get(), &QDialog::finished, nullptr, nullptr);
      notice.reset();
    }
    switch (result) {
      case InstanceChannel::Handed::kTaken:
      case InstanceChannel::Handed::kGivenUp: return TRUE;
      case InstanceChannel::Handed::kRefused:
        hmi::ui::ShowMessageBoxOn(nullptr, CString(m_pszAppName) + " is already running and did not take this start over.",
                                  nullptr, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
      case InstanceChannel::Handed::kNoInstance: break;
    }
    // Reached just for kNoInstance: the key was held when Listen tried it, but nobody was there
    // when Send did. A short pause lets the change settle before the next try.
    QThread::msleep(kRetryMs);
  }
  // The key can be neither held nor handed to: this start runs on its own.
  return FALSE;
}

void CWinApp::OnAnotherInstance(const CString&) {
  // A modal dialog blocks the main window, so it is the one the user must see. The main window is
  // still restored below if minimised.
  QWidget* front = QApplication::activeModalWidget();
  if (!front && m_pMainWnd) front = m_pMainWnd->GetQWidget();
  if (!front) return;
  if (QWidget* main = m_pMainWnd ? m_pMainWnd->GetQWidget() : nullptr; main && main->isMinimized()) main->showNormal();
  front->raise();
  front->activateWindow();
}

CWinApp::~CWinApp() {
  if (m_idlePasses) {
    // Still inside Run: exit() was called from within the event loop (Qt does
    // so when the display goes away), and Qt's own objects go before this
    // one. The windows of the documents, the event filter and the instance
    // channel would need them to be destroyed, so they are left to the end.
    g_leftAtExit = new LeftAtExit{std::move(m_templates), std::move(m_messageFilter), std::move(m_instance)};
  } else if (m_messageFilter && qApp) {
    // qApp is null once the Qt application is gone, and then there is nothing to remove the filter
    // from.
    qApp->removeEventFilter(m_messageFilter.get());
  }
  // Templates are destroyed while g_app still names this object, so AfxGetApp keeps working for
  // code that runs meanwhile. After the first branch the list has been moved away and is empty
  // here.
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

// The result becomes the program's exit code. It also runs when InitInstance returned FALSE, and
// an override that does not call it loses the changes to the recent-file list.
int CWinApp::ExitInstance() {
  SaveRecentFiles();
  return 0;
}

int CWinApp::Run() {
  // From here until exec returns, a non-null m_idlePasses means the loop is running. If exit() is
  // called inside the loop the lines after exec never run, and the destructor finds the pointer
  // still set.
  m_idlePasses = new hmi::ui::IdlePasses([this] { OnIdle(0); }, qApp);
  // The bars show the state the program started in.
  m_idlePasses->Request();
  QApplication::exec();
  delete m_idlePasses;
  m_idlePasses = nullptr;
  return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG) {
  auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (!main) return FALSE;
  main->UpdateControlBars();
  // The active frame can be the main frame itself; the comparison keeps its bars from being
  // updated twice in one pass.
  if (CFrameWnd* active = main->GetActiveFrame(); active && active != main) active->UpdateControlBars();
  hmi::ui::DeletePendingObjects();
  return FALSE;
}

void CWinApp::Quit() { QApplication::quit(); }

// Takes ownership, so pass an object made with new and do not delete it. The order of calls
// matters: the first template added serves File New, File Open and OpenDocumentFile.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.emplace_back(pTemplate); }

POSITION CWinApp::GetFirstDocTemplatePosition() const { return hmi::ui::FirstPosition(m_templates); }

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const {
  return hmi::ui::NextAt(m_templates, rPosition).get();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

// Stops at the first template that refuses, so documents of earlier templates may already be saved
// when this returns FALSE.
BOOL CWinApp::SaveAllModified() {
  for (const auto& t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (const auto& t : m_templates) t->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString filter, ext;
  if (!m_templates.empty()) {
    CString name;
    m_templates.front()->GetDocString(name, CDocTemplate::filterName);
    m_templates.front()->GetDocString(ext, CDocTemplate::filterExt);
    // With the name "Data (*.dat)" and the extension ".dat" this gives "Data (*.dat)|*.dat|All
    // Files (*.*)|*.*||". Without a name the filter stays empty and the dialog gets null.
    if (!name.IsEmpty()) filter.Format("%s|*%s|All Files (*.*)|*.*||", name.GetString(), ext.GetString());
  }
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     filter.IsEmpty() ? nullptr : filter.GetString(), m_pMainWnd);
  if (dialog.DoModal() == IDOK) OpenDocumentFile(dialog.GetPathName());
}

// Goes through the main window's own close handling instead of stopping the loop directly; Quit
// serves a program without a main window.
void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->OnClose();
  else Quit();
}

void CWinApp::OnOpenRecentFile(UINT nID) {
  std::size_t index = nID - ID_FILE_MRU_FILE1;
  if (index >= m_recentFiles.size()) return;
  // A copy, because opening a document may reorder m_recentFiles, and a reference into the vector
  // would not survive that.
  CString path = m_recentFiles[index];
  if (!OpenDocumentFile(path)) {
    // A file that could not be opened leaves the list, and the shorter list is stored at once
    // instead of at exit.
    m_recentFiles.erase(m_recentFiles.begin() + std::ptrdiff_t(index));
    SaveRecentFiles();
  }
}

// Makes the store on first use and keeps it. The profile name is read just then, so
// m_pszProfileName must be set before the first profile call; a later change has no effect.
CProfileStore& CWinApp::GetProfileStore() {
  if (!m_profile) {
    // The store adds its own ".ini" when no registry key is set.
    CString name = m_pszProfileName ? CString(m_pszProfileName) : m_exeName;
    // "Panel.INI" becomes "Panel", in any letter case. A name that is nothing but ".INI" is left
    // alone, as cutting it would leave no name.
    if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".INI") == 0) name = name.Left(name.GetLength() - 4);
    m_profile = std::make_unique<CProfileStore>(std::string_view(name.GetString(), std::size_t(name.GetLength())));
  }
  return *m_profile;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  GetProfileStore().SetRegistryKey(lpszRegistryKey ? lpszRegistryKey : "");
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return GetProfileStore().GetProfileInt(lpszSection, lpszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  return GetProfileStore().GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data) {
  return GetProfileStore().GetProfileBinary(lpszSection, lpszEntry, data);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  return GetProfileStore().WriteProfileInt(lpszSection, lpszEntry, nValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  return GetProfileStore().WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes) {
  return GetProfileStore().WriteProfileBinary(lpszSection, lpszEntry, pData, nBytes);
}

// Until this is called m_maxRecent is 0, and both adding to and saving the list do nothing. Empty
// entries are skipped, so a gap in the profile closes up.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  m_maxRecent = nMaxMRU;
  m_recentFiles.clear();
  for (UINT i = 1; i <= nMaxMRU; ++i) {
    CString key;
    key.Format("File%u", i);
    // The profile keeps code-page text; the path is held as the file system
    // spells it.
    CString path = GetProfileString(kRecentSection, key);
    if (!path.IsEmpty()) m_recentFiles.push_back(hmi::PathFromStore(path.view()).c_str());
  }
}

// Moves a known path to the front or inserts a new one, ignoring letter case. With room for four
// and A, B, C, D listed, adding c gives c, A, B, D, while adding E gives E, A, B, C. The change
// stays in memory until SaveRecentFiles runs.
void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_maxRecent == 0 || !lpszPathName || !*lpszPathName) return;
  for (auto it = m_recentFiles.begin(); it != m_recentFiles.end(); ++it)
    if (it->CompareNoCase(lpszPathName) == 0) {
      // Erasing invalidates the iterator, so the loop must end here.
      m_recentFiles.erase(it);
      break;
    }
  m_recentFiles.insert(m_recentFiles.begin(), CString(lpszPathName));
  if (m_recentFiles.size() > m_maxRecent) m_recentFiles.resize(m_maxRecent);
}

// Writes every slot up to the maximum, not just the used ones, so that old entries do not linger.
// With two files and a maximum of four, File3 and File4 are written with null.
void CWinApp::SaveRecentFiles() {
  if (m_maxRecent == 0) return;
  for (UINT i = 1; i <= m_maxRecent; ++i) {
    CString key;
    key.Format("File%u", i);
    const CString stored = i <= m_recentFiles.size() ? CString(hmi::TextForStore(m_recentFiles[i - 1].view()).c_str()) : CString();
    WriteProfileString(kRecentSection, key, i <= m_recentFiles.size() ? stored.GetString() : nullptr);
  }
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  hmi::ui::StartQt(argc, argv);
  app->m_cmdLine = hmi::sys::CommandLineArguments(std::vector<std::string>(argv, argv + argc),
                                                  std::getenv(hmi::sys::kCommandLineVariable))
                       .c_str();
  // Points into m_cmdLine's buffer, so m_cmdLine must stay unchanged while this pointer is in use.
  app->m_lpCmdLine = app->m_cmdLine.GetBuffer(0);
  // The program's path as the file system spells it, split by its bytes.
  app->m_exeName = argc > 0 ? CString(hmi::PathFileName(argv[0]).c_str()) : CString();
  app->m_pszExeName = app->m_exeName;
  if (app->m_appName.IsEmpty()) {
    app->m_appName = app->m_exeName;
    app->m_pszAppName = app->m_appName;
    hmi::ui::SetDefaultMessageCaption(app->m_pszAppName);
  }
  // A name the application object already set, for instance in its constructor, is kept.
  if (!app->m_pszProfileName) {
    app->m_profileName = app->m_exeName + ".INI";
    app->m_pszProfileName = app->m_profileName;
  }
  app->m_messageFilter = std::make_unique<AppMessageFilter>(app);
  // In place before InitInstance, so presses in dialogs shown during start-up pass through
  // PreTranslateMessage too.
  qApp->installEventFilter(app->m_messageFilter.get());
  // Run ends by calling ExitInstance itself, so either path calls it once.
  const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
  // The templates' menus are widgets: they go while Qt is still there.
  app->m_templates.clear();
  return code;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return hmi::ui::FindIcon(nIDResource); }

CString CWinApp::GetHelpFilePath() const {
  if (m_pszHelpFilePath) return CString(m_pszHelpFilePath);
  return CString((hmi::ProgramDirectory() + "/").c_str()) + m_exeName + ".html";
}

void CWinApp::WinHelp(std::uintptr_t, UINT nCmd) {
  // There is no help window of its own to close, so this command must not open the file.
  if (nCmd == HELP_QUIT) return;
  const CString path = GetHelpFilePath();
  QFileInfo file(hmi::ui::PathToQt(path));
  bool shown = false;
  if (file.isFile()) {
    auto& hooks = hmi::ui::Hooks();
    // A showFile hook replaces the desktop viewer, and its result decides whether the message
    // below appears.
    shown = hooks.showFile ? hooks.showFile(path)
                           : QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
  }
  if (!shown) AfxMessageBox("Cannot show the help file " + CString(hmi::PathInText(path.view()).c_str()) + ".", MB_OK | MB_ICONEXCLAMATION);
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      m_pMainWnd);
  // Opens with the previous choice. Cancelling returns before the assignments below, so that
  // choice stays in force.
  if (!m_printOutput.IsEmpty()) {
    dialog.SetOutputFile(m_printOutput);
    dialog.m_pd.nCopies = m_printCopies;
  }
  if (dialog.DoModal() != IDOK) return;
  m_printOutput = dialog.GetOutputFile();
  m_printCopies = WORD(dialog.GetCopies());
}

BOOL CWinApp::GetPrintSetup(CString& output, WORD& copies) const {
  // On FALSE both arguments keep the caller's values; CView::DoPreparePrinting presets copies to
  // 1.
  if (m_printOutput.IsEmpty()) return FALSE;
  output = m_printOutput;
  copies = m_printCopies;
  return TRUE;
}

void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CWinApp::OnHelp() { WinHelp(0, HELP_CONTEXT); }
void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }
void CWinApp::OnContextHelp() {
  if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
    frame->OnContextHelp();
  else
    WinHelp(0, HELP_CONTEXT);
}
