// A row of tabs. TCN_SELCHANGE comes only from the user's click.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/wnd.h"

class QTabBar;

class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int nItem);
  CString GetItemText(int nItem) const;
  // The display area inside a rectangle of the control (the tab row taken
  // off, at the bottom with TCS_BOTTOM), or with bLarger the other way.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) const;
  // The row of tabs inside a rectangle of the control.
  CRect TabRowRect(const RECT& rect) const;

 private:
  QTabBar* Tabs() const;
};
