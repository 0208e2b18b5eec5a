#include "emulator/shell/orvixapp.h"

#include "emulator/shell/animdoc.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/emulatorswitches.h"
#include "platform/ui/doctemplate.h"

namespace hmi::shell {

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {
const UINT kIndicators[] = {ID_SEPARATOR};
constexpr UINT kResourceMainFrame = 2;
}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE, 59393) ||
      !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
    return -1;
  return 0;
}

COrvixApp::COrvixApp() : CWinApp("Orvix") {}

BOOL COrvixApp::InitInstance() {
  m_pszProfileName = "Kovani.ini";
  m_bezelMode = BezelModeOfSetting(GetProfileString("EMULATOR", "MODE", "1"));
  LoadStdProfileSettings(4);
  AddDocTemplate(new CSingleDocTemplate(kResourceMainFrame, RUNTIME_CLASS(CAnimDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CAnimView)));
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate* docTemplate = GetNextDocTemplate(pos);
  if (!docTemplate->OpenDocumentFile(nullptr)) return FALSE;
  if (!m_pMainWnd) return FALSE;
  m_pMainWnd->SetWindowText("Orvix  2.1");
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

}  // namespace hmi::shell
