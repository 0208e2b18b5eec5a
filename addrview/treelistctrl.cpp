/*
 * Keeps a tree in step with a flat visible list. WindowProc applies item requests to m_store
 * first, then OnForwardedRequest repeats them on the visible row, if the item has one. A visible
 * row carries its item's id as item data, which ties the lists together, while m_parents,
 * m_expanded and m_removed describe the tree by id. Expand and Collapse insert and delete rows
 * below an item. Methods that change visible rows hold a Busy guard, which makes GetItemCount
 * count those rows instead of the store's.
 */
#include "addrview/treelistctrl.h"

#include <algorithm>

#include "addrview/listcolors.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"

using namespace hmi::adlon;

CTreeListCtrl::CTreeListCtrl() : CReportListCtrl(0) {}
CTreeListCtrl::~CTreeListCtrl() = default;

void CTreeListCtrl::PreSubclassWindow() {
  CReportListCtrl::PreSubclassWindow();
  // Created without WS_VISIBLE and with an empty rectangle, so the store never shows. It must
  // exist before the first column or item request, since those go to it first.
  m_store.Create(WS_CHILD, RECT{0, 0, 0, 0}, this, kStoreId);
}

// The A and W message numbers share a branch and read the same structure. Cases that break go on
// to OnForwardedRequest with the store's result; those that return have finished their work here.
LRESULT CTreeListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW: {
      // New items always join the end of the store: ids never change.
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (!item) return -1;
      result = m_store.InsertItem(m_store.GetItemCount(), item->pszText ? item->pszText : "");
      break;
    }
    case LVM_SETITEMTEXTA:
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (!item) return FALSE;
      result = m_store.SetItemText(int(wParam), item->iSubItem, item->pszText);
      break;
    }
    case LVM_SETITEMA:
    case LVM_SETITEMW: {
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (!item) return FALSE;
      LVITEM stored = *item;
      // The visible row's data is the item id that RowOfItem searches for, so caller data must not
      // enter this scheme.
      stored.mask &= ~UINT(LVIF_PARAM);  // the store's rows keep no data of the caller
      result = m_store.SetItem(&stored);
      break;
    }
    case LVM_DELETEITEM: {
      // A raw delete would renumber the store: leaves are removed the tree's way.
      const int item = int(wParam);
      if (item < 0 || item >= m_store.GetItemCount() || IsRemoved(item) || HasChildren(item)) return FALSE;
      const int row = RowOfItem(item);
      if (row >= 0) return DeleteLeafItem(row);
      // An item hidden in a collapsed branch has no row to delete, so marking it is enough. Its
      // store row stays, and later ids keep their meaning.
      m_removed.insert(item);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: result = m_store.DeleteAllItems(); break;
    case LVM_GETITEMCOUNT: return m_store.GetItemCount();
    case LVM_INSERTCOLUMNA:
    case LVM_INSERTCOLUMNW: {
      auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!column) return -1;
      // Columns go into both lists, because InsertShownRow copies as many texts as the store has
      // columns.
      m_store.InsertColumn(int(wParam), column);
      return CReportListCtrl::InsertColumn(int(wParam), column);
    }
    case LVM_DELETECOLUMN:
      m_store.DeleteColumn(int(wParam));
      return CReportListCtrl::DeleteColumn(int(wParam));
    case LVM_SETCOLUMNA:
    case LVM_SETCOLUMNW: {
      auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!column) return FALSE;
      m_store.SetColumn(int(wParam), column);
      return CReportListCtrl::SetColumn(int(wParam), column);
    }
    case TLM_SETPARENT: return SetItemParent(int(wParam), int(lParam));
    default: return 0;
  }
  return OnForwardedRequest(message, wParam, lParam, result);
}

LRESULT CTreeListCtrl::OnForwardedRequest(UINT message, WPARAM wParam, LPARAM lParam, LRESULT result) {
  Busy busy(*this);
  switch (message) {
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW:
      // A new item has no parent yet, so its row joins the end as a top-level one. A negative
      // result means the store took nothing, and no row appears.
      if (result >= 0) InsertShownRow(CReportListCtrl::GetItemCount(), int(result));
      break;
    case LVM_SETITEMTEXTA:
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      const int row = RowOfItem(int(wParam));
      // A hidden item needs no update here: its row is made from the store's texts when the branch
      // is expanded.
      if (result && row >= 0) CReportListCtrl::SetItemText(row, item->iSubItem, item->pszText);
      break;
    }
    case LVM_SETITEMA:
    case LVM_SETITEMW: {
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      const int row = RowOfItem(item->iItem);
      if (result && row >= 0 && (item->mask & LVIF_TEXT) && item->pszText)
        CReportListCtrl::SetItemText(row, item->iSubItem, item->pszText);
      break;
    }
    case LVM_DELETEALLITEMS:
      CReportListCtrl::DeleteAllItems();
      // Ids start again from 0 after this, so links and marks left behind would attach themselves
      // to new items.
      m_parents.clear();
      m_expanded.clear();
      m_removed.clear();
      break;
    default: break;
  }
  return result;
}

int CTreeListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  item.pszText = const_cast<LPTSTR>(lpszItem);
  return int(WindowProc(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CTreeListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM item;
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPTSTR>(lpszText);
  return BOOL(WindowProc(LVM_SETITEMTEXTA, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

BOOL CTreeListCtrl::SetItem(const LVITEM* pItem) {
  return BOOL(WindowProc(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CTreeListCtrl::DeleteItem(int nItem) { return BOOL(WindowProc(LVM_DELETEITEM, WPARAM(nItem), 0)); }
BOOL CTreeListCtrl::DeleteAllItems() { return BOOL(WindowProc(LVM_DELETEALLITEMS, 0, 0)); }

int CTreeListCtrl::GetItemCount() const {
  return m_busy ? CReportListCtrl::GetItemCount() : m_store.GetItemCount();
}

int CTreeListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth) {
  LVCOLUMN column;
  // A negative width leaves LVCF_WIDTH out of the mask, so cx is not taken as a width.
  column.mask = LVCF_FMT | LVCF_TEXT | (nWidth >= 0 ? LVCF_WIDTH : 0);
  column.fmt = nFormat;
  column.cx = nWidth;
  column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
  return int(WindowProc(LVM_INSERTCOLUMNA, WPARAM(nCol), reinterpret_cast<LPARAM>(&column)));
}

BOOL CTreeListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
  return BOOL(WindowProc(LVM_SETCOLUMNA, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

BOOL CTreeListCtrl::DeleteColumn(int nCol) { return BOOL(WindowProc(LVM_DELETECOLUMN, WPARAM(nCol), 0)); }

// Searches the visible rows one by one, since inserting and deleting rows shifts their indexes. An
// item in a collapsed branch gives -1.
int CTreeListCtrl::RowOfItem(int item) const {
  for (int row = 0; row < CReportListCtrl::GetItemCount(); ++row)
    if (int(GetItemData(row)) == item) return row;
  return -1;
}

void CTreeListCtrl::InsertShownRow(int row, int item) {
  Busy busy(*this);
  row = CReportListCtrl::InsertItem(row, m_store.GetItemText(item, 0));
  for (int c = 1; c < m_store.GetColumnCount(); ++c) CReportListCtrl::SetItemText(row, c, m_store.GetItemText(item, c));
  // From here on RowOfItem can find the row; the index is the one InsertItem returned.
  SetItemData(row, DWORD_PTR(item));
}

// Relies on a branch lying in one run below its top row. The parent links must still be the old
// ones, so SetItemParent calls this before it changes m_parents.
void CTreeListCtrl::RemoveBranchRows(int row) {
  Busy busy(*this);
  const int item = ItemOfRow(row);
  CReportListCtrl::DeleteItem(row);
  std::vector<int> ancestors;
  // Deleting moves the next row up to the same index, so row stays put. The first row without item
  // among its ancestors ends the branch.
  while (row < CReportListCtrl::GetItemCount()) {
    const int shown = ItemOfRow(row);
    GetAncestors(shown, ancestors);
    if (std::find(ancestors.begin(), ancestors.end(), item) == ancestors.end()) break;
    m_expanded.erase(shown);
    CReportListCtrl::DeleteItem(row);
  }
}

// Calls the parent window directly, and nm lives on the stack, so a handler must not keep its
// address. The callers hold a Busy guard, so GetItemCount gives the visible count during the call.
void CTreeListCtrl::Notify(UINT code, int item, int param) {
  NMTREELIST nm{{this, UINT(GetDlgCtrlID()), code}, item, param};
  if (CWnd* parent = GetParent()) {
    LRESULT result = 0;
    parent->OnCmdMsg(UINT(GetDlgCtrlID()), int(code), &nm.hdr, &result);
  }
}

void CTreeListCtrl::RedrawRow(int row) {
  CRect rect;
  if (GetItemRect(row, &rect, LVIR_BOUNDS)) InvalidateRect(&rect);
}

// With 1 already under 0, asking for 0 under 1 climbs from 1 to 0, meets the item and is refused;
// an item as its own parent fails at the first step. A moved branch arrives collapsed.
BOOL CTreeListCtrl::SetItemParent(int item, int parent) {
  if (item < 0 || item >= m_store.GetItemCount() || parent >= m_store.GetItemCount() || parent < -1) return FALSE;
  // A parent inside the item's own branch would make the tree a loop.
  for (int p = parent; p >= 0; p = GetParentItem(p))
    if (p == item) return FALSE;
  Busy busy(*this);
  const int row = RowOfItem(item);
  if (row >= 0) RemoveBranchRows(row);
  m_expanded.erase(item);
  if (parent < 0) {
    m_parents.erase(item);
    InsertShownRow(CReportListCtrl::GetItemCount(), item);
  } else {
    // Under an expanded parent the item appears directly below it; under a collapsed one it waits
    // for Expand.
    if (IsExpanded(parent)) {
      const int parentRow = RowOfItem(parent);
      InsertShownRow(parentRow >= 0 ? parentRow + 1 : CReportListCtrl::GetItemCount(), item);
    }
    m_parents[item] = parent;
  }
  Notify(TLN_SETPARENT, item, parent);
  Invalidate();
  return TRUE;
}

int CTreeListCtrl::SetTreeColumn(int column) {
  const int previous = m_treeColumn;
  m_treeColumn = column;
  Invalidate();
  return previous;
}

int CTreeListCtrl::GetParentItem(int item) const {
  auto it = m_parents.find(item);
  return it == m_parents.end() ? -1 : it->second;
}

int CTreeListCtrl::GetAncestors(int item, std::vector<int>& ancestors) const {
  ancestors.clear();
  // Inserting at the front puts the topmost ancestor first, so the index equals the depth: for 4
  // under 1 under 0 the result is 0, 1. DrawCell uses that index as the indent level.
  for (int p = GetParentItem(item); p >= 0; p = GetParentItem(p)) ancestors.insert(ancestors.begin(), p);
  return int(ancestors.size());
}

int CTreeListCtrl::GetDepth(int item) const {
  int depth = 0;
  for (int p = GetParentItem(item); p >= 0; p = GetParentItem(p)) ++depth;
  return depth;
}

BOOL CTreeListCtrl::HasChildren(int item) const {
  if (IsRemoved(item)) return FALSE;
  // Deleted children keep their entry in m_parents, so they have to be filtered out here.
  for (const auto& [child, parent] : m_parents)
    if (parent == item && !IsRemoved(child)) return TRUE;
  return FALSE;
}

// The walk's position is held in members, so there is one walk at a time: a second FirstChild
// abandons the first. Children come in ascending id order, and -1 walks the top level.
int CTreeListCtrl::FirstChild(int parent) {
  m_iterParent = parent;
  m_iterCursor = -1;
  return NextChild();
}

int CTreeListCtrl::NextChild() {
  const int count = m_store.GetItemCount();
  for (++m_iterCursor; m_iterCursor < count; ++m_iterCursor) {
    if (!IsRemoved(m_iterCursor) && GetParentItem(m_iterCursor) == m_iterParent) return m_iterCursor;
  }
  return -1;
}

BOOL CTreeListCtrl::IsLastChild(int item) const {
  const int parent = GetParentItem(item);
  if (parent >= 0 && IsRemoved(parent)) return TRUE;
  // Children are listed by ascending id, so a later sibling can only have a higher one.
  for (int other = item + 1; other < m_store.GetItemCount(); ++other)
    if (GetParentItem(other) == parent && !IsRemoved(other)) return FALSE;
  return TRUE;
}

void CTreeListCtrl::Expand(int item) {
  Busy busy(*this);
  if (!HasChildren(item) || IsExpanded(item)) return;
  int row = RowOfItem(item);
  // An item without a row cannot be expanded; its parent has to be opened first.
  if (row < 0) return;
  m_expanded.insert(item);
  // An item on row 3 with children 5 and 8 puts them on rows 4 and 5. Just the direct children
  // appear.
  for (int child = FirstChild(item); child >= 0; child = NextChild()) InsertShownRow(++row, child);
  RedrawRow(RowOfItem(item));
  Notify(TLN_EXPANDED, item, 0);
}

void CTreeListCtrl::Collapse(int item) {
  Busy busy(*this);
  if (!HasChildren(item) || !IsExpanded(item)) return;
  m_expanded.erase(item);
  const int row = RowOfItem(item);
  std::vector<int> ancestors;
  while (row >= 0 && row + 1 < CReportListCtrl::GetItemCount()) {
    const int shown = ItemOfRow(row + 1);
    GetAncestors(shown, ancestors);
    if (std::find(ancestors.begin(), ancestors.end(), item) == ancestors.end()) break;
    // Nested branches are forgotten too, so opening the item again shows its direct children, each
    // collapsed.
    m_expanded.erase(shown);
    CReportListCtrl::DeleteItem(row + 1);
  }
  RedrawRow(row);
  Notify(TLN_COLLAPSED, item, 0);
}

void CTreeListCtrl::ExpandAll(int item) {
  // Comes first because the children need visible rows before they can be expanded themselves.
  Expand(item);
  // The ids are collected before recursing, since the nested calls restart the shared FirstChild
  // walk.
  std::vector<int> children;
  for (int child = FirstChild(item); child >= 0; child = NextChild()) children.push_back(child);
  for (int child : children) ExpandAll(child);
}

BOOL CTreeListCtrl::DeleteLeafItem(int row) {
  if (row < 0 || row >= CReportListCtrl::GetItemCount()) return FALSE;
  const int item = ItemOfRow(row);
  if (HasChildren(item)) return FALSE;
  Busy busy(*this);
  CReportListCtrl::DeleteItem(row);
  // The parent link stays in m_parents; HasChildren, NextChild and IsLastChild skip the item by
  // this mark.
  m_removed.insert(item);
  // The row above may be the parent, which loses its box with its last child.
  RedrawRow(row > 0 ? row - 1 : 0);
  return TRUE;
}

BOOL CTreeListCtrl::HitExpandBox(int x, int y) const {
  int column = -1;
  const int row = HitTestCell(x, y, &column);
  if (row < 0 || column != m_treeColumn) return FALSE;
  const int item = ItemOfRow(row);
  if (!HasChildren(item)) return FALSE;
  CRect cell;
  if (!GetCellRect(row, column, &cell)) return FALSE;
  const int mid = (cell.top + cell.bottom) / 2;
  // The box is 9 pixels square and moves 20 right per level. With the cell at 0 and depth 1 it
  // spans 25 to 33, and the shift of 2 below makes x from 27 to 35 count as a hit.
  const CRect box(cell.left + kIndent * GetDepth(item) + 5, mid - 4, cell.left + kIndent * GetDepth(item) + 5 + 9,
                  mid - 4 + 9);
  return box.PtInRect(CPoint(x - 2, y));
}

void CTreeListCtrl::DrawCell(CDC* pDC, const CRect& cell, int format, int row, int column) {
  Busy busy(*this);
  if (column != m_treeColumn) {
    CReportListCtrl::DrawCell(pDC, cell, format, row, column);
    return;
  }
  const int saved = pDC->SaveDC();
  // The clip reaches two pixels beyond the cell above and below, so the vertical lines can run on
  // towards the neighbouring rows.
  pDC->IntersectClipRect(cell.left, cell.top - 2, cell.right, cell.bottom + 2);
  CPen gray(PS_SOLID, 1, kColorGrid);
  CPen black(PS_SOLID, 1, 0x000000);
  CPen* oldPen = pDC->SelectObject(&gray);
  const int item = ItemOfRow(row);
  const int x = cell.left;
  const int mid = (cell.top + cell.bottom) / 2;
  std::vector<int> ancestors;
  const int n = GetAncestors(item, ancestors);
  for (int k = 0; k < n; ++k) {
    // An ancestor with no later sibling has nothing further down to connect to, so its level stays
    // blank.
    if (IsLastChild(ancestors[size_t(k)])) continue;
    pDC->MoveTo(x + 10 + kIndent * k, cell.top - 1);
    pDC->LineTo(x + 10 + kIndent * k, cell.bottom + 1);
  }
  // At depth 2 with x = 0, X is 40: the ancestors' lines stand at 10 and 30, the item's own at 50,
  // the box starts at 46 and the content at 62.
  const int X = x + kIndent * n;
  const bool children = HasChildren(item);
  int above = mid;
  int below = mid;
  int connector = X + 10;
  if (children) {
    CBrush frame(kColorGrid);
    CRect box(X + 6, mid - 4, X + 6 + 9, mid - 4 + 9);
    pDC->FrameRect(&box, &frame);
    pDC->SelectObject(&black);
    pDC->MoveTo(X + 8, mid);
    pDC->LineTo(X + 13, mid);
    // The horizontal stroke alone is a minus; a collapsed item adds the vertical one to make a
    // plus.
    if (!IsExpanded(item)) {
      pDC->MoveTo(X + 10, mid - 2);
      pDC->LineTo(X + 10, mid + 3);
    }
    pDC->SelectObject(&gray);
    // With a box, the lines stop at its edges instead of meeting in the middle.
    above = mid - 4;
    below = mid + 4;
    connector = X + 14;
  }
  if (item != 0) {
    pDC->MoveTo(X + 10, cell.top - 1);
    pDC->LineTo(X + 10, above);
    if (!IsLastChild(item)) {
      pDC->MoveTo(X + 10, below);
      pDC->LineTo(X + 10, cell.bottom + 1);
    }
    pDC->MoveTo(connector, mid);
    pDC->LineTo(X + 20, mid);
  }
  // The old pen goes back before gray and black are destroyed, and RestoreDC ends the wider clip
  // before the base class draws the rest.
  pDC->SelectObject(oldPen);
  pDC->RestoreDC(saved);
  CRect rest = cell;
  rest.left = X + 22;
  CReportListCtrl::DrawCell(pDC, rest, format, row, column);
}

void CTreeListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  if (HitExpandBox(point.x, point.y)) {
    int column = -1;
    const int item = ItemOfRow(HitTestCell(point.x, point.y, &column));
    if (IsExpanded(item)) Collapse(item);
    else Expand(item);
  }
  // The base class gets the click in either case. Toggling changes rows below the clicked one, so
  // that row keeps its index.
  CReportListCtrl::OnLButtonDown(nFlags, point);
}

void CTreeListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  {
    Busy busy(*this);
    // Ids are collected first because expanding and collapsing shift the row indexes. An item
    // whose row vanished meanwhile is left alone by Expand and Collapse.
    std::vector<int> items;
    POSITION pos = GetFirstSelectedItemPosition();
    while (pos) items.push_back(ItemOfRow(GetNextSelectedItem(pos)));
    for (int item : items) {
      if (nChar == VK_LEFT || nChar == VK_SUBTRACT) Collapse(item);
      else if (nChar == VK_RIGHT || nChar == VK_ADD) Expand(item);
      else if (nChar == VK_MULTIPLY) ExpandAll(item);
    }
  }
  // The left and right keys end here; the other keys, including plus, minus and multiply, also
  // reach the base class.
  if (nChar == VK_LEFT || nChar == VK_RIGHT) return;
  CReportListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}
