// The older editor build's docking names: its resizable bar, made with a
// title, style, rectangle, parent and id, which lays out its own children
// when told its new size (OnBarResized), and its docking MDI main frame,
// which is our ordinary MDI frame (every frame docks bars).
#pragma once

#include "platform/ui/mdiframewnd.h"
#include "platform/ui/sizingcontrolbar.h"

class CMRCSizeControlBar : public CSizingControlBar {
 public:
  // nStyle is the docking library's mouse-handling style, which Qt's docks
  // make unnecessary.
  explicit CMRCSizeControlBar(int nStyle = 0) { SetSCBStyle(GetSCBStyle() & ~SCBS_SIZECHILD); }

  // The rectangle gives the bar's first size in every state.
  BOOL Create(LPCTSTR lpszTitle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CSizingControlBar::Create(lpszTitle, pParentWnd, CSize(rect.right - rect.left, rect.bottom - rect.top),
                                     FALSE, nID, dwStyle);
  }
};

using CMRCMDIFrameWndSizeDock = CMDIFrameWnd;
