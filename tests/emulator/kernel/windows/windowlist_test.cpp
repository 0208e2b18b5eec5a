#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

class WindowListTest : public WindowFixture {
 protected:
  // Windows 2 to 4, common window 6, base 10, popups 11 to 19 (19 coherent).
  void SetUp() override {
    WindowFixture::SetUp();
    ObjectFileBuilder b = Project();
    for (WORD n : {2, 3, 4, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18}) b.AddWindow(n, 20, 20);
    b.AddWindow(19, 20, 20).Add("WA", Attributes(0, 0, 0, 0, 0, 0, 0, 0x08));
    Load(b);
  }

  struct Step {
    INT nWindow;
    INT nKind;
    INT nParent;
    INT nShowState = 0;
  };

  // Opens each window without a buffer and adds it to the list.
  static void Add(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      ASSERT_TRUE(OpenWindow(s.nParent, s.nWindow, 1)) << s.nWindow;
      SetWindowKind(s.nWindow, s.nKind);
      SetWindowShowState(s.nWindow, s.nShowState);
      ASSERT_TRUE(AddOpenWindow(s.nWindow, 1, 0)) << s.nWindow;
    }
  }

  static std::vector<INT> Orders() {
    std::vector<INT> orders;
    for (INT n : OpenList()) orders.push_back(GetWindowOrder(n));
    return orders;
  }
};

TEST_F(WindowListTest, InsertionAndRestackOrder) {
  const struct Case {
    const char* what;
    BYTE topMost;   // system parameter +80
    std::vector<Step> steps;
    std::vector<INT> list;
  } cases[] = {
      {"popup goes just above the base, below system windows", 0,
       {{4, 5, -1}, {2, 4, -1}, {10, 1, -1}, {11, 2, 10}}, {4, 2, 11, 10}},
      {"a child goes above its parent's family", 0,
       {{10, 1, -1}, {11, 2, 10}, {12, 2, 11}, {13, 2, 10}}, {13, 12, 11, 10}},
      {"a coherent child stays just above its parent", 0,
       {{10, 1, -1}, {11, 2, 10}, {12, 2, 10}, {19, 2, 11}}, {12, 19, 11, 10}},
      {"a hidden message board stays above the popups", 0,
       {{10, 1, -1}, {18, 2, -1, 2}, {11, 2, 10}}, {18, 11, 10}},
      {"an ordinary popup goes above a common popup", 0,
       {{6, 8, -1}, {10, 1, -1}, {11, 9, 6}, {12, 2, 10}}, {6, 12, 11, 10}},
      {"top-most popups with byte +80 set", 1,
       {{10, 1, -1}, {11, 10, 10}, {12, 2, 10}, {13, 10, 10}}, {13, 12, 11, 10}},
      {"into an empty list", 0, {{10, 1, -1}}, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenManagerInit();
    SetBaseWindow(10);
    SetCommonPage(6);
    SetSystemParameterByte(80, c.topMost);
    Add(c.steps);
    EXPECT_EQ(OpenList(), c.list);
    // Orders count from the bottom.
    std::vector<INT> expected;
    for (INT i = INT(c.list.size()) - 1; i >= 0; --i) expected.push_back(i);
    EXPECT_EQ(Orders(), expected);
  }
}

TEST_F(WindowListTest, MoveToOrderAndRaise) {
  SetBaseWindow(10);
  Add({{2, 4, -1}, {10, 1, -1}, {11, 2, 10}, {13, 2, 11}, {12, 2, 10}});
  SystemWindowCountUp();  // the task bar
  ASSERT_EQ(OpenList(), (std::vector<INT>{2, 12, 13, 11, 10}));

  // A popup rises with its child above it, below the system window.
  EXPECT_EQ(RaiseWindow(11, 1, 1, 0, 0), 2);
  EXPECT_EQ(OpenList(), (std::vector<INT>{2, 13, 11, 12, 10}));
  // The bottom window and windows in the system band do not move.
  EXPECT_EQ(RaiseWindow(10, 1, 1, 0, 0), 0);
  EXPECT_EQ(RaiseWindow(2, 1, 1, 0, 0), 0);
  // Raising a child raises its parent's family instead.
  EXPECT_EQ(RaiseWindow(13, 1, 1, 0, 0), 0);

  EXPECT_TRUE(MoveWindowToOrder(12, 3));
  EXPECT_EQ(OpenList(), (std::vector<INT>{2, 12, 13, 11, 10}));
  EXPECT_TRUE(MoveWindowToOrder(10, 4));
  EXPECT_EQ(OpenList(), (std::vector<INT>{10, 2, 12, 13, 11}));
  EXPECT_FALSE(MoveWindowToOrder(10, 5));
  EXPECT_FALSE(MoveWindowToOrder(14, 1));
  EXPECT_EQ(OpenWindowNodeAt(0)->nWindow, 11);
  EXPECT_EQ(OpenWindowNodeAt(4)->nWindow, 10);
  EXPECT_EQ(OpenWindowNodeAt(5), nullptr);
}

TEST_F(WindowListTest, InsertTakesTheOldWindowsPlace) {
  Add({{4, 5, -1}, {10, 1, -1}});
  ASSERT_TRUE(OpenWindow(-1, 14, 1));
  EXPECT_TRUE(InsertOpenWindow(4, 14, 1));
  EXPECT_EQ(OpenList(), (std::vector<INT>{14, 10}));
  EXPECT_FALSE(InsertOpenWindow(4, 15, 1));
}

// The fast-select and common changes empty the replaced window's pool before
// the new window's node is taken from it: the new node then lies where the
// old one did, at the top, in the middle or at the bottom of the list.
TEST_F(WindowListTest, InsertTakesThePlaceOfANodeInThePoolJustEmptied) {
  constexpr INT kPool = POOL_BASE_WINDOW;
  const struct Case {
    std::vector<Step> steps;
    INT old;
    std::vector<INT> list;
  } cases[] = {
      {{{4, 5, -1}, {2, 4, -1}, {10, 1, -1}, {11, 2, 10}}, 4, {14, 2, 11, 10}},
      {{{4, 5, -1}, {2, 4, -1}, {10, 1, -1}, {11, 2, 10}}, 2, {4, 14, 11, 10}},
      {{{4, 5, -1}, {2, 4, -1}, {10, 1, -1}}, 10, {4, 2, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    ScreenManagerInit();
    SetBaseWindow(10);
    for (const Step& s : c.steps) {
      ASSERT_TRUE(OpenWindow(s.nParent, s.nWindow, 1));
      SetWindowKind(s.nWindow, s.nKind);
      if (s.nWindow == c.old) PoolReset(kPool);   // its node first in the pool
      ASSERT_TRUE(AddOpenWindow(s.nWindow, s.nWindow == c.old ? kPool : 1, 0));
    }
    const INT order = GetWindowOrder(c.old);
    ASSERT_TRUE(OpenWindow(-1, 14, 1));
    PoolReset(kPool);
    ASSERT_TRUE(InsertOpenWindow(c.old, 14, kPool));
    EXPECT_EQ(OpenList(), c.list);
    EXPECT_EQ(GetWindowOrder(14), order);
    // Walked from the bottom up, the list holds the same nodes.
    std::vector<INT> up;
    const OpenWindowNode* node = FindOpenWindowNode(c.list.back());
    for (; node; node = node->pPrevious) up.insert(up.begin(), node->nWindow);
    EXPECT_EQ(up, c.list);
  }
}

TEST_F(WindowListTest, ChildListKeepsSixAndASeventhOpensOutsideIt) {
  SetBaseWindow(10);
  Add({{10, 1, -1}, {11, 2, 10}, {12, 2, 10}, {13, 2, 10}, {14, 2, 10}, {15, 2, 10}, {16, 2, 10}, {17, 2, 10}});
  const WindowRecord* base = GetWindowRecord(10);
  EXPECT_EQ(base->dwChildCount, 6);
  EXPECT_TRUE(IsWindowOpen(17));
  EXPECT_EQ(GetWindowParent(17), 10);
  std::vector<INT> children;
  for (const ChildWindowNode* c = base->pFirstChild; c; c = c->pNext) children.push_back(c->nWindow);
  EXPECT_EQ(children, (std::vector<INT>{16, 15, 14, 13, 12, 11}));

  // Closing one frees its slot for the next child; coherent ones go last.
  ASSERT_TRUE(CloseWindow(0, 13, 0));
  EXPECT_EQ(base->dwChildCount, 5);
  Add({{19, 2, 10}});
  EXPECT_EQ(base->pLastChild->nWindow, 19);
  EXPECT_EQ(base->dwChildCount, 6);
}

TEST_F(WindowListTest, CloseRenumbersAndToleratesWindowsNotOpen) {
  Add({{10, 1, -1}, {11, 2, 10}, {12, 2, 10}});
  ASSERT_TRUE(CloseWindow(0, 11, 0));
  EXPECT_EQ(OpenList(), (std::vector<INT>{12, 10}));
  EXPECT_EQ(Orders(), (std::vector<INT>{1, 0}));
  EXPECT_EQ(GetScreenWindowNumber(), 2);
  EXPECT_TRUE(CloseWindow(0, 11, 0));
  EXPECT_TRUE(CloseWindow(0, 14, 0));
  EXPECT_EQ(OpenList(), (std::vector<INT>{12, 10}));
  // Keeping the window in the list stops after the close events.
  EXPECT_FALSE(CloseWindow(0, 12, 1));
  EXPECT_EQ(OpenList(), (std::vector<INT>{12, 10}));
}

}  // namespace
