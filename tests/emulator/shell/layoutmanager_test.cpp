// The layout of a resizable window's rows and columns, on a window of plain
// rectangles.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "emulator/shell/layoutmanager.h"

namespace {

// A window with controls of given sizes; moves are recorded.
class FakeHost : public LayoutHost {
 public:
  // Size by control id. An id missing here has no control, and ControlSize throws for it through
  // at(), so layout code must ask HasControl first.
  std::map<int, SIZE> controls;
  // The last rectangle given to each control. An id that is absent was never moved; test that with
  // count() or at(), because operator[] would insert an empty rectangle.
  std::map<int, RECT> moved;
  RECT window{100, 50, 500, 350};
  int frameWidth = 8, frameHeight = 30;
  bool dialog = true, visible = true;
  // redrawOff counts only the calls that switch redrawing off, and windowMoves counts every
  // MoveWindowTo, even one to the same place.
  int redrawOff = 0, invalidated = 0, windowMoves = 0;
  std::map<std::string, int> profile;

  bool HasControl(int nID) const override { return controls.count(nID) != 0; }
  SIZE ControlSize(int nID) const override { return controls.at(nID); }
  // The new size is stored as well, so a second layout sees the control as the first one left it.
  void MoveControl(int nID, const RECT& r) override {
    moved[nID] = r;
    controls[nID] = SIZE{r.right - r.left, r.bottom - r.top};
  }
  bool Exists() const override { return true; }
  bool IsDialog() const override { return dialog; }
  bool IsVisible() const override { return visible; }
  RECT WindowRect() const override { return window; }
  // The client area starts at 0,0 and is the window less the frame: the default 400 by 300 window
  // gives 392 by 270.
  RECT ClientRect() const override {
    return RECT{0, 0, window.right - window.left - frameWidth, window.bottom - window.top - frameHeight};
  }
  void MoveWindowTo(const RECT& r) override {
    window = r;
    ++windowMoves;
  }
  void SetRedraw(bool redraw) override { redrawOff += redraw ? 0 : 1; }
  void InvalidateAll() override { ++invalidated; }
  // Section and key are joined by a slash, so tests can fill or read an entry as "Mon/PosX".
  int ReadProfileInt(LPCTSTR section, LPCTSTR key, int nDefault) override {
    auto it = profile.find(std::string(section) + "/" + key);
    return it == profile.end() ? nDefault : it->second;
  }
  void WriteProfileInt(LPCTSTR section, LPCTSTR key, int nValue) override {
    profile[std::string(section) + "/" + key] = nValue;
  }
};

// Lays the root out in the whole rectangle it is given.
class TreeManager : public CLayoutManager {
 public:
  using CLayoutManager::CLayoutManager;
  // The rectangle is used as it comes, with no border taken off here. Without a root, or with an
  // empty rectangle, nothing is moved.
  void DoLayout(const RECT& r) override {
    if (Root() && r.right > r.left && r.bottom > r.top) Root()->Layout(r);
  }
};

LONG Width(const RECT& r) { return r.right - r.left; }

class LayoutTest : public ::testing::Test {
 protected:
  // The host must be declared before the manager, which is built with its address; members are
  // destroyed in reverse order, so the host also outlives it.
  FakeHost host;
  TreeManager manager{&host};
  // Direction 0 lays children side by side and direction 1 stacks them. Each group is built with
  // the fixture's manager, through which it belongs to the same host.
  std::unique_ptr<CLayoutGroup> Row(int spacing = 5, int margin = 0) {
    return std::make_unique<CLayoutGroup>(&manager, 0, spacing, margin);
  }
  std::unique_ptr<CLayoutGroup> Column(int spacing = 5, int margin = 0) {
    return std::make_unique<CLayoutGroup>(&manager, 1, spacing, margin);
  }
};

// Each case gives the room, the spacing and the children, then the widths wanted. In the first,
// 400 less 5 of spacing less the fixed 80 leaves 315 for the list. In the fourth, 25 per cent of
// 400 is 100, raised to its minimum of 120, so the flexible child gets 280. In the last, 90 and 30
// are handed out although the room is only 100.
TEST_F(LayoutTest, RowsShareTheFreeWidthByFixedPercentageAndFlexibleSizes) {
  struct Child {
    UINT flags;
    int width, minWidth;
  };
  struct Case {
    const char* what;
    int spacing, room;
    std::vector<Child> children;
    std::vector<LONG> widths;
  };
  const Case cases[] = {
      {"fixed button and flexible list", 5, 400, {{kLayoutFixedWidth, 80, 0}, {0, 0, 5}}, {80, 315}},
      {"odd free space: the last takes the rest", 0, 101, {{0, 0, 5}, {0, 0, 5}}, {50, 51}},
      {"three flexible, remainder to the last", 0, 100, {{0, 0, 5}, {0, 0, 5}, {0, 0, 5}}, {33, 33, 34}},
      {"percentage raised to its minimum from the space left",
       0,
       400,
       {{kLayoutPercentWidth, 25, 120}, {0, 0, 5}},
       {120, 280}},
      {"percentages within their room", 0, 400, {{kLayoutPercentWidth, 50, 5}, {kLayoutPercentWidth, 25, 5}, {0, 0, 5}},
       {200, 100, 100}},
      {"flexible child below its minimum gets it", 0, 100, {{kLayoutFixedWidth, 90, 0}, {0, 0, 30}}, {90, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.controls.clear();
    host.moved.clear();
    auto row = Row(c.spacing);
    for (size_t i = 0; i < c.children.size(); ++i) {
      // A flexible child has no width of its own in the table, so its control starts 10 wide,
      // which differs from every width wanted.
      host.controls[int(i) + 1] = SIZE{c.children[i].width ? c.children[i].width : 10, 20};
      row->AddControl(int(i) + 1, c.children[i].flags, c.children[i].width, 20, c.children[i].minWidth, 20);
    }
    // The row starts at 10 rather than 0, so a layout that ignored the left edge of its rectangle
    // would fail.
    row->Layout(RECT{10, 0, 10 + c.room, 40});
    LONG x = 10;
    for (size_t i = 0; i < c.widths.size(); ++i) {
      const RECT& r = host.moved.at(int(i) + 1);
      EXPECT_EQ(Width(r), c.widths[i]) << "child " << i;
      EXPECT_EQ(r.left, x) << "child " << i;
      // The next child must start one spacing after this one ends: in the first case the lefts are
      // 10 and 10 + 80 + 5 = 95.
      x = r.right + c.spacing;
    }
  }
}

// Along the row sizes add up with the spacing, 50 + 5 + 50 = 105; across it the largest child
// counts, 30. A maximum of -1 means unbounded, and one flexible child is enough to make the row's
// width so.
TEST_F(LayoutTest, GroupMinimaAndMaximaAlongAndAcrossItsDirection) {
  host.controls = {{1, {50, 20}}, {2, {50, 30}}, {3, {10, 10}}};
  auto row = Row();
  row->AddControl(1, kLayoutFixedWidth | kLayoutFixedHeight, 50, 20, -1, -1);
  row->AddControl(2, kLayoutFixedWidth | kLayoutFixedHeight, 50, 30, -1, -1);
  EXPECT_EQ(row->GetMinWidth(), 105);
  EXPECT_EQ(row->GetMaxWidth(), 105);
  EXPECT_EQ(row->GetMinHeight(), 30);
  EXPECT_EQ(row->GetMaxHeight(), 30);
  row->AddControl(3, kLayoutFixedHeight, 0, 0, 40, -1);
  // 105 + 5 + the new child's minimum of 40.
  EXPECT_EQ(row->GetMinWidth(), 150);
  EXPECT_EQ(row->GetMaxWidth(), -1);

  auto column = Column(5, 2);
  EXPECT_EQ(column->GetMaxHeight(), -1) << "an empty group is unbounded";
  // The column takes over the row here, so the pointer is empty afterwards and the row must not be
  // used through it again.
  EXPECT_TRUE(column->AddGroup(std::move(row), kLayoutFixedHeight, 0));
  // The 4 is the column's margin of 2 at the top and at the bottom.
  EXPECT_EQ(column->GetMinHeight(), 30 + 4) << "a fixed-height row takes its own minimum";
  EXPECT_FALSE(column->AddGroup(Column(), 0, 0)) << "rows and columns alternate";
  EXPECT_EQ(column->ChildCount(), 1u);
}

// The sizes passed are 0 and the minima -1, so the 40 by 10 comes from the controls themselves. In
// a cell 101 wide, right alignment starts at 101 - 40 = 61, and both alignment flags together
// centre the control at 61 / 2 = 30, rounded down. The fourth control starts at 30 because three
// rows of 10 lie above it.
TEST_F(LayoutTest, FixedControlsKeepTheirWidthAlignedInTheirCell) {
  host.controls = {{1, {40, 10}}, {2, {40, 10}}, {3, {40, 10}}, {4, {40, 10}}};
  auto column = Column(0);
  column->AddControl(1, kLayoutFixedWidth | kLayoutFixedHeight, 0, 0, -1, -1);
  column->AddControl(2, kLayoutFixedWidth | kLayoutFixedHeight | kLayoutAlignRight, 0, 0, -1, -1);
  column->AddControl(3, kLayoutFixedWidth | kLayoutFixedHeight | kLayoutAlignLeft | kLayoutAlignRight, 0, 0, -1, -1);
  column->AddControl(4, kLayoutFixedWidth | kLayoutFixedHeight | kLayoutFillWidth, 0, 0, -1, -1);
  column->Layout(RECT{0, 0, 101, 200});
  EXPECT_EQ(host.moved[1].left, 0);
  EXPECT_EQ(host.moved[2].left, 61);
  EXPECT_EQ(host.moved[3].left, 30);
  EXPECT_EQ(Width(host.moved[3]), 40);
  EXPECT_EQ(Width(host.moved[4]), 101);
  EXPECT_EQ(host.moved[4].top, 30);
}

// Control 1 does not exist in the host, yet its 60 is kept free and control 2 starts at 60.
TEST_F(LayoutTest, AnIdWithoutAControlReservesItsSizeAndMovesNothing) {
  host.controls = {{2, {10, 10}}};
  auto row = Row(0);
  row->AddControl(1, kLayoutFixedWidth, 60, 20, 0, 0);
  row->AddControl(2, 0, 0, 0, 5, 5);
  row->Layout(RECT{0, 0, 100, 20});
  EXPECT_EQ(host.moved.count(1), 0u);
  EXPECT_EQ(host.moved[2].left, 60);
}

// The minima 50, 80 and 60 add up to 190 in a room of 100, so no shrinking can make them fit. Each
// child must end at its minimum and run past the right edge.
TEST_F(LayoutTest, LessRoomThanTheMinimaEndsTheShrinkingPasses) {
  host.controls = {{1, {10, 10}}, {2, {10, 10}}, {3, {10, 10}}};
  auto row = Row(0);
  row->AddControl(1, kLayoutPercentWidth, 50, 10, 50, 5);
  row->AddControl(2, kLayoutPercentWidth, 50, 10, 80, 5);
  row->AddControl(3, 0, 0, 10, 60, 5);
  row->Layout(RECT{0, 0, 100, 10});  // would loop for ever without the guard
  EXPECT_EQ(Width(host.moved[1]), 50);
  EXPECT_EQ(Width(host.moved[2]), 80);
  EXPECT_EQ(Width(host.moved[3]), 60);
}

TEST_F(LayoutTest, RelayoutKeepsTheWindowWithinTheTreeSizes) {
  host.controls = {{1, {80, 20}}, {2, {10, 10}}};
  auto column = Column();
  auto row = Row();
  row->AddControl(1, kLayoutFixedWidth | kLayoutFixedHeight, 0, 0, -1, -1);
  row->AddControl(2, kLayoutFixedHeight, 0, 0, 100, -1);
  column->AddGroup(std::move(row), kLayoutFixedHeight, 0);
  // The manager takes over the whole tree, and the borders set next lie around it on all four
  // sides.
  manager.SetRoot(std::move(column));
  manager.m_horzBorder = manager.m_vertBorder = 5;

  LayoutTrackSizes track = manager.TrackSizes();
  // Frame 8, then the tree's 80 + 5 + 100 = 185, then a border of 5 on each side: 203 in all.
  EXPECT_EQ(track.minWidth, 8 + 185 + 10);
  EXPECT_EQ(track.minHeight, 30 + 20 + 10);
  EXPECT_EQ(track.maxWidth, -1);
  // Both controls have a fixed height, so the least and the greatest window height are the same
  // 60.
  EXPECT_EQ(track.maxHeight, 30 + 20 + 10);

  host.window = RECT{100, 50, 150, 400};  // too narrow and too high
  manager.Relayout();
  EXPECT_EQ(host.window.left, 100);
  EXPECT_EQ(host.window.top, 50);
  EXPECT_EQ(Width(host.window), 203);
  EXPECT_EQ(host.window.bottom - host.window.top, 60);
  EXPECT_EQ(host.moved[1].left, 5);
  EXPECT_EQ(host.moved[1].top, 5);
  // The client width is 203 - 8 = 195; less the borders, control 1 and the spacing, 100 is left.
  EXPECT_EQ(Width(host.moved[2]), 100);
  EXPECT_EQ(host.redrawOff, 1);
  EXPECT_EQ(host.invalidated, 1);

  host.window = RECT{100, 50, 600, 60};
  manager.Relayout();
  // Above the minimum the window keeps its width of 500, and the flexible control takes all the
  // spare room, 397.
  EXPECT_EQ(Width(host.moved[2]), 500 - 8 - 10 - 85);
}

// The profile holds the left and top edges with a width and a height, not the right and bottom
// edges: 230 - 30 is stored as SizeY 200, and loading rebuilds the right edge as 20 + 300 = 320.
TEST_F(LayoutTest, PlacementGoesToTheProfileAndBack) {
  host.window = RECT{20, 30, 320, 230};
  manager.SavePlacement("Mon");
  EXPECT_EQ(host.profile["Mon/PosX"], 20);
  EXPECT_EQ(host.profile["Mon/SizeY"], 200);
  host.window = RECT{-500, -500, -400, -450};
  manager.SavePlacement("Off");
  EXPECT_TRUE(host.profile.count("Off/PosX") == 0) << "a window off the screen's corner is not kept";
  host.window = RECT{0, 0, 10, 10};
  manager.LoadPlacement("Mon");
  EXPECT_EQ(host.window.left, 20);
  EXPECT_EQ(host.window.right, 320);
  manager.LoadPlacement("None");
  EXPECT_EQ(host.window.right, 320) << "missing keys keep the current values";
}

// Every stored value is an int, so a sum such as 2147483000 + 1000 would pass the int limit of
// 2147483647. Such placements must be refused as a whole.
TEST_F(LayoutTest, AStoredPlacementNoDesktopHoldsLeavesTheWindowWhereItIs) {
  struct Case {
    const char* what;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"the right edge beyond the int range", 2147483000, 10, 1000, 200},
      {"the bottom edge beyond the int range", 10, 2147483000, 300, 1000},
      {"a negative width", 10, 10, -300, 200},
      {"no height", 10, 10, 300, 0},
      {"a width no desktop holds", 10, 10, 2000000000, 200},
      {"a place far off every desktop", -2000000000, 10, 300, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.profile = {{"Mon/PosX", c.x}, {"Mon/PosY", c.y}, {"Mon/SizeX", c.w}, {"Mon/SizeY", c.h}};
    host.window = RECT{20, 30, 320, 230};
    host.windowMoves = 0;
    manager.LoadPlacement("Mon");
    // Counting the moves shows that the window is not touched at all, not even moved to the place
    // it already has.
    EXPECT_EQ(host.windowMoves, 0);
    EXPECT_EQ(host.window.right, 320);
  }
  // These values must still be accepted: a slightly negative left edge, a width of 32767 and a
  // height of 1. The right edge becomes -100 + 32767 = 32667.
  host.profile = {{"Mon/PosX", -100}, {"Mon/PosY", 0}, {"Mon/SizeX", 32767}, {"Mon/SizeY", 1}};
  manager.LoadPlacement("Mon");
  EXPECT_EQ(host.window.left, -100);
  EXPECT_EQ(host.window.right, 32667);
}

}  // namespace
