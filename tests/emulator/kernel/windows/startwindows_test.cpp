/*
 * Checks what stands on the screen once the kernel has started an object file. Each test builds a
 * project, runs it through Start, and then looks at the list of open windows, single screen
 * pixels, recorded link calls or raised messages. Most of the layout comes from FullProject, whose
 * windows and objects have distinct colours so that a pixel tells which of them was drawn on top.
 * The other tests cover projects whose windows are missing, too large or special.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/screenmanager.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

class StartWindowsTest : public WindowFixture {
 protected:
  // Task bar, task buttons, fast-select window, message board 12, common
  // window 6 with one object, base window 10 with one object, popup 11.
  static ObjectFileBuilder FullProject() {
    ObjectFileBuilder b = Project();
    // Byte 18 switches windows 2, 3 and 4 on; with 0 they stay in the project but do not open.
    b.SetParam8(18, 1);
    b.SetParam8(43, 50);
    // Word 102 names the message board, here window 12.
    b.SetParam16(102, 12);
    b.AddWindow(2, 200, 20);
    b.AddWindow(3, 40, 20);
    b.AddWindow(4, 100, 60);
    b.AddWindow(6, 320, 240).Add("SB", StandIn(100, 100, 109, 109, 55));
    // The attributes are position, frame style, frame colour and background; the object fills 50
    // to 59 both ways with 77.
    b.AddWindow(10, 320, 240).Add("WA", Attributes(0, 0, 1, 100, 20)).Add("SB", StandIn(50, 50, 59, 59, 77));
    b.AddWindow(11, 100, 80).Add("WA", Attributes(40, 40, 11, 200, 30));
    b.AddWindow(12, 80, 40).Add("WA", Attributes(5, 5, 0, 0, 40));
    return b;
  }
};

TEST_F(StartWindowsTest, StartShowsTheBaseWindowWithItsFrameAndObjects) {
  Start(FullProject());
  ASSERT_EQ(KernelRunning, 1);
  // The base window comes last, behind the system windows and the common window.
  EXPECT_EQ(OpenList(), (std::vector<INT>{2, 3, 4, 12, 6, 10}));
  EXPECT_EQ(GetBaseWindow(), 10);
  EXPECT_EQ(GetSystemWindowCount(), 5);
  EXPECT_TRUE(IsCommonPageEnabled());
  EXPECT_EQ(w_stScreenManager.w_bMessageBoardReady, 1);
  EXPECT_EQ(w_stScreenManager.w_dwScratchWindow, 2000);

  // Frame style 1 in colour 100: four rings, light top and left, dark right
  // and bottom; the background inside; the base and common objects drawn.
  const struct {
    INT x, y;
    BYTE colour;
  } pixels[] = {{0, 0, 100},   {1, 1, 98},    {2, 2, 96},    {3, 3, 94},   {319, 100, 94}, {318, 100, 96},
                {4, 4, 20},    {200, 100, 20}, {55, 55, 77}, {105, 105, 55}, {100, 230, 46}, {210, 230, 46}};
  // From the top left the colour falls by 2 per ring, 100 to 94. On the right edge the order is
  // reversed, so the outermost column 319 has 94 and 318 has 96.
  for (const auto& p : pixels) EXPECT_EQ(Screen(p.x, p.y), p.colour) << p.x << "," << p.y;
  // The four rings take 4 pixels off each side: 319 - 4 = 315 and 239 - 4 = 235.
  EXPECT_EQ(GetWindowClipRect(10), (KernelRect{4, 4, 315, 235}));
  EXPECT_GT(host.screenUpdates, 0);
  EXPECT_FALSE(host.dirtyRects.empty());

  // Reads registered for every window that has them, with the window's pool.
  for (const char* call : {"RegisterWindowReads(4,13)", "RegisterWindowReads(12,6)", "RegisterWindowReads(6,14)",
                           "RegisterWindowReads(10,5)"})
    EXPECT_EQ(link.CountOf(call), 1) << call;
  EXPECT_EQ(link.CountOf("RegisterWindowReads(2,1)"), 0);

  // The hidden message board lies off the screen and is never hit.
  EXPECT_EQ(GetWindowX(12), 10000);
  EXPECT_EQ(GetWindowShowState(12), 2);
  // Window 12's attributes place it at (5, 5), so this point would be in it if it were not moved
  // away.
  EXPECT_EQ(WindowAtPoint(5, 5), 10);
  // Row 230 is also inside the 320 x 240 base window, but window 2 is hit first.
  EXPECT_EQ(WindowAtPoint(100, 230), 2);
}

TEST_F(StartWindowsTest, PopupOpenAndCloseRecomposeFromTheWindowsBelow) {
  Start(FullProject());
  ASSERT_TRUE(OpenPopup(11, 10));
  EXPECT_EQ(OpenList(), (std::vector<INT>{2, 3, 4, 12, 6, 11, 10}));
  // Frame style 11 in colour 200 at (40, 40); background 30 inside.
  EXPECT_EQ(Screen(40, 40), 200);
  EXPECT_EQ(Screen(41, 41), 193);
  // The popup covers 40 to 139 across and 40 to 119 down, so this is its last pixel. The two ring
  // colours swap here: 193 outside, 200 inside.
  EXPECT_EQ(Screen(139, 119), 193);
  EXPECT_EQ(Screen(138, 118), 200);
  // The base window's object has 77 at this point and is now covered; it must come back after the
  // close.
  EXPECT_EQ(Screen(55, 55), 30);
  EXPECT_EQ(Screen(140, 120), 20);

  const int updates = host.screenUpdates;
  ASSERT_TRUE(CloseWindow(0, 11, 0));
  EXPECT_GT(host.screenUpdates, updates);
  EXPECT_EQ(OpenList(), (std::vector<INT>{2, 3, 4, 12, 6, 10}));
  EXPECT_EQ(Screen(40, 40), 20);
  EXPECT_EQ(Screen(55, 55), 77);
  EXPECT_EQ(Screen(105, 105), 55);
  EXPECT_EQ(GetWindowOrder(10), 0);
}

TEST_F(StartWindowsTest, WithoutTheTaskBarOnlyTheBaseAndCommonWindowsOpen) {
  ObjectFileBuilder b = FullProject();
  b.SetParam8(18, 0);
  Start(b);
  EXPECT_EQ(OpenList(), (std::vector<INT>{12, 6, 10}));
  // With window 4 not opened there is no fast-select window, which reads as 0.
  EXPECT_EQ(GetFastSelectWindow(), 0);
}

TEST_F(StartWindowsTest, MessageBoardNumbersBelowTenOrUndefinedBecomeNone) {
  // 3 is below ten; 20 is high enough but the project has no such window.
  for (WORD board : {3, 20}) {
    ObjectFileBuilder b = Project();
    b.SetParam16(102, board);
    b.AddWindow(10, 320, 240);
    Start(b);
    // The parameter itself is overwritten with 0, so later readers see no board either.
    EXPECT_EQ(SystemParameterWord(102), 0) << board;
    EXPECT_EQ(OpenList(), (std::vector<INT>{10})) << board;
    // Each pass starts the kernel anew and needs a fresh fixture. The last SetUp is matched by the
    // TearDown that the test framework runs.
    TearDown();
    SetUp();
  }
}

TEST_F(StartWindowsTest, AMessageBoardThatDoesNotOpenGivesItsPopupSlotBack) {
  ObjectFileBuilder b = Project();
  b.SetParam16(102, 12);
  b.AddWindow(10, 320, 240);
  // More objects than the table a pop-up pool holds for one window.
  auto& board = b.AddWindow(12, 80, 40);
  for (INT i = 0; i < 45000; ++i) board.Add("SB", StandIn(0, 0, 1, 1, 9));
  Start(b);
  ASSERT_EQ(KernelRunning, 1);
  EXPECT_EQ(w_stScreenManager.w_bMessageBoardReady, 0);
  EXPECT_EQ(OpenList(), (std::vector<INT>{10}));
  INT slots = 0;
  while (AllocWindowPoolSlot() != 0) ++slots;
  // Slots are taken until none is left. One still held by the board would make this 5.
  EXPECT_EQ(slots, 6);
}

TEST_F(StartWindowsTest, MissingBaseWindowRaisesTheStopMessage) {
  ObjectFileBuilder b = Project();
  b.AddWindow(11, 100, 100);
  Start(b);
  // Window 11 alone does not help: the project's base window is 10, and no other window takes its
  // place.
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10004, 10101}}));
  EXPECT_TRUE(OpenList().empty());
  EXPECT_EQ(KernelRunning, 1);
}

TEST_F(StartWindowsTest, WindowsZeroAndOneLoadWithoutBeingListed) {
  ObjectFileBuilder b = Project();
  b.AddWindow(0, 0, 0).Add("SB", StandIn(0, 0, 1, 1, 9));
  b.AddWindow(1, 0, 0).Add("SB", StandIn(0, 0, 1, 1, 9));
  b.AddWindow(10, 320, 240);
  Start(b);
  EXPECT_EQ(OpenList(), (std::vector<INT>{10}));
  EXPECT_TRUE(IsWindowOpen(0));
  EXPECT_EQ(GetWindowKind(0), WK_WINDOW_ZERO);
  EXPECT_EQ(GetWindowKind(1), WK_WINDOW_ONE);
  // Window 0's objects get the load and the init pass, window 1's only the load.
  const std::vector<ObjectCall> expected = {{0, 0, OE_WINDOW_LOAD}, {0, 0, OE_WINDOW_INIT}, {1, 0, OE_WINDOW_LOAD}};
  // Only the first three calls are compared, which also fixes that windows 0 and 1 are loaded
  // before any other window's objects are called.
  EXPECT_EQ(std::vector<ObjectCall>(calls.begin(), calls.begin() + 3), expected);
}

}  // namespace
