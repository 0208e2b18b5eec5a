// A row of tabs. TCN_SELCHANGE comes only from the user's click.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/wnd.h"

class CImageList;
class QTabBar;

class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  // A tab with the list's picture nImage before its text.
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  // The pictures of the tabs inserted from now on; the list stays the caller's.
  CImageList* SetImageList(CImageList* pImageList);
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
  CImageList* m_imageList = nullptr;
};
