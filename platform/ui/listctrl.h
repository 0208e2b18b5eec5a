// A list control in report view: rows of items with sub-item columns, item
// data, selection and focus states, and rows the owner draws with
// LVS_OWNERDRAWFIXED (ownerdraw.h). The user's actions notify the parent:
// LVN_ITEMCHANGED for each item whose selection changed, NM_CLICK, NM_DBLCLK,
// NM_RCLICK (NMITEMACTIVATE) and LVN_COLUMNCLICK; states set by code notify
// nothing. Items are numbered by row. A text given as LPSTR_TEXTCALLBACK is
// asked of the parent (LVN_GETDISPINFO) each time it is shown or read. With
// LVS_EDITLABELS, F2, a double click or EditLabel edit an item's label
// between LVN_BEGINLABELEDIT and LVN_ENDLABELEDIT (NMLVDISPINFO).
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/ui/ownerdraw.h"
#include "platform/ui/wnd.h"

class CEdit;
class CHeaderCtrl;
class QTreeWidget;
class QTreeWidgetItem;

// The list's own notifications and style beside the common ones.
constexpr UINT LVN_BEGINLABELEDIT = UINT(-105);
constexpr UINT LVN_ENDLABELEDIT = UINT(-106);
constexpr UINT LVN_GETDISPINFO = UINT(-150);
constexpr DWORD LVS_EDITLABELS = 0x200;

constexpr int LVCFMT_LEFT = 0x0;
constexpr int LVCFMT_RIGHT = 0x1;
constexpr int LVCFMT_CENTER = 0x2;
constexpr int LVCFMT_JUSTIFYMASK = 0x3;

constexpr UINT LVCF_FMT = 0x1;
constexpr UINT LVCF_WIDTH = 0x2;
constexpr UINT LVCF_TEXT = 0x4;
constexpr UINT LVCF_SUBITEM = 0x8;

constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_IMAGE = 0x2;
constexpr UINT LVIF_PARAM = 0x4;
constexpr UINT LVIF_STATE = 0x8;

constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;

constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_FOCUSED = 0x1;
constexpr UINT LVNI_SELECTED = 0x2;

constexpr DWORD LVS_EX_GRIDLINES = 0x1;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x10;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;

constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVHT_NOWHERE = 0x1;
constexpr UINT LVHT_ONITEMLABEL = 0x4;
constexpr UINT LVHT_ONITEM = 0xE;

constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_LABEL = 2;

struct LVCOLUMN {
  UINT mask = 0;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  LPTSTR pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};

struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  LPTSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// NM_CLICK, NM_DBLCLK and NM_RCLICK: the list view's fields and the keys held.
struct NMITEMACTIVATE : NMLISTVIEW {
  UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// The text of an item the parent supplies on demand.
inline const LPTSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPTSTR>(static_cast<std::intptr_t>(-1));

// LVN_GETDISPINFO: the parent fills item.pszText (into the buffer of
// item.cchTextMax characters, or by pointing it at a text of its own).
// LVN_BEGINLABELEDIT (answer TRUE to refuse) and LVN_ENDLABELEDIT (pszText
// null when the edit was cancelled; answer TRUE to keep the new text).
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};
using LPNMLVDISPINFO = NMLVDISPINFO*;

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class CListCtrl : public CWnd, public hmi::ui::OwnerDrawn {
 public:
  CListCtrl();
  ~CListCtrl() override;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The column header (child id 0); null before the list has a window.
  CHeaderCtrl* GetHeaderCtrl() const;
  // Style bits; LVS_OWNERDRAWFIXED added or removed changes who draws the rows.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd);

  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  BOOL DeleteColumn(int nCol);
  // Format (alignment), width and heading by the mask; FALSE for no such column.
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
  // The heading text, format and width the mask names.
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
  int GetColumnCount() const;
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int cx);

  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(const LVITEM* pItem);
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  BOOL SetItem(const LVITEM* pItem);
  BOOL GetItem(LVITEM* pItem) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  DWORD_PTR GetItemData(int nItem) const;
  int GetItemCount() const;
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();

  // nItem -1 sets the state of every item.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  UINT GetItemState(int nItem, UINT nMask) const;
  // The next item after nItem (-1: from the start) with the LVNI_ flags.
  int GetNextItem(int nItem, int nFlags) const;
  UINT GetSelectedCount() const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;

  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;

  DWORD SetExtendedStyle(DWORD dwNewStyle);
  DWORD GetExtendedStyle() const;
  // Orders the items by their data with the caller's comparison (stable).
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
  // How many items to expect (a hint; nothing is allocated here).
  void SetItemCount(int) {}

  // Label editing (LVS_EDITLABELS): the edit over the item's first column,
  // or null when the parent refused or there is no such item.
  CEdit* EditLabel(int nItem);
  CEdit* GetEditControl() const { return m_labelEdit.get(); }
  // Ends the edit as Enter (TRUE) or Esc (FALSE) does.
  void EndLabelEdit(BOOL bKeep);
  // The text of an item's cell as shown (asked of the parent for a
  // callback text); internal to the callback items.
  QString DisplayText(const QTreeWidgetItem* item, int column) const;

 private:
  QTreeWidget* List() const;
  QTreeWidgetItem* Item(int nItem) const;
  int RowOf(const QTreeWidgetItem* item) const;
  void OnSelectionChanged(const class QItemSelection& selected, const class QItemSelection& deselected);
  void NotifyActivate(UINT code, QTreeWidgetItem* item, int column);
  mutable std::unique_ptr<CHeaderCtrl> m_header;
  std::unique_ptr<CEdit> m_labelEdit;
  int m_labelItem = -1;
};
