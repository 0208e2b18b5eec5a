// A row of tabs. TCN_SELCHANGE comes only from the user's click.
#pragma once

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

 private:
  QTabBar* Tabs() const;
};
