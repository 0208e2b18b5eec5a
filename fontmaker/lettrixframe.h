// The font editor's main frame: menu, tool bar and status bar around the view.
#pragma once

#include "platform/ui/framewnd.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/winapp.h"

namespace hmi::lettrix {

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace hmi::lettrix

// The application: one font document in one view; a font file named on the
// command line is opened, none gives a new 8 x 8 font.
class CLettrixApp : public CWinApp {
 public:
  CLettrixApp();
  BOOL InitInstance() override;
  // The font file named by the command line, or empty.
  static CString FileFromCommandLine(LPCTSTR cmdLine);

 protected:
  void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};
