// The emulator program's application object and main frame.
#pragma once

#include "platform/ui/framewnd.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/winapp.h"

namespace hmi::shell {

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

 private:
  CStatusBar m_wndStatusBar;
};

class COrvixApp : public CWinApp {
 public:
  COrvixApp();
  BOOL InitInstance() override;
  BOOL OnIdle(LONG) override { return FALSE; }
  BYTE BezelMode() const { return m_bezelMode; }

 private:
  BYTE m_bezelMode = 1;
};

}  // namespace hmi::shell
