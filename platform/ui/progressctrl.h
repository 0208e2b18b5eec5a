// A progress bar (range 0..100 until set). StepIt wraps to the minimum once
// the position passes the maximum, as the system's bar does.
#pragma once

#include <QPalette>

#include "platform/ui/wnd.h"

class QProgressBar;

class CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  // Each returns the previous position.
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int StepIt();
  COLORREF SetBarColor(COLORREF clrBar);
  COLORREF SetBkColor(COLORREF clrNew);

 private:
  QProgressBar* Bar() const;
  // Sets both roles; returns the first one's previous colour.
  COLORREF SetColor(QPalette::ColorRole role, QPalette::ColorRole also, COLORREF color);
};
