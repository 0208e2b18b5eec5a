// The application: start-up (InitInstance), the event loop with idle updates
// of tool bars and status panes after input, commands and document changes
// (Run, platform/ui/idlepass.h), shutdown (ExitInstance), document
// templates, the recent-file list, the command line and the profile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/base/profilestore.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/inputmessages.h"
#include "platform/ui/sysmenu.h"

class CDocTemplate;
class CDocument;
class CWnd;
class QObject;
namespace hmi::ui {
class IdlePasses;
class InstanceChannel;
}

// WinHelp commands.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance();
  virtual int Run();
  // One idle pass: frames update their tool bars and status panes. TRUE asks
  // for another pass.
  virtual BOOL OnIdle(LONG lCount);
  // Ends Run's loop.
  void Quit();
  // Sees every key and mouse press of the program's windows first; TRUE
  // consumes it (the window never gets it).
  virtual BOOL PreTranslateMessage(MSG* pMsg) { return FALSE; }

  // An icon resource of the program (platform/ui/icon.h); nullptr when none.
  HICON LoadIcon(UINT nIDResource) const;

  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);

  // The profile: the private profile file m_pszProfileName in the Windows
  // directory, or after SetRegistryKey the registry-style store under the
  // company key (see CProfileStore).
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  CProfileStore& GetProfileStore();
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes);

  // The recent-file list, kept in the profile's "Recent File List" section.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  const std::vector<CString>& RecentFiles() const { return m_recentFiles; }

  // Single instance per user: TRUE when another instance of the program
  // (lpszKey names it, e.g. the main window's class name) runs; it has been
  // handed this start's command line (lpszHandedText when given, else the
  // arguments after the program name) and comes to the front, and this start
  // should end. Otherwise this instance becomes the one later starts find.
  BOOL ActivatePreviousInstance(LPCTSTR lpszKey, LPCTSTR lpszHandedText = nullptr);
  // A later start handed over its command line; by default the main window
  // (or the dialog it shows) comes to the front, restored if minimised.
  virtual void OnAnotherInstance(const CString& cmdLine);

  // Help: the help file (by default <program>.html in the program
  // directory) shown by the desktop's viewer for the given command; a
  // missing file or a viewer that cannot be started is reported in a
  // message box. There are no topic ids: every command shows the file.
  virtual void WinHelp(std::uintptr_t dwData, UINT nCmd = HELP_CONTEXT);
  CString GetHelpFilePath() const;

  // File > Print Setup: the print dialog in setup mode; what it chose (the
  // file the pages go to, the copies) is kept for the later prints of the
  // program (see CView::DoPreparePrinting).
  void OnFilePrintSetup();
  // The setup kept by Print Setup; FALSE while none was chosen.
  BOOL GetPrintSetup(CString& output, WORD& copies) const;

  // Everything after the program name, as one text.
  LPTSTR m_lpCmdLine = nullptr;
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;  // null: the default above
  CWnd* m_pMainWnd = nullptr;

 protected:
  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();
  void OnOpenRecentFile(UINT nID);
  // The framework's help commands: Help Topics (finder), F1 help and the
  // help index (default help) show the help file; context help starts the
  // main frame's pick mode (CFrameWnd::OnContextHelp).
  void OnHelpFinder();
  void OnHelp();
  void OnHelpIndex();
  void OnContextHelp();
  DECLARE_MESSAGE_MAP()

 private:
  friend int AfxWinMain(int argc, char** argv);
  void SaveRecentFiles();
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
  std::vector<CString> m_recentFiles;
  UINT m_maxRecent = 0;
  CString m_appName;
  CString m_profileName;
  CString m_exeName;
  CString m_cmdLine;
  CString m_printOutput;  // Print Setup's choice; empty while none
  WORD m_printCopies = 1;
  hmi::ui::IdlePasses* m_idlePasses = nullptr;  // while Run's loop runs
  std::unique_ptr<CProfileStore> m_profile;
  std::unique_ptr<hmi::ui::InstanceChannel> m_instance;
  std::unique_ptr<QObject> m_messageFilter;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The program's entry: starts Qt, fills the command line, runs InitInstance
// and Run of the one application object.
int AfxWinMain(int argc, char** argv);
