/*
 * Drives the screen manager's window table directly: an object file is built in memory and passed
 * to Load, and a test that needs more windows opens them by hand. Results are read back through
 * the accessors, the fields of w_stScreenManager and the message queue. Windows form a tree
 * through the parent given to OpenWindow, with -1 for the screen itself, so the tests open a
 * parent before its children. Local bit writes are recorded in a static list that is emptied
 * before each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

class ScreenManagerTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The list is static and outlives each fixture object, so entries of an earlier test would
    // still be in it.
    bits.clear();
    // The lambda captures nothing, so what it appends to must be static. It is installed after the
    // base SetUp, which therefore cannot replace it.
    g_stKernelServices.pfnLocalWriteBit = [](INT bit, INT value) { bits.emplace_back(bit, value); };
  }
  static std::vector<std::pair<INT, INT>> bits;
};

std::vector<std::pair<INT, INT>> ScreenManagerTest::bits;

TEST_F(ScreenManagerTest, InitSetsTheStartingValues) {
  ObjectFileBuilder b = Project();
  b.SetParam8(178, 1);
  b.SetParam16(22, 9);
  Load(b);
  const ScreenManager& m = w_stScreenManager;
  EXPECT_EQ(m.w_dwWindowPatternId, 123456);
  EXPECT_EQ(m.w_dwCommonPage, -1);
  EXPECT_EQ(m.w_dwChangingBaseWindow, -1);
  EXPECT_EQ(m.w_dwPrintingWindow, -1);
  EXPECT_EQ(m.w_dwBaseWindowListener, -1);
  EXPECT_EQ(m.w_wWhiteboardPenColor, 127);
  EXPECT_EQ(m.w_dwScratchWindowCount, 1);
  EXPECT_EQ(m.w_dwDisplayVariant, 3);
  EXPECT_EQ(m.w_bObjectDrawMode, 1);
}

// Numbers that come from outside (PLC data, macros, the object file) give the
// neutral answer and touch nothing outside the tables.
TEST_F(ScreenManagerTest, WindowNumbersOutsideTheTableGiveNeutralAnswers) {
  Load(Project());
  // The table size itself is the first number past the end, the one an off-by-one bounds check
  // would let through.
  for (INT n : {-7, -1, 4000, INT_MAX, INT_MIN, INT(GetWindowTableSize())}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(GetWindowRecord(n), nullptr);
    EXPECT_EQ(GetWindowObject(n, 0), nullptr);
    EXPECT_EQ(GetWindowObjectCount(n), 0);
    EXPECT_FALSE(IsWindowOpen(n));
    EXPECT_TRUE(IsWindowUndefined(n));
    EXPECT_TRUE(IsWindowUnloaded(n));
    EXPECT_EQ(GetWindowPatternId(n), 0);
    EXPECT_EQ(GetWindowParent(n), -1);
    SetWindowKind(n, 3);
    SetWindowOrder(n, 3);
    WindowRequestUp(n);
    MonopolyCountUp(n);
    EXPECT_FALSE(OpenWindow(-1, n, 6));
    // Closing a number that names no window counts as done, while opening or placing one fails.
    EXPECT_TRUE(CloseWindow(0, n, 0));
    EXPECT_FALSE(PlaceWindow(n, 1, 1, kPlaceMove));
    InvalidateArea(n, 0, 0, 10, 10);
    // -1 is left out because the geometry getters take it for the screen, whose width is 320 and
    // not 0.
    if (n != -1) {
      EXPECT_EQ(GetWindowWidth(n), 0);
      EXPECT_EQ(GetWindowX(n), 0);
    }
  }
  // Window -1 is the whole screen.
  EXPECT_EQ(GetWindowX(-1), 0);
  EXPECT_EQ(GetWindowY(-1), 0);
  EXPECT_EQ(GetWindowWidth(-1), 320);
  EXPECT_EQ(GetWindowHeight(-1), 240);
  // Rectangles include their last pixel: 320 x 240 ends at 319, 239.
  EXPECT_EQ(GetWindowClipRect(-1), (KernelRect{0, 0, 319, 239}));
  EXPECT_TRUE(IsWindowOpen(0));
  EXPECT_TRUE(IsWindowOpen(1));
}

TEST_F(ScreenManagerTest, RecordAccessors) {
  ObjectFileBuilder b = Project();
  b.SetParam8(176, 1);
  b.AddWindow(10, 320, 240).Add("SB", StandIn(1, 2, 3, 4, 5));
  b.AddWindow(11, 100, 50).Add("WA", Attributes(20, 30, 1, 16, 7, 3, 9));
  Load(b);
  ASSERT_TRUE(OpenWindow(-1, 10, 5));
  ASSERT_TRUE(OpenWindow(10, 11, 6));
  EXPECT_EQ(GetWindowObjectCount(10), 1);
  EXPECT_EQ(GetObjectRecordType(GetWindowObject(10, 0)), 8);
  EXPECT_EQ(GetWindowObject(10, 1), nullptr);
  EXPECT_EQ(GetObjectRecordType(nullptr), 0);
  // Position plus size less one: 20 + 100 - 1 = 119 and 30 + 50 - 1 = 79.
  EXPECT_EQ(GetWindowScreenRect(11), (KernelRect{20, 30, 119, 79}));
  EXPECT_EQ(GetWindowFullRect(11), (KernelRect{0, 0, 99, 49}));
  // The last three attributes 7, 3, 9 are packed with the first in the lowest byte: 7 + (3 << 8) +
  // (9 << 16).
  EXPECT_EQ(GetWindowBackground(11), 0x090307u);
  EXPECT_EQ(GetWindowPatternId(10), 123456);
  EXPECT_EQ(GetWindowPatternId(11), 123457);
  InvalidateWindowPatternId(11);
  EXPECT_EQ(GetWindowPatternId(11), 123456);
  EXPECT_EQ(DisplayWindowNumber(10), 1);
  SetSystemParameterByte(176, 0);
  EXPECT_EQ(DisplayWindowNumber(10), 10);
  // The walk goes from the first window up through its parents, so 11 reaches 10 but not the other
  // way round.
  EXPECT_TRUE(IsWindowInChain(11, 10));
  EXPECT_FALSE(IsWindowInChain(10, 11));

  // The visible rectangle: the clip moved to the screen and cut by the area.
  SetWindowClipRect(11, {4, 4, 95, 45});
  SetWindowScreenArea(11, {0, 0, 60, 60});
  // The clip moved by (20, 30) is {24, 34, 115, 75}; the area then cuts its right and bottom to
  // 60.
  EXPECT_EQ(GetWindowVisibleRect(11), (KernelRect{24, 34, 60, 60}));

  // Show-window mode 1 reports the screen.
  SetShowWindowMode(1);
  EXPECT_EQ(GetWindowX(11), 0);
  EXPECT_EQ(GetWindowWidth(11), 320);
  SetShowWindowMode(0);
}

TEST_F(ScreenManagerTest, RequestAndWriteCountsWalkTheParentChain) {
  ObjectFileBuilder b = Project();
  b.AddWindow(10, 320, 240);
  b.AddWindow(11, 100, 50);
  b.AddWindow(12, 50, 50);
  Load(b);
  ASSERT_TRUE(OpenWindow(-1, 10, 5));
  ASSERT_TRUE(OpenWindow(10, 11, 6));
  ASSERT_TRUE(OpenWindow(11, 12, 7));
  WindowRequestUp(12);
  // Window 12 passes the request through 11 to 10, two levels up.
  EXPECT_EQ(GetWindowRecord(10)->dwRequestCount, 1);
  WindowRequestDown(12);
  EXPECT_EQ(GetWindowRecord(10)->dwRequestCount, 0);

  WindowWritePendingUp(11);
  // A window whose count is 0 stops the walk down: nothing changes.
  WindowWritePendingDown(12);
  EXPECT_EQ(GetWindowRecord(11)->dwWriteCount, 1);
  EXPECT_EQ(GetWindowRecord(10)->dwWriteCount, 1);

  w_stScreenManager.w_bCountPendingWrites = 1;
  WritePendingBegin(12);
  WritePendingBegin(12);
  EXPECT_EQ(GetPendingWriteCount(), 1);
  // One from the earlier write on window 11 plus one for each of the two begins, while the pending
  // count went only to 1.
  EXPECT_EQ(GetWindowRecord(10)->dwWriteCount, 3);
  WritePendingEnd(12);
  WritePendingEnd(12);
  WritePendingEnd(12);
  EXPECT_EQ(GetPendingWriteCount(), 0);
  EXPECT_EQ(w_stScreenManager.w_dwWriteInProgress, 0);
  // Bit 9053 is written once when the first write begins and once when the last one ends; neither
  // the second begin nor the surplus third end writes it again.
  EXPECT_EQ(bits, (std::vector<std::pair<INT, INT>>{{9053, 1}, {9053, 0}}));
}

TEST_F(ScreenManagerTest, BaseWindowChangeTellsTheListener) {
  Load(Project());
  SetBaseWindow(12);
  // The listener is still -1 from the start values, so there is nobody to tell.
  EXPECT_EQ(GetPendingMessageCount(), 0);
  w_stScreenManager.w_dwBaseWindowListener = 3;
  SetBaseWindow(14);
  ASSERT_EQ(GetPriorityQueueCount(), 1);
  // The message goes to window 3, the listener, and carries the new base window 14 as its last
  // value.
  EXPECT_EQ(PopObjectMessage(), (ObjectMessage{0, 3, 81, 14}));
  EXPECT_EQ(GetBaseWindow(), 14);
}

}  // namespace
