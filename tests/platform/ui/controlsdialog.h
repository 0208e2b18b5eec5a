// A dialog with one control of each kind that reports scrolling, items or
// formats; it logs every notification it gets, for the control tests.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/progressctrl.h"
#include "platform/ui/richeditctrl.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/sliderctrl.h"
#include "platform/ui/spinbuttonctrl.h"
#include "platform/ui/treectrl.h"

enum : int {
  IDD_CONTROLS = 9400,
  IDC_SPEED = 9401,
  IDC_SPEED_SPIN = 9402,
  IDC_LEVEL_SLIDER = 9403,
  IDC_OFFSET_BAR = 9404,
  IDC_PROGRESS = 9405,
  IDC_POINTS = 9406,
  IDC_TREE = 9407,
  IDC_NOTES = 9408,
  IDC_COLORS = 9409,
  IDC_SWATCHES = 9410,
};

// A tree that counts its own double clicks (reflected, so the dialog never sees them).
class CCountingTree : public CTreeCtrl {
 public:
  int m_doubleClicks = 0;

 protected:
  void OnDoubleClick(NMHDR*, LRESULT*) { ++m_doubleClicks; }
  DECLARE_MESSAGE_MAP()
};

// Owner-drawn swatches without strings: the item data is the swatch height.
class CSwatchList : public CListBox {
 public:
  std::vector<UINT> m_drawn;  // item ids in drawing order
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CControlsDlg : public CDialog {
 public:
  CControlsDlg() : CDialog(IDD_CONTROLS) {}

  int m_speed = 20;
  int m_level = 40;
  int m_offset = 3;
  bool m_refuseSpin = false;
  bool m_refuseTreeChange = false;
  std::vector<std::string> m_log;
  std::vector<DRAWITEMSTRUCT> m_drawn;  // the colour list's items as drawn
  CCountingTree m_tree;
  CSwatchList m_swatches;
  CListCtrl m_points;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void OnSpinDelta(NMHDR* pNMHDR, LRESULT* pResult);
  void OnPointChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnPointDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnPointColumn(NMHDR* pNMHDR, LRESULT* pResult);
  void OnTreeChanging(NMHDR* pNMHDR, LRESULT* pResult);
  void OnTreeChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnTreeDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnNotesChange();
  void OnNotesSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  void OnColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  void LogScroll(const char* kind, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
};
