// The control classes' own members, on controls in a plain parent window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "platform/test/uiinput.h"
#include "platform/ui/edit.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/progressctrl.h"
#include "platform/ui/richeditctrl.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/treectrl.h"
#include "platform/gdi/picture.h"
#include "platform/ui/static.h"
#include "platform/ui/styles.h"

namespace {
// The message map below names this id, so a control created with another id, such as kControl + 1,
// leaves no map entries in the log.
constexpr UINT kControl = 100;

// Records what its controls report.
class CParentWnd : public CWnd {
 public:
  // Entries stand in the order the reports arrived, and tests compare the whole list, so an extra
  // or missing report also fails.
  std::vector<std::string> log;
  // The answer OnProtected gives: true refuses the edit, false lets it through.
  bool refuseProtected = false;

  // Constructing the object already creates the window, so controls can be made in it at once. The
  // tests declare it before their controls, so it is destroyed after them.
  CParentWnd() { Create(nullptr, "parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 1); }
  // Only records and never sets a position; the scroll bar test relies on this to show that the
  // bar does not move by itself.
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) override {
    log.push_back("V " + std::to_string(nSBCode) + " " + std::to_string(nPos));
  }

 protected:
  void OnMaxText() { log.push_back("maxtext"); }
  void OnChange() { log.push_back("change"); }
  // The notification header is the first part of the larger ENPROTECTED structure, hence the cast.
  // A nonzero result tells the control to drop the edit.
  void OnProtected(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* ep = reinterpret_cast<ENPROTECTED*>(pNMHDR);
    log.push_back("protected " + std::to_string(ep->msg) + " " + std::to_string(ep->wParam) + " " +
                  std::to_string(ep->chrg.cpMin) + "-" + std::to_string(ep->chrg.cpMax));
    *pResult = refuseProtected ? 1 : 0;
  }
  DECLARE_MESSAGE_MAP()
};

// Each entry ties a notification code and control id to a handler; without its entry, a handler
// here would not be called and the log would lack its lines.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
  ON_EN_MAXTEXT(kControl, OnMaxText)
  ON_EN_CHANGE(kControl, OnChange)
  ON_NOTIFY(EN_PROTECTED, kControl, OnProtected)
END_MESSAGE_MAP()

constexpr RECT kArea{10, 10, 300, 200};

// Compares item data, not text. The signs are reversed, so the greater value comes first: 30
// against 10 gives -1.
int CompareDescending(LPARAM a, LPARAM b, LPARAM) { return a > b ? -1 : a < b ? 1 : 0; }
}  // namespace

TEST(ListCtrl, ColumnsInsertedBetweenKeepEveryCellInItsColumn) {
  CParentWnd parent;
  CListCtrl list;
  list.Create(LVS_REPORT | WS_VISIBLE, kArea, &parent, kControl);
  list.InsertColumn(0, "Name");
  list.InsertColumn(1, "Value", LVCFMT_RIGHT, 40);
  list.InsertItem(0, "a");
  list.SetItemText(0, 1, "1");
  // The new column takes index 1 and pushes "Value" to 2, which must carry along its cell "1" and
  // its width 40.
  EXPECT_EQ(list.InsertColumn(1, "Unit"), 1);
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetItemText(0, 0), "a");
  EXPECT_EQ(list.GetItemText(0, 1), "");
  EXPECT_EQ(list.GetItemText(0, 2), "1");
  EXPECT_EQ(list.GetColumnWidth(2), 40);
  EXPECT_FALSE(list.SetItemText(0, 3, "x"));  // no such column
  // With "Name" gone, "Unit" is column 0 and "Value" column 1, so the "1" is found one place
  // lower.
  EXPECT_TRUE(list.DeleteColumn(0));
  EXPECT_EQ(list.GetItemText(0, 1), "1");
  // A short buffer gets a cut, terminated text.
  list.SetItemText(0, 0, "kPa");
  char buffer[3];
  // Three bytes hold two characters and the terminator; the returned length does not count the
  // terminator.
  EXPECT_EQ(list.GetItemText(0, 0, buffer, 3), 2);
  EXPECT_STREQ(buffer, "kP");
  EXPECT_EQ(list.GetItemText(5, 0), "");
}

TEST(ListCtrl, SelectionStatesAndSortingByItemData) {
  CParentWnd parent;
  CListCtrl list;
  list.Create(LVS_REPORT | WS_VISIBLE, kArea, &parent, kControl);
  list.InsertColumn(0, "Name");
  for (int i = 0; i < 4; ++i) {
    // The data are 0, 10, 20 and 30, distinct from the row numbers, so that sorting by data can be
    // told from sorting by index. LVIF_PARAM makes the last argument count.
    list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, std::to_string(i).c_str(), 0, 0, 0, LPARAM(i * 10));
  }
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetSelectedCount(), 2u);
  // The search begins after the given row, so -1 includes row 0 and starting from the last row
  // finds nothing.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
  EXPECT_EQ(list.GetNextItem(3, LVNI_ALL), -1);
  EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  std::vector<int> selected;
  // GetNextSelectedItem moves pos on and sets it to null after the last selected row, so the loop
  // needs no step of its own.
  for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
  EXPECT_EQ(selected, (std::vector<int>{1, 3}));

  // The rows become 3, 2, 1, 0, so the selected items 1 and 3 end up at rows 2 and 0.
  ASSERT_TRUE(list.SortItems(CompareDescending, 0));
  EXPECT_EQ(list.GetItemText(0, 0), "3");
  EXPECT_EQ(list.GetItemData(3), DWORD_PTR(0));
  // The states moved with their items.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
  EXPECT_EQ(list.GetNextItem(0, LVNI_SELECTED), 2);
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemCount(), 3);
  // Three rows are left, numbered 0 to 2, so row 3 no longer exists.
  EXPECT_FALSE(list.DeleteItem(3));
}

TEST(TreeCtrl, InsertionPlacesNavigationAndStates) {
  CParentWnd parent;
  CTreeCtrl tree;
  tree.Create(TVS_HASBUTTONS | TVS_LINESATROOT | WS_VISIBLE, kArea, &parent, kControl);
  HTREEITEM root = tree.InsertItem("root");
  HTREEITEM b = tree.InsertItem("b", root);
  HTREEITEM a = tree.InsertItem("a", root, TVI_FIRST);
  // Sorting ignores case: "C" goes after "b", while plain character codes would put the capital
  // before "a".
  HTREEITEM c = tree.InsertItem("C", root, TVI_SORT);
  // Passing an item as the last argument inserts right after it, so the children now read a, ab,
  // b, C.
  HTREEITEM ab = tree.InsertItem("ab", root, a);
  EXPECT_EQ(tree.GetChildItem(root), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), ab);
  EXPECT_EQ(tree.GetNextSiblingItem(ab), b);
  EXPECT_EQ(tree.GetNextSiblingItem(b), c);
  EXPECT_EQ(tree.GetNextSiblingItem(c), nullptr);
  EXPECT_EQ(tree.GetPrevSiblingItem(b), ab);
  EXPECT_EQ(tree.GetParentItem(b), root);
  EXPECT_EQ(tree.GetNextItem(b, TVGN_PARENT), root);
  EXPECT_EQ(tree.GetParentItem(root), nullptr);
  EXPECT_EQ(tree.GetCount(), 5u);
  EXPECT_TRUE(tree.ItemHasChildren(root));

  EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
  tree.Expand(root, TVE_TOGGLE);
  EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED);
  // The state holds both bits but the mask only one, so bold must stay off.
  tree.SetItemState(b, TVIS_DROPHILITED | TVIS_BOLD, TVIS_DROPHILITED);  // only what the mask names
  EXPECT_EQ(tree.GetItemState(b, ~0u), TVIS_DROPHILITED);
  EXPECT_EQ(tree.GetDropHilightItem(), b);
  // There is one drop target at a time: marking c must clear the mark on b.
  tree.SelectDropTarget(c);
  EXPECT_EQ(tree.GetDropHilightItem(), c);
  EXPECT_EQ(tree.GetItemState(b, TVIS_DROPHILITED), 0u);
  tree.SelectItem(ab);
  EXPECT_EQ(tree.GetSelectedItem(), ab);
  EXPECT_EQ(tree.GetItemState(ab, TVIS_SELECTED), TVIS_SELECTED);

  TVITEM item;
  char text[2];
  // The mask chooses which fields GetItem fills in. The text buffer is the caller's and takes at
  // most cchTextMax characters with the terminator, so "ab" is cut to "a".
  item.mask = TVIF_TEXT | TVIF_CHILDREN;
  item.hItem = ab;
  item.pszText = text;
  item.cchTextMax = 2;
  ASSERT_TRUE(tree.GetItem(&item));
  EXPECT_STREQ(text, "a");
  EXPECT_EQ(item.cChildren, 0);

  // ab was inserted after a, as a sibling and not a child, so only one item goes and the count
  // falls from 5 to 4.
  EXPECT_TRUE(tree.DeleteItem(a));
  EXPECT_EQ(tree.GetCount(), 4u);
  // TVI_ROOT stands for the whole tree, so the selected item goes too and the selection must
  // become null.
  EXPECT_TRUE(tree.DeleteItem(TVI_ROOT));
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_EQ(tree.GetRootItem(), nullptr);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

// Children made when first wanted: the mark shows, the fill runs once when
// the children are first asked for (by navigation, count or expansion), a
// mark taken away never fills.
class FillingTree : public CTreeCtrl {
 public:
  // Counts fills, so that a second fill of the same item shows even if the tree looks right.
  int fills = 0;
  CString last;

 protected:
  // Inserting the child from inside the hook must not ask for another fill; the counts of 1 and 2
  // in the test would reveal it.
  void FillDeferredChildren(HTREEITEM hItem) override {
    ++fills;
    last = GetItemText(hItem);
    InsertItem("child", hItem);
  }
};

TEST(TreeCtrl, DeferredChildrenAreMadeOnceWhenFirstWanted) {
  CParentWnd parent;
  FillingTree tree;
  tree.Create(TVS_HASBUTTONS | TVS_LINESATROOT | WS_VISIBLE, kArea, &parent, kControl);
  HTREEITEM asked = tree.InsertItem("asked");
  HTREEITEM expanded = tree.InsertItem("expanded");
  HTREEITEM unmarked = tree.InsertItem("unmarked");
  for (HTREEITEM h : {asked, expanded, unmarked}) {
    TVITEM mark;
    mark.mask = TVIF_CHILDREN;
    mark.hItem = h;
    // This special count marks the item as having children still to be made.
    mark.cChildren = I_CHILDRENCALLBACK;
    ASSERT_TRUE(tree.SetItem(&mark));
  }
  TVITEM unmark;
  unmark.mask = TVIF_CHILDREN;
  unmark.hItem = unmarked;
  // A plain count of zero takes the mark away again before anything has asked for the children.
  unmark.cChildren = 0;
  tree.SetItem(&unmark);
  EXPECT_EQ(tree.fills, 0) << "marking makes nothing";

  // Asking for the first child runs the fill before the answer is given, so the new child comes
  // back from this very call. Asking again returns the same item without a fill.
  HTREEITEM child = tree.GetChildItem(asked);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(tree.GetItemText(child), "child");
  EXPECT_EQ(tree.GetChildItem(asked), child);
  EXPECT_EQ(tree.fills, 1);

  tree.Expand(expanded, TVE_EXPAND);
  EXPECT_EQ(tree.last, "expanded");
  EXPECT_TRUE(tree.ItemHasChildren(expanded));
  EXPECT_FALSE(tree.ItemHasChildren(unmarked));
  // Three root items and one child under each of the two filled ones; the unmarked item adds none.
  EXPECT_EQ(tree.GetCount(), 5u);
  EXPECT_EQ(tree.fills, 2);
}

namespace {
// Builds a format in which only the fields named in mask count. Height is in twips, twentieths of
// a point, so 280 is 14 points. A face name too long for the field is cut and still terminated.
CHARFORMAT Format(DWORD mask, DWORD effects, COLORREF color = 0, LONG twips = 0, const char* face = "") {
  CHARFORMAT cf;
  cf.dwMask = mask;
  cf.dwEffects = effects;
  cf.crTextColor = color;
  cf.yHeight = twips;
  std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", face);
  return cf;
}
}  // namespace

TEST(RichEditCtrl, SelectionFormatsReportWhatTheWholeRangeShares) {
  CParentWnd parent;
  CRichEditCtrl edit;
  edit.Create(ES_MULTILINE | WS_VISIBLE, kArea, &parent, kControl);
  edit.SetWindowText("hello world");
  // The end is exclusive: 0 to 5 is "hello" and 6 to 11 is "world"; the space at 5 keeps the
  // default format.
  edit.SetSel(0, 5);
  CHARFORMAT bold = Format(CFM_BOLD | CFM_COLOR, CFE_BOLD, RGB(255, 0, 0));
  edit.SetSelectionCharFormat(bold);
  edit.SetSel(6, 11);
  CHARFORMAT italic = Format(CFM_ITALIC | CFM_SIZE | CFM_FACE, CFE_ITALIC, 0, 280, "Courier New");
  edit.SetSelectionCharFormat(italic);

  CHARFORMAT got;
  edit.SetSel(0, 5);
  // A bit in the returned mask means that the whole selection agrees on that attribute, not that
  // it is on. Italic is reported here because it is off throughout.
  DWORD mask = edit.GetSelectionCharFormat(got);
  EXPECT_EQ(mask & (CFM_BOLD | CFM_COLOR | CFM_ITALIC), CFM_BOLD | CFM_COLOR | CFM_ITALIC);
  EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_AUTOCOLOR), CFE_BOLD);
  EXPECT_EQ(got.crTextColor, RGB(255, 0, 0));

  edit.SetSel(7, 9);
  mask = edit.GetSelectionCharFormat(got);
  EXPECT_TRUE(mask & CFM_SIZE);
  EXPECT_EQ(got.yHeight, 280);
  EXPECT_STREQ(got.szFaceName, "Courier New");
  // This word was given no color, so it still has the automatic one, unlike "hello" with its
  // explicit red.
  EXPECT_EQ(got.dwEffects & (CFE_ITALIC | CFE_AUTOCOLOR), CFE_ITALIC | CFE_AUTOCOLOR);

  // 0 to -1 selects everything. The two words differ in weight, slant, color, size and face, so
  // none of those bits may be set.
  edit.SetSel(0, -1);
  mask = edit.GetSelectionCharFormat(got);
  EXPECT_EQ(mask & (CFM_BOLD | CFM_ITALIC | CFM_COLOR | CFM_SIZE | CFM_FACE), 0u);
  EXPECT_TRUE(mask & CFM_UNDERLINE);  // nowhere underlined
  EXPECT_EQ(parent.log, std::vector<std::string>{});  // no event mask: no change notifications
}

TEST(RichEditCtrl, PositionsLinesAndRanges) {
  CParentWnd parent;
  CRichEditCtrl edit;
  edit.Create(ES_MULTILINE | WS_VISIBLE, kArea, &parent, kControl);
  edit.SetWindowText("If a\r\nThen b\r\nEnd");
  EXPECT_EQ(edit.GetTextLength(), 15);  // a paragraph end is one character
  EXPECT_EQ(edit.GetLineCount(), 3);
  EXPECT_EQ(edit.LineIndex(1), 5);
  EXPECT_EQ(edit.LineIndex(3), -1);
  EXPECT_EQ(edit.LineFromChar(11), 1);  // the end of line 1
  EXPECT_EQ(edit.LineFromChar(12), 2);
  // The argument is a character position, not a line number: position 6 lies in "Then b", which is
  // 6 long.
  EXPECT_EQ(edit.LineLength(6), 6);
  CString range;
  EXPECT_EQ(edit.GetTextRange(2, 8, range), 6);
  // The range holds a bare \r for the paragraph end, matching the positions, while GetWindowText
  // below turns it back into \r\n.
  EXPECT_EQ(range, " a\rThe");
  CString all;
  edit.GetWindowText(all);
  EXPECT_EQ(all, "If a\r\nThen b\r\nEnd");
  edit.SetSel(5, 9);
  EXPECT_EQ(edit.GetSelText(), "Then");
  long first = 0, last = 0;
  edit.SetSel(20, -1);  // past the end: the caret at the end
  edit.GetSel(first, last);
  EXPECT_EQ(first, 15);
  EXPECT_EQ(last, 15);
  FINDTEXTEX find{{0, -1}, "then", {}};
  // Without FR_MATCHCASE "then" matches "Then" at 5 to 9; with it the search fails.
  EXPECT_EQ(edit.FindText(FR_DOWN, &find), 5);
  EXPECT_EQ(find.chrgText.cpMax, 9);
  EXPECT_EQ(edit.FindText(FR_DOWN | FR_MATCHCASE, &find), -1);
}

TEST(RichEditCtrl, TypingStopsAtTheLimitAndReportsIt) {
  CParentWnd parent;
  CRichEditCtrl edit;
  edit.Create(ES_MULTILINE | WS_VISIBLE, kArea, &parent, kControl);
  // Change reports must be asked for through the mask, while the limit is reported without being
  // named in it.
  edit.SetEventMask(ENM_CHANGE);
  edit.LimitText(4);
  edit.SetFocus();
  hmi::test::TypeText(edit, "abcdef");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "abcd");
  // Four of the six letters fit; "e" and "f" are each refused and each reported.
  EXPECT_EQ(std::count(parent.log.begin(), parent.log.end(), "maxtext"), 2);
  EXPECT_EQ(parent.log.front(), "change");
}

TEST(RichEditCtrl, EditsOfProtectedTextAskTheParentFirst) {
  CParentWnd parent;
  CRichEditCtrl edit;
  edit.Create(ES_MULTILINE | WS_VISIBLE, kArea, &parent, kControl);
  edit.SetWindowText("ab cd");
  // Without this mask the parent would not be asked about protected text.
  edit.SetEventMask(ENM_PROTECTED);
  edit.SetSel(0, 2);
  CHARFORMAT cf = Format(CFM_PROTECTED, CFE_PROTECTED);
  edit.SetSelectionCharFormat(cf);  // not yet protected: nobody is asked
  edit.SetFocus();
  edit.SetSel(1, 1);
  // The caret stands between the two protected letters, and the parent allows the edit, giving
  // "axb cd".
  hmi::test::KeyPress(edit, Qt::Key_X, "x");
  // Position 3 is now the space, outside the protected part, so deleting it leaves "axbcd" and no
  // log entry.
  edit.SetSel(3, 3);
  hmi::test::KeyPress(edit, Qt::Key_Delete);  // plain text: no question
  parent.refuseProtected = true;
  edit.SetSel(1, 1);
  // Both this and ReplaceSel below are asked about and refused, so the text stays as it is.
  hmi::test::KeyPress(edit, Qt::Key_Backspace, "\b");
  edit.SetSel(0, 1);
  edit.ReplaceSel("Z");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "axbcd");
  // Each entry gives msg, wParam and the range concerned: typing "x" carries its code 120 and the
  // empty range 1-1, while the backspace names the character it would remove, 0-1.
  EXPECT_EQ(parent.log, (std::vector<std::string>{"protected 258 120 1-1", "protected 256 8 0-1", "protected 194 0 0-1"}));
}

TEST(ScrollBar, PageShortensTheRangeAndOnlyTheParentMovesTheBar) {
  CParentWnd parent;
  CScrollBar bar;
  bar.Create(SBS_VERT | WS_VISIBLE, RECT{0, 0, 16, 200}, &parent, kControl);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = 20;
  info.nPage = 5;
  info.nPos = 30;
  bar.SetScrollInfo(&info);
  // The last reachable position is 20 - 5 + 1 = 16, and the requested 30 is held to it. The range
  // itself still reads back as 20.
  EXPECT_EQ(bar.GetScrollLimit(), 16);
  EXPECT_EQ(bar.GetScrollPos(), 16);
  SCROLLINFO got;
  bar.GetScrollInfo(&got);
  EXPECT_EQ(got.nMax, 20);
  EXPECT_EQ(got.nPage, 5u);

  bar.SetScrollPos(3);
  auto* slider = qobject_cast<QScrollBar*>(bar.GetQWidget());
  slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Holding the slider down while it moves makes this a drag, which is reported while moving and
  // again on release.
  slider->setSliderDown(true);
  slider->setSliderPosition(12);
  slider->setSliderDown(false);
  // The parent set nothing, so the bar stays where it was.
  EXPECT_EQ(bar.GetScrollPos(), 3);
  EXPECT_EQ(slider->sliderPosition(), 3);
  // The single step gives the first two entries and the drag the last three. Only codes 5 and 4
  // carry a position; the others pass 0.
  EXPECT_EQ(parent.log, (std::vector<std::string>{"V 1 0", "V 8 0", "V 5 12", "V 4 12", "V 8 0"}));
}

TEST(ProgressCtrl, StepsWrapAndPositionsStayInTheRange) {
  CParentWnd parent;
  CProgressCtrl progress;
  progress.Create(WS_VISIBLE, RECT{0, 0, 200, 16}, &parent, kControl);
  progress.SetRange(0, 40);
  progress.SetStep(15);
  // StepIt returns the position before the step, not the new one.
  EXPECT_EQ(progress.StepIt(), 0);
  EXPECT_EQ(progress.StepIt(), 15);
  EXPECT_EQ(progress.GetPos(), 30);
  // 30 + 15 = 45 is 5 past the end at 40, so the bar restarts at 5.
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 5);  // past the end it starts again
  EXPECT_EQ(progress.SetPos(99), 5);
  EXPECT_EQ(progress.GetPos(), 40);
  // 40 - 50 would be -10, so the position stops at the lower bound; like SetPos, the call returns
  // the old position.
  EXPECT_EQ(progress.OffsetPos(-50), 40);
  EXPECT_EQ(progress.GetPos(), 0);
  int lower = 0, upper = 0;
  progress.GetRange(lower, upper);
  EXPECT_EQ(upper, 40);
}

namespace {
// Works around the tree's own click handling, as a derived tree does.
class CClickTree : public CTreeCtrl {
 public:
  std::vector<std::string> seen;
  // The call to the base class does the selecting, so its place between the two entries decides
  // what each of them sees.
  void OnLButtonDown(UINT nFlags, CPoint point) override {
    seen.push_back("before " + Selected());
    CTreeCtrl::OnLButtonDown(nFlags, point);  // the tree selects the item under the mouse
    seen.push_back("after " + Selected());
  }
  void OnRButtonDown(UINT, CPoint) override { seen.push_back("right"); }  // the tree never sees it

 private:
  // Handles the case of no selection first, so GetItemText is never asked about a null item.
  std::string Selected() const {
    HTREEITEM item = GetSelectedItem();
    return item ? std::string(static_cast<LPCTSTR>(GetItemText(item))) : "none";
  }
};

// Takes digits only: other characters never reach the edit.
class CDigitsEdit : public CEdit {
 public:
  // Leaving out the base call is what drops a character. Only characters pass here, so keys such
  // as the arrows are not filtered.
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override {
    if (nChar >= '0' && nChar <= '9') CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
};

POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
}  // namespace

TEST(DerivedControls, HandlersRunBeforeAndAroundTheControlsOwnBehaviour) {
  CParentWnd parent;
  CClickTree tree;
  tree.Create(WS_VISIBLE, kArea, &parent, kControl);
  HTREEITEM a = tree.InsertItem("a");
  HTREEITEM b = tree.InsertItem("b");
  tree.SelectItem(a);
  RECT r;
  ASSERT_TRUE(tree.GetItemRect(b, &r, TRUE));
  hmi::test::Click(tree, CentreOf(r));
  // The handler ran first with a still selected, and the base call then moved the selection to b.
  EXPECT_EQ(tree.seen, (std::vector<std::string>{"before a", "after b"}));
  ASSERT_TRUE(tree.GetItemRect(a, &r, TRUE));
  hmi::test::Click(tree, CentreOf(r), hmi::test::Button::Right);
  EXPECT_EQ(tree.seen.back(), "right");
  EXPECT_EQ(tree.GetSelectedItem(), b);  // the swallowed press selected nothing

  CDigitsEdit edit;
  edit.Create(WS_VISIBLE, RECT{10, 220, 200, 240}, &parent, kControl + 1);
  edit.SetFocus();
  hmi::test::TypeText(edit, "a1b2");
  // The edit holds "12" at this point; Left puts the caret between the digits, so the "3" typed
  // next gives "132".
  hmi::test::KeyPress(edit, Qt::Key_Left);  // keys without characters keep their default
  hmi::test::TypeText(edit, "3");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "132");
}

namespace {
// A picture in XPM form: 2 wide, 3 high, 2 colors, 1 character per pixel. Then come the colors, a
// red and b blue, and the three rows.
const char* const kTwoByThree[] = {"2 3 2 1", "a c #FF0000", "b c #0000FF", "ab", "ba", "aa"};
// A namespace-scope object, so the picture is registered under 9001 before the test bodies run.
const hmi::gdi::PictureRegistration kTestPicture(9001, kTwoByThree);
}  // namespace

TEST(Static, PictureStyleShowsTheNamedPictureAtItsOwnSize) {
  CParentWnd parent;
  struct Case {
    const char* caption;
    int width;  // 0: no picture
  };
  // The number is accepted with or without "#". An unregistered number and a caption that is no
  // number give no picture, yet creation still succeeds.
  for (const Case& c : {Case{"#9001", 2}, Case{"9001", 2}, Case{"#9002", 0}, Case{"logo", 0}}) {
    CStatic picture;
    ASSERT_TRUE(picture.Create(c.caption, WS_CHILD | WS_VISIBLE | SS_BITMAP, RECT{5, 6, 105, 106}, &parent, kControl));
    const QImage shown = picture.GetBitmap();
    EXPECT_EQ(shown.width(), c.width) << c.caption;
    CString text;
    picture.GetWindowText(text);
    EXPECT_STREQ(text, "") << "the caption names the picture and is not shown";
    if (c.width == 0) continue;
    EXPECT_EQ(shown.height(), 3);
    // The top row is "ab", so the pixel at x 1 is b, blue.
    EXPECT_EQ(shown.pixelColor(1, 0), QColor(0, 0, 255));
    CRect r;
    picture.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates; they must be turned into the parent's before they
    // can match the corner passed to Create.
    parent.ScreenToClient(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(5, 6));
    picture.SetBitmap(QImage());
    EXPECT_TRUE(picture.GetBitmap().isNull());
  }
  // A text static keeps its text.
  CStatic label;
  // The same caption without SS_BITMAP is ordinary text.
  ASSERT_TRUE(label.Create("#9001", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 10}, &parent, kControl + 1));
  CString text;
  label.GetWindowText(text);
  EXPECT_STREQ(text, "#9001");
  EXPECT_TRUE(label.GetBitmap().isNull());
}

// A field where a path is typed holds it as the file dialogs do, as the file
// system spells it, where its text turns letters the code page cannot hold
// into '?'; what is set as a path shows as the user typed it.
TEST(PathText, EditsAndLabelsKeepANameOutsideTheCodePage) {
  CParentWnd parent;
  const QString typed = QString::fromUtf8("/tmp/Caf\xC3\xA9/\xD0\xB0\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2.cmp");
  const CString held = "/tmp/Caf\xC3\xA9/\xD0\xB0\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2.cmp";
  CEdit edit;
  edit.Create(WS_VISIBLE, RECT{10, 10, 200, 30}, &parent, kControl);
  // Set through the Qt widget, as typing would, so the text does not pass through the control's
  // own conversion first.
  qobject_cast<QLineEdit*>(edit.GetQWidget())->setText(typed);
  CString path, text;
  edit.GetWindowPath(path);
  edit.GetWindowText(text);
  EXPECT_EQ(path, held);
  // The accented letter exists in the code page and becomes the single byte E9; the five Cyrillic
  // letters do not, and each becomes one '?'.
  EXPECT_EQ(text, "/tmp/Caf\xE9/?????.cmp");
  // Clears the field so that the check after SetWindowPath cannot pass on the text left from
  // before.
  edit.SetWindowText("");
  edit.SetWindowPath(held);
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit.GetQWidget())->text(), typed);
  CStatic label;
  ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 40, 200, 60}, &parent, kControl + 1));
  label.SetWindowPath(held);
  label.GetWindowPath(path);
  EXPECT_EQ(path, held);
  EXPECT_EQ(qobject_cast<QLabel*>(label.GetQWidget())->text(), typed);
}

// An item with a tab shows its text once: the part before the tab at the
// item's start, the part after it at the tab stop, nothing in between.
TEST(ListBox, ItemsWithTabStopsAreDrawnOnce) {
  CParentWnd parent;
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, kArea, &parent, kControl));
  const int stop = 60;  // dialog units
  list.SetTabStops(1, &stop);
  list.AddString("0\tbytes");
  const int stopPixels = list.TabStopsInPixels().front();
  // Leaves enough room before the stop for the short first part and a visible gap after it.
  ASSERT_GT(stopPixels, 40);
  auto* view = qobject_cast<QListWidget*>(list.GetQWidget());
  ASSERT_NE(view, nullptr);
  const QRect item = view->visualItemRect(view->item(0));
  const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  hmi::test::SaveArtifact(shot, "listbox_tab_stops.png");
  // Columns with ink along the item.
  auto inked = [&](int x) {
    // Expects dark text on a light ground: a gray value below 128 counts as ink. The second bound
    // keeps pixel reads inside the grabbed image.
    for (int y = item.top(); y <= item.bottom() && y < shot.height(); ++y)
      if (qGray(shot.pixel(x, y)) < 128) return true;
    return false;
  };
  int lastOfFirst = -1, firstOfSecond = -1, between = 0;
  for (int x = item.left(); x < std::min(shot.width(), item.left() + stopPixels - 2); ++x) {
    if (!inked(x)) continue;
    // Ink within 2 pixels of the last inked column still belongs to the first part: after 5, a
    // column at 7 extends it, while one at 10 counts as a stray copy.
    if (lastOfFirst < 0 || x - lastOfFirst <= 2) lastOfFirst = x;
    else ++between;
  }
  // Starts 2 pixels before the stop, where the first scan ended, so no column is skipped, and
  // stops at the first ink found. It stays -1 if there is none.
  for (int x = item.left() + stopPixels - 2; x < shot.width() && firstOfSecond < 0; ++x)
    if (inked(x)) firstOfSecond = x;
  EXPECT_GE(lastOfFirst, 0) << "the text before the tab";
  EXPECT_EQ(between, 0) << "no second copy of the text before the tab stop";
  EXPECT_GE(firstOfSecond, 0) << "the text after the tab at its stop";
}
