// A list of strings with item data, tab stops (in dialog units) and, with
// LBS_OWNERDRAWFIXED or LBS_OWNERDRAWVARIABLE, items the owner draws
// (ownerdraw.h); without LBS_HASSTRINGS such a list keeps the value given to
// AddString/InsertString as the item's data, not as a text. LBN_SELCHANGE
// comes only from the user, never from SetCurSel.
#pragma once

#include <vector>

#include "platform/ui/ownerdraw.h"
#include "platform/ui/wnd.h"

class QListWidget;

constexpr int LB_ERR = -1;

class CListBox : public CWnd, public hmi::ui::OwnerDrawn {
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
  // Owner-drawn lists: the fixed height (nIndex ignored) or, for a variable
  // list, the height of one item.
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;

 private:
  QListWidget* List() const;
  bool OwnerDraw() const { return (m_dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool KeepsStrings() const { return !OwnerDraw() || (m_dwStyle & LBS_HASSTRINGS); }
  hmi::ui::OwnerDrawDelegate* OwnerDelegate() const;
  std::vector<int> m_tabStops;
};
