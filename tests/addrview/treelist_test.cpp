// The tree list: items in the store, rows of expanded branches, expand
// boxes, the keys, leaf removal and the notifications to the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "addrview/treelistctrl.h"
#include "platform/gdi/cdc.h"
#include "platform/test/uiinput.h"
#include "platform/ui/winapp.h"

namespace {

constexpr UINT kTreeId = 1200;

// The window the tree list reports to.
class TreeHost : public CWnd {
 public:
  std::vector<std::string> heard;

 protected:
  void OnParent(NMHDR* hdr, LRESULT*) { Hear("parent", hdr); }
  void OnExpanded(NMHDR* hdr, LRESULT*) { Hear("expanded", hdr); }
  void OnCollapsed(NMHDR* hdr, LRESULT*) { Hear("collapsed", hdr); }
  void Hear(const char* what, NMHDR* hdr) {
    auto* nm = reinterpret_cast<NMTREELIST*>(hdr);
    heard.push_back(std::string(what) + " " + std::to_string(nm->item) + " " + std::to_string(nm->param));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TreeHost, CWnd)
  ON_NOTIFY(TLN_SETPARENT, kTreeId, OnParent)
  ON_NOTIFY(TLN_EXPANDED, kTreeId, OnExpanded)
  ON_NOTIFY(TLN_COLLAPSED, kTreeId, OnCollapsed)
END_MESSAGE_MAP()

class TreeList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Create(nullptr, "host", WS_VISIBLE, RECT{0, 0, 420, 320}, nullptr, 1));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, RECT{0, 0, 400, 300}, &host,
                            kTreeId));
    tree.InsertColumn(0, "Item", LVCFMT_LEFT, 200);
    tree.InsertColumn(1, "Note", LVCFMT_LEFT, 100);
  }
  // The items the shown rows show, in order.
  std::string Shown() {
    std::string out;
    for (int r = 0; r < tree.GetShownCount(); ++r) out += std::to_string(tree.ItemOfRow(r)) + " ";
    return out;
  }
  // A tree of seven items: 0 (1 (3, 4), 2 (5)), 6.
  void Build() {
    for (int i = 0; i < 7; ++i) ASSERT_EQ(tree.InsertItem(i, ("item " + std::to_string(i)).c_str()), i);
    const int parents[][2] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}};
    for (const auto& p : parents) ASSERT_TRUE(tree.SetItemParent(p[0], p[1]));
    host.heard.clear();
  }

  CWinApp app{"TreeTest"};
  TreeHost host;
  CTreeListCtrl tree;
};

}  // namespace

TEST_F(TreeList, ItemsGetParentsAndShowUnderTheirExpandedParent) {
  EXPECT_EQ(tree.InsertItem(0, "a"), 0);
  EXPECT_EQ(tree.InsertItem(0, "b"), 1) << "new items join the end of the store";
  EXPECT_EQ(tree.InsertItem(5, "c"), 2);
  EXPECT_EQ(Shown(), "0 1 2 ");
  tree.SetItemText(1, 1, "note");
  EXPECT_EQ(tree.GetStoreText(1, 1), "note");
  EXPECT_EQ(tree.CReportListCtrl::GetItemText(1, 1), "note");
  ASSERT_TRUE(tree.SetItemParent(1, 0));
  ASSERT_TRUE(tree.SetItemParent(2, 0));
  EXPECT_EQ(Shown(), "0 ") << "item 0 is collapsed";
  EXPECT_EQ(tree.GetItemCount(), 3) << "the count is the store's";
  EXPECT_EQ(host.heard, (std::vector<std::string>{"parent 1 0", "parent 2 0"}));
  tree.Expand(0);
  EXPECT_EQ(Shown(), "0 1 2 ");
  EXPECT_EQ(tree.CReportListCtrl::GetItemText(1, 1), "note") << "texts of all columns come from the store";
  EXPECT_TRUE(tree.IsExpanded(0));
  EXPECT_EQ(tree.GetDepth(2), 1);
  EXPECT_FALSE(tree.IsLastChild(1));
  EXPECT_TRUE(tree.IsLastChild(2));
  // A parent inside the item's own branch is refused; -1 makes an item top level again.
  EXPECT_FALSE(tree.SetItemParent(0, 2));
  EXPECT_FALSE(tree.SetItemParent(0, 0));
  ASSERT_TRUE(tree.SetItemParent(2, -1));
  EXPECT_EQ(Shown(), "0 1 2 ");
  EXPECT_EQ(tree.GetParentItem(2), -1);
}

TEST_F(TreeList, CollapseTakesTheWholeShownBranchAndKeysExpandAll) {
  Build();
  EXPECT_EQ(Shown(), "0 6 ");
  tree.ExpandAll(0);
  EXPECT_EQ(Shown(), "0 1 3 4 2 5 6 ");
  std::vector<int> ancestors;
  EXPECT_EQ(tree.GetAncestors(4, ancestors), 2);
  EXPECT_EQ(ancestors, (std::vector<int>{0, 1}));
  tree.Collapse(0);
  EXPECT_EQ(Shown(), "0 6 ");
  EXPECT_FALSE(tree.IsExpanded(1)) << "flags inside the branch are cleared";
  EXPECT_FALSE(tree.IsExpanded(2));
  tree.Expand(0);
  EXPECT_EQ(Shown(), "0 1 2 6 ");

  // Keys act on the selected rows: keypad * expands every level, Left collapses.
  tree.SetItemState(-1, 0, LVIS_SELECTED);
  tree.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  tree.Collapse(0);
  tree.OnKeyDown(VK_MULTIPLY, 1, 0);
  EXPECT_EQ(Shown(), "0 1 3 4 2 5 6 ");
  tree.SetItemState(-1, 0, LVIS_SELECTED);
  tree.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  hmi::test::KeyPress(tree, Qt::Key_Left);
  EXPECT_EQ(Shown(), "0 6 ");
  hmi::test::KeyPress(tree, Qt::Key_Right);
  EXPECT_EQ(Shown(), "0 1 2 6 ");
  EXPECT_EQ(host.heard.back(), "expanded 0 0");
}

// A set-column request reaches the visible list (and the item store) as the
// insert and delete requests do.
TEST_F(TreeList, SetColumnRenamesAndSizesTheHeading) {
  Build();
  LVCOLUMN column;
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.pszText = const_cast<LPTSTR>("Remark");
  column.cx = 150;
  column.fmt = LVCFMT_RIGHT;
  EXPECT_TRUE(tree.SetColumn(1, &column));
  column.pszText = const_cast<LPTSTR>("Name");
  column.mask = LVCF_TEXT;
  EXPECT_TRUE(tree.WindowProc(LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)));
  EXPECT_FALSE(tree.SetColumn(5, &column)) << "no such column";
  char text[32] = {};
  LVCOLUMN got;
  got.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  got.pszText = text;
  got.cchTextMax = int(sizeof text);
  ASSERT_TRUE(tree.GetColumn(1, &got));
  EXPECT_STREQ(text, "Remark");
  EXPECT_EQ(got.cx, 150);
  EXPECT_EQ(got.fmt, LVCFMT_RIGHT);
  ASSERT_TRUE(tree.GetColumn(0, &got));
  EXPECT_STREQ(text, "Name");
  EXPECT_EQ(got.cx, 200);
  EXPECT_EQ(tree.GetColumnCount(), 2);
  EXPECT_EQ(tree.GetStoreText(3, 0), "item 3") << "the rows keep their texts";
}

TEST_F(TreeList, LeavesAreRemovedWithoutRenumbering) {
  Build();
  tree.ExpandAll(0);
  // Item 5 is the only child of 2: removing it takes 2's box away.
  EXPECT_TRUE(tree.HasChildren(2));
  EXPECT_FALSE(tree.DeleteLeafItem(tree.RowOfItem(2))) << "an item with children stays";
  EXPECT_TRUE(tree.DeleteLeafItem(tree.RowOfItem(5)));
  EXPECT_TRUE(tree.IsRemoved(5));
  EXPECT_FALSE(tree.HasChildren(2));
  EXPECT_EQ(Shown(), "0 1 3 4 2 6 ");
  EXPECT_EQ(tree.GetItemCount(), 7) << "the item stays in the store";
  // A plain delete goes the same way and refuses a parent.
  EXPECT_FALSE(tree.DeleteItem(1));
  EXPECT_TRUE(tree.DeleteItem(4));
  EXPECT_EQ(Shown(), "0 1 3 2 6 ");
  EXPECT_TRUE(tree.IsLastChild(3));
  EXPECT_EQ(tree.FirstChild(1), 3);
  EXPECT_EQ(tree.NextChild(), -1);
  tree.DeleteAllItems();
  EXPECT_EQ(tree.GetItemCount(), 0);
  EXPECT_EQ(tree.GetShownCount(), 0);
  EXPECT_FALSE(tree.HasChildren(0));
}

TEST_F(TreeList, ExpandBoxesAnswerClicksAndShowPlusOrMinus) {
  Build();
  QApplication::processEvents();
  CRect cell;
  ASSERT_TRUE(tree.GetCellRect(0, 0, &cell));
  const int mid = (cell.top + cell.bottom) / 2;
  const CPoint box(cell.left + 5 + 4 + 2, mid);  // the box's middle, as the hit test sees it
  EXPECT_TRUE(tree.HitExpandBox(box.x, box.y));
  EXPECT_FALSE(tree.HitExpandBox(box.x + 40, box.y));
  hmi::test::Click(tree, box);
  EXPECT_EQ(Shown(), "0 1 2 6 ");
  hmi::test::Click(tree, box);
  EXPECT_EQ(Shown(), "0 6 ");
  EXPECT_EQ(host.heard, (std::vector<std::string>{"expanded 0 0", "collapsed 0 0"}));

  // Drawn: a collapsed item's box has the plus's vertical stroke, an expanded one not.
  auto drawTreeCell = [&](int row) {
    CRect c;
    tree.GetCellRect(row, 0, &c);
    QImage image(c.right + 2, c.bottom + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    tree.DrawCell(&dc, c, LVCFMT_LEFT, row, 0);
    return std::make_pair(image, c);
  };
  auto [collapsed, c0] = drawTreeCell(0);
  const int m = (c0.top + c0.bottom) / 2;
  EXPECT_EQ(collapsed.pixel(c0.left + 10, m - 2), qRgb(0, 0, 0));
  EXPECT_EQ(collapsed.pixel(c0.left + 8, m), qRgb(0, 0, 0));
  EXPECT_EQ(collapsed.pixel(c0.left + 6, m - 4), qRgb(128, 128, 128)) << "the box's frame";
  tree.Expand(0);
  auto [expanded, c1] = drawTreeCell(0);
  EXPECT_EQ(expanded.pixel(c1.left + 10, m - 2), qRgb(255, 255, 255));
  // Item 1 at depth 1: its connector runs at mid from its box to 20 further on.
  auto [child, c2] = drawTreeCell(1);
  const int m2 = (c2.top + c2.bottom) / 2;
  EXPECT_EQ(child.pixel(c2.left + 20 + 16, m2), qRgb(128, 128, 128));
  EXPECT_EQ(child.pixel(c2.left + 10, c2.top + 1), qRgb(128, 128, 128)) << "item 0 is not the last child";
}
