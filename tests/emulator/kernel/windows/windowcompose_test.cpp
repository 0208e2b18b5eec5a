#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/screenmanager.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

class ComposeTest : public WindowFixture {
 protected:
  // Base window 10 (100 x 100, background 20) with two overlapping objects,
  // common window 6 with one object, popup 11 (40 x 30, background 60).
  static ObjectFileBuilder Layout(BYTE commonAbove = 0) {
    ObjectFileBuilder b = Project();
    b.SetParam8(79, commonAbove);
    b.AddWindow(6, 320, 240).Add("SB", StandIn(20, 20, 39, 39, 55));
    b.AddWindow(10, 100, 100)
        .Add("WA", Attributes(0, 0, 0, 0, 20))
        .Add("SB", StandIn(10, 10, 29, 29, 77))
        .Add("SB", StandIn(25, 25, 49, 49, 88));
    b.AddWindow(11, 40, 30).Add("WA", Attributes(60, 60, 0, 0, 60));
    return b;
  }

  static void Paint(INT n, INT x, INT y, BYTE colour) {
    INT width = 0;
    GetWindowPixels(n, &width)[y * width + x] = colour;
  }
};

TEST_F(ComposeTest, DirtyAreasComeFromTheTopmostWindowOrTheScreenColour) {
  Start(Layout());
  ASSERT_TRUE(OpenPopup(11, 10));
  ASSERT_EQ(Screen(70, 70), 60);

  // A change under the popup copies nothing; one beside it shows.
  Paint(10, 70, 70, 5);
  Paint(10, 50, 90, 5);
  InvalidateArea(10, 50, 50, 99, 99);
  EXPECT_EQ(Screen(70, 70), 60);
  EXPECT_EQ(Screen(50, 90), 5);

  // No window lies there: screen colour.
  *ScreenPixelAddress(200, 200) = 9;
  AddDirtyRect(-1, {190, 190, 210, 210});
  RefreshScreen();
  EXPECT_EQ(Screen(200, 200), 128);

  // Half off the screen is clamped; wholly off copies nothing.
  ASSERT_TRUE(PlaceWindow(11, 300, 220, kPlaceMove));
  InvalidateWindow(11);
  RefreshScreen();
  EXPECT_EQ(Screen(319, 239), 60);
  EXPECT_EQ(Screen(299, 239), 128);
  AddDirtyRect(11, {400, 400, 500, 500});
  AddDirtyRect(11, {-50, -50, -1, -1});
  RefreshScreen();
  EXPECT_EQ(w_stScreenManager.w_wDirtyRectangleNumber, 0);
}

TEST_F(ComposeTest, InvalidateAreaOutsideTheClipMarksNothing) {
  Start(Layout());
  const size_t rects = host.dirtyRects.size();
  const int updates = host.screenUpdates;
  InvalidateArea(10, 120, 0, 130, 10);
  EXPECT_EQ(host.dirtyRects.size(), rects);
  EXPECT_EQ(host.screenUpdates, updates);
  InvalidateArea(10, 90, 90, 130, 130);
  ASSERT_EQ(host.dirtyRects.size(), rects + 1);
  // The shell gets exclusive right and bottom edges.
  EXPECT_EQ(host.dirtyRects.back(), (KernelRect{90, 90, 100, 100}));
}

TEST_F(ComposeTest, AFullDirtyPoolComposesInsteadOfHalting) {
  Start(Layout());
  Paint(10, 5, 5, 3);
  for (INT i = 0; i < 2000; ++i) AddDirtyRect(10, {i % 100, 0, i % 100, 9});
  RefreshScreen();
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(KernelHalted, 0);
  EXPECT_EQ(Screen(5, 5), 3);

  // Composition itself running out of room merges what is left into one area.
  ASSERT_TRUE(OpenPopup(11, 10));
  Paint(10, 95, 95, 4);
  for (INT i = 0; i < 240; ++i) QueueDirtyRect(10, {0, 0, 99, 99});
  ComposeDirtyRects(0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(Screen(95, 95), 4);
  EXPECT_EQ(Screen(70, 70), 60);
}

TEST_F(ComposeTest, RedrawHonoursTheCommonOverlayOrder) {
  for (BYTE above : {0, 1}) {
    SCOPED_TRACE(int(above));
    Start(Layout(above));
    RedrawWindowArea(10, 0, 0, 99, 99);
    InvalidateWindow(10);
    RefreshScreen();
    EXPECT_EQ(Screen(15, 15), 77);
    EXPECT_EQ(Screen(22, 22), above ? 55 : 77);
    EXPECT_EQ(Screen(35, 35), above ? 55 : 88);
    EXPECT_EQ(Screen(45, 45), 88);

    // Erasing the first object redraws what lies over its area without it.
    EraseObject(10, 0);
    InvalidateWindow(10);
    RefreshScreen();
    EXPECT_EQ(Screen(15, 15), 20);
    EXPECT_EQ(Screen(22, 22), 55);
    EXPECT_EQ(Screen(27, 27), above ? 55 : 88);
    TearDown();
    SetUp();
  }
}

TEST_F(ComposeTest, HitWalkOffersOverlappingObjectsFromTheTop) {
  Start(Layout());
  EXPECT_EQ(WindowAtPoint(30, 30), 10);
  EXPECT_EQ(WindowAtPoint(-1, 30), -1);
  EXPECT_EQ(WindowAtPoint(150, 30), -1);
  StartWindowHitWalk(10);
  INT index = 0;
  INT window = 0;
  EXPECT_EQ(HitTestWindow(10, 27, 27, &index, &window), GetWindowObject(10, 1));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(HitTestWindow(10, 27, 27, &index, &window), GetWindowObject(10, 0));
  EXPECT_EQ(index, 0);
  // The common window's objects lie below the base window's.
  EXPECT_EQ(HitTestWindow(10, 27, 27, &index, &window), GetWindowObject(6, 0));
  EXPECT_EQ(window, 6);
  EXPECT_EQ(HitTestWindow(10, 27, 27, &index, &window), nullptr);
  EXPECT_EQ(index, -1);
  EndWindowHitWalk(10);
  EXPECT_EQ(HitTestWindow(10, 27, 27, &index, &window), nullptr);
}

TEST_F(ComposeTest, OutlineSaveAndRestoreStayInsideTheWindow) {
  Start(Layout());
  ASSERT_TRUE(OpenPopup(11, 10));
  std::vector<BYTE> buffer(2 * (320 + 240) + 4 + 16, 0xEE);
  SaveRectOutline(11, 50, 40, -10, 5, buffer.data());
  // Corners ordered and clipped to (0, 5)-(39, 29): 2 x 40 + 2 x 25 pixels.
  EXPECT_EQ(buffer[129], 60);
  EXPECT_EQ(buffer[130], 0xEE);
  for (INT x = 0; x < 40; ++x) Paint(11, x, 5, 1);
  RestoreRectOutline(11, -10, 5, 50, 40, buffer.data());
  EXPECT_EQ(WindowPixel(11, 0, 5), 60);
  EXPECT_EQ(WindowPixel(11, 39, 5), 60);
}

}  // namespace
