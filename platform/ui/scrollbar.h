// A scroll bar control, and the base of the other controls that report to
// their parent's OnHScroll/OnVScroll (sliders and spin buttons), so the
// handler's pointer is always a true CScrollBar. A scroll bar does not move by
// itself: each user action reaches the parent as an SB_ code followed by
// SB_ENDSCROLL, and the parent sets the position it wants. Positions set by
// code report nothing.
#pragma once

#include "platform/ui/wnd.h"

class QAbstractSlider;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;

constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0x0;
constexpr UINT ESB_DISABLE_BOTH = 0x3;

class CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetScrollPos() const;
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  // The page shortens the reachable range: nMax - nPage + 1 at most.
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
  int GetScrollLimit() const;
  void ShowScrollBar(BOOL bShow = TRUE);
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);

 protected:
  QAbstractSlider* Slider() const;
  // The SB_ (TB_) code of a Qt slider action; SB_ENDSCROLL for a thumb move.
  static UINT ScrollCode(int action);
  // Sends WM_HSCROLL/WM_VSCROLL's handler of the parent: OnVScroll for a
  // vertical control, else OnHScroll.
  void ReportScroll(UINT nSBCode, UINT nPos, bool vertical);

 private:
  // Keeps the bar where the parent last put it and reports the action.
  void OnAction(int action);
  void OnReleased();
};
