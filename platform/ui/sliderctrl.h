// A slider (track bar). It moves with the user and reports each action to the
// parent's OnHScroll (OnVScroll with TBS_VERT) as a TB_ code after the
// position has changed, followed by TB_ENDTRACK. Positions set by code report
// nothing. It derives from CScrollBar only so that the handlers get it as
// their scroll bar pointer.
#pragma once

#include "platform/ui/scrollbar.h"

constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

class QSlider;

class CSliderCtrl : public CScrollBar {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
  void GetRange(int& nMin, int& nMax) const;
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  int GetPos() const;
  void SetPos(int nPos);
  void SetTicFreq(int nFreq);
  int GetLineSize() const;
  int SetLineSize(int nSize);
  int GetPageSize() const;
  int SetPageSize(int nSize);

 private:
  QSlider* Track() const;
  void OnAction(int action);
  void OnReleased();
  bool Vertical() const { return (m_dwStyle & TBS_VERT) != 0; }
};
