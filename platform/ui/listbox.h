// A list of strings with item data, tab stops (in dialog units) and, with
// LBS_OWNERDRAWFIXED, items the owner draws. LBN_SELCHANGE comes only from the
// user, never from SetCurSel.
#pragma once

#include <vector>

#include "platform/ui/wnd.h"

class QListWidget;

constexpr int LB_ERR = -1;

class CListBox : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddString(LPCTSTR lpszItem);
  int InsertString(int nIndex, LPCTSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetSelItems(int nMaxItems, LPINT rgIndex) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  DWORD_PTR GetItemData(int nIndex) const;
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  BOOL SetTabStops(int nTabStops, const int* rgTabStops);
  const std::vector<int>& TabStopsInPixels() const { return m_tabStops; }

 private:
  QListWidget* List() const;
  std::vector<int> m_tabStops;
};
