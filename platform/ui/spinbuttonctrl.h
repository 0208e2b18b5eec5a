// A spin button (up-down control), usually with a buddy edit. A click on an
// arrow first asks the parent with UDN_DELTAPOS (a nonzero result refuses the
// step), then moves the position towards the upper end of the range for the
// up arrow (wrapping with UDS_WRAP, else stopping at the ends), writes it into
// the buddy with UDS_SETBUDDYINT and reports SB_THUMBPOSITION to the parent's
// OnVScroll (OnHScroll with UDS_HORZ); releasing the arrow reports
// SB_ENDSCROLL. With UDS_SETBUDDYINT the buddy's text is the position the
// next step starts from; with UDS_ARROWKEYS the buddy's up and down keys step. Positions set by code report nothing. It derives
// from CScrollBar only so that the handlers get it as their scroll bar pointer.
#pragma once

#include "platform/ui/scrollbar.h"

struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

namespace hmi::ui {
class SpinArrows;
}

class CSpinButtonCtrl : public CScrollBar {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The range's upper end is where the up arrow goes; it may be below the lower.
  void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
  // Returns the previous position.
  int SetPos(int nPos);
  int SetPos32(int nPos) { return SetPos(nPos); }
  // With a numeric buddy, its text; a text that is no number in range gives
  // the last position with the error flag (0x10000 in GetPos).
  int GetPos() const;
  int GetPos32(LPBOOL lpbError = nullptr) const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  // 10 or 16: how a numeric buddy shows the position.
  int SetBase(int nBase);
  UINT GetBase() const;

 private:
  hmi::ui::SpinArrows* Arrows() const;
  void OnArrow(bool up);
  void OnRelease();
  // Reads a numeric buddy into the position; false when its text is no number.
  bool ReadBuddy(int& value) const;
  void WriteBuddy(int value);
};
