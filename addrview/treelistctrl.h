// A report list that shows its items as a tree in one column. Every item,
// shown or not, is a row of an invisible item store (its id is that row);
// the visible list shows copies of the rows of expanded branches. Items
// enter at the top level through InsertItem and get a parent through
// SetItemParent; the parent window hears of each new parent, expand and
// collapse through the notifications below.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "addrview/reportlistctrl.h"

// Notification codes to the parent window (NMTREELIST, under the list's id).
inline constexpr UINT TLN_SETPARENT = 0x401;
inline constexpr UINT TLN_EXPANDED = 0x402;
inline constexpr UINT TLN_COLLAPSED = 0x403;

struct NMTREELIST {
  NMHDR hdr;
  int item;
  int param;  // the new parent (TLN_SETPARENT), else 0
};

// Requests the tree list takes through WindowProc (list-view message numbers).
inline constexpr UINT LVM_GETITEMCOUNT = 0x1004;
inline constexpr UINT LVM_SETITEMA = 0x1006;
inline constexpr UINT LVM_INSERTITEMA = 0x1007;
inline constexpr UINT LVM_DELETEITEM = 0x1008;
inline constexpr UINT LVM_DELETEALLITEMS = 0x1009;
inline constexpr UINT LVM_SETCOLUMNA = 0x101A;
inline constexpr UINT LVM_INSERTCOLUMNA = 0x101B;
inline constexpr UINT LVM_DELETECOLUMN = 0x101C;
inline constexpr UINT LVM_SETITEMTEXTA = 0x102E;
inline constexpr UINT LVM_SETITEMW = 0x104C;
inline constexpr UINT LVM_INSERTITEMW = 0x104D;
inline constexpr UINT LVM_SETCOLUMNW = 0x1060;
inline constexpr UINT LVM_INSERTCOLUMNW = 0x1061;
inline constexpr UINT LVM_SETITEMTEXTW = 0x1074;
inline constexpr UINT TLM_SETPARENT = 0x401;

class CTreeListCtrl : public CReportListCtrl {
 public:
  static constexpr UINT kStoreId = 0x1111;
  static constexpr int kIndent = 20;

  CTreeListCtrl();
  ~CTreeListCtrl() override;

  void PreSubclassWindow() override;
  // The requests a list view takes: item and column requests go to the item
  // store and are mirrored on the shown rows (LVM_*, TLM_SETPARENT with
  // wParam item and lParam parent); others give 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The list's item operations over the store; items are numbered by id.
  int InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  BOOL SetItem(const LVITEM* pItem);
  // Removes a leaf item (as DeleteLeafItem does); an item with children stays.
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  // Every item of the tree, shown or not.
  int GetItemCount() const;
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
  BOOL DeleteColumn(int nCol);
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
  // The rows shown now.
  int GetShownCount() const { return CReportListCtrl::GetItemCount(); }
  // The item a shown row shows, and the row that shows an item (-1: none).
  int ItemOfRow(int row) const { return int(GetItemData(row)); }
  int RowOfItem(int item) const;
  CString GetStoreText(int item, int column) const { return m_store.GetItemText(item, column); }

  void EnableSortHeader(BOOL) override {}
  void SetDrawStyle(BOOL) override {}
  void DrawCell(CDC* pDC, const CRect& cell, int format, int row, int column) override;

  // A new parent for an item (-1: the top level); FALSE for an item that
  // does not exist or a parent inside the item's own branch.
  BOOL SetItemParent(int item, int parent);
  virtual BOOL DeleteLeafItem(int row);
  virtual int SetTreeColumn(int column);
  virtual void ExpandAll(int item);
  virtual int FirstChild(int parent);
  virtual int NextChild();
  virtual int GetDepth(int item) const;
  virtual BOOL HitExpandBox(int x, int y) const;

  int GetParentItem(int item) const;
  int GetAncestors(int item, std::vector<int>& ancestors) const;
  BOOL IsExpanded(int item) const { return m_expanded.count(item) != 0; }
  BOOL IsRemoved(int item) const { return m_removed.count(item) != 0; }
  BOOL HasChildren(int item) const;
  BOOL IsLastChild(int item) const;
  void Expand(int item);
  void Collapse(int item);

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 protected:
  virtual LRESULT OnForwardedRequest(UINT message, WPARAM wParam, LPARAM lParam, LRESULT result);

 private:
  class Busy {
   public:
    explicit Busy(CTreeListCtrl& tree) : m_tree(tree) { ++m_tree.m_busy; }
    ~Busy() { --m_tree.m_busy; }

   private:
    CTreeListCtrl& m_tree;
  };
  // A shown row for item at row (texts of all columns from the store).
  void InsertShownRow(int row, int item);
  // Removes row and the rows after it that lie in its item's branch.
  void RemoveBranchRows(int row);
  void Notify(UINT code, int item, int param);
  void RedrawRow(int row);

  int m_iterParent = -1;
  int m_iterCursor = -1;
  int m_treeColumn = 0;
  short m_busy = 0;
  CListCtrl m_store;
  std::map<int, int> m_parents;
  std::set<int> m_expanded;
  std::set<int> m_removed;
};
