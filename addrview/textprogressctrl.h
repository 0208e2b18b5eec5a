// A progress bar that writes its percentage ("42%") in a box over itself
// after every position of at most 100.
#pragma once

#include "platform/ui/progressctrl.h"

class CDC;

class CTextProgressCtrl : public CProgressCtrl {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The position; at most 100 the percentage shows, above it none does.
  int SetPos(int nPos);
  BOOL ShowsText() const { return m_showText; }
  // Draws the percentage box for a client rectangle (what the bar shows).
  static void DrawPercent(CDC* pDC, const RECT& client, int percent);

 private:
  BOOL m_showText = FALSE;
};
