/*
 * Starts the font editor and builds its window. InitInstance registers the single document
 * template, then opens the file named on the command line or a new document, which creates the
 * frame and its bars through OnCreate; only then is the window shown. Help commands are handled by
 * the frame, About by the application.
 */
#include "fontmaker/lettrixframe.h"

#include "fontmaker/fonttypedialog.h"
#include "fontmaker/lettrixdoc.h"
#include "fontmaker/lettrixids.h"
#include "fontmaker/lettrixview.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/winapp.h"

using namespace hmi::lettrix;

namespace hmi::lettrix {

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

// The framework's help commands.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
END_MESSAGE_MAP()

namespace {
constexpr UINT kIndicatorScroll = 0xE043;
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, kIndicatorScroll};
}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // A return of -1 from OnCreate cancels the creation of the window.
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
    return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE, 59393) ||
      !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
    return -1;
  // Both the bar and the frame must allow docking before the bar is docked.
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

}  // namespace hmi::lettrix

BEGIN_MESSAGE_MAP(CLettrixApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

CLettrixApp::CLettrixApp() : CWinApp("Lettrix") {}

CString CLettrixApp::FileFromCommandLine(LPCTSTR cmdLine) {
  CString text(cmdLine ? cmdLine : "");
  text.Trim();
  // A quoted name ends at the next quote, so "my font.fnt" /x gives my font.fnt; without a closing
  // quote the rest of the line is taken. An unquoted line is used whole, spaces and switches
  // included.
  if (text.GetLength() >= 2 && text[0] == '"') {
    const int close = text.Find('"', 1);
    return close > 0 ? text.Mid(1, close - 1) : text.Mid(1);
  }
  return text;
}

BOOL CLettrixApp::InitInstance() {
  SetRegistryKey("Local AppWizard-Generated Applications");
  LoadStdProfileSettings(4);
  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CLettrixDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CLettrixView)));
  const CString file = FileFromCommandLine(m_lpCmdLine);
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate* docTemplate = GetNextDocTemplate(pos);
  // A null name asks the template for a new document instead of an open.
  if (!docTemplate->OpenDocumentFile(file.IsEmpty() ? nullptr : LPCTSTR(file))) return FALSE;
  if (!m_pMainWnd) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

void CLettrixApp::OnAppAbout() {
  CLettrixAboutDialog about;
  about.DoModal();
}
