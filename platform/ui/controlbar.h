// Bars along a frame's edges (tool bars, status bar). On idle the frame asks
// each bar to run the update handlers of its items.
#pragma once

#include "platform/ui/wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
 public:
  ~CControlBar() override;
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

 protected:
  // Joins the frame's bars.
  void JoinFrame(CWnd* pParentWnd);
  CFrameWnd* m_pFrame = nullptr;
};
