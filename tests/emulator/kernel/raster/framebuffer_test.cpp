/*
 * Checks how the panel model and the portrait flag determine the screen's size, row stride and
 * frame buffer, and which slots the start-up table gives to screen and drawing state. The geometry
 * tests go through InitFor, which writes the two parameters into a cleared kernel image and then
 * runs ScreenInit. Sizes, halves and the buffer pointer are read back through the getters, and the
 * image is cleared again after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelinittable.h"

namespace {

class ScreenGeometry : public ::testing::Test {
 protected:
  void TearDown() override { KernelImageClear(); }
  // The parameters have to be stored before ScreenInit, which derives the geometry from them, and
  // after the clear, which would wipe them.
  static void InitFor(INT model, bool portrait) {
    KernelImageClear();
    SetSystemParameterWord(kParamPanelModel, WORD(model));
    SetSystemParameterByte(kParamPortrait, portrait ? 1 : 0);
    ScreenInit();
  }
};

// Portrait is not simply landscape turned round: model 6 is 320 x 234 one way and 236 x 320 the
// other. Model 0x100 gives no screen, so the whole word counts; its low byte alone would select
// model 0 and 640 x 480.
TEST_F(ScreenGeometry, SizeFollowsModelAndLayout) {
  struct Case {
    INT model;
    bool portrait;
    INT width, height;
  };
  const Case cases[] = {
      {0, false, 640, 480}, {2, false, 640, 480}, {0, true, 480, 640}, {3, false, 320, 240},
      {5, true, 240, 320},  {6, false, 320, 234}, {6, true, 236, 320}, {9, false, 480, 272},
      {9, true, 272, 480},  {7, false, 640, 480}, {8, true, 480, 640}, {10, false, 0, 0},
      {0x100, false, 0, 0},
  };
  for (const Case& c : cases) {
    InitFor(c.model, c.portrait);
    EXPECT_EQ(GetScreenWidth(), c.width) << "model " << c.model << " portrait " << c.portrait;
    EXPECT_EQ(GetScreenHeight(), c.height) << "model " << c.model << " portrait " << c.portrait;
    EXPECT_EQ(GetScreenHalfWidth(), c.width / 2);
    EXPECT_EQ(GetScreenHalfHeight(), c.height / 2);
  }
}

// The half comes from the height 234, not from the last row 233, which would give 116.
TEST_F(ScreenGeometry, Model6LandscapeHalfHeight) {
  InitFor(6, false);
  EXPECT_EQ(GetScreenHalfHeight(), 117);
  EXPECT_EQ(GetScreenRect(), (KernelRect{0, 0, 319, 233}));
}

// One row down is 480 bytes further in portrait, the width of that layout at one byte per pixel.
TEST_F(ScreenGeometry, PortraitAddressingAndLayoutBuffer) {
  InitFor(0, true);
  EXPECT_EQ(ScreenPixelAddress(0, 1) - ScreenPixelAddress(0, 0), 480);
  EXPECT_EQ(GetFrameBuffer(), LayoutFrameBuffer(true));
  InitFor(0, false);
  EXPECT_EQ(GetFrameBuffer(), LayoutFrameBuffer(false));
}

TEST_F(ScreenGeometry, InitFillsTheScreenWithBackground) {
  InitFor(9, false);
  BYTE* frame = GetFrameBuffer();
  frame[0] = 1;
  frame[480 * 272 - 1] = 2;
  // A second ScreenInit without a clear must repaint the whole frame, including the first and last
  // bytes just changed.
  ScreenInit();
  for (INT i = 0; i < 480 * 272; ++i) ASSERT_EQ(frame[i], kScreenBackground) << i;
}

TEST_F(ScreenGeometry, UnknownModelLeavesNoScreen) {
  InitFor(11, false);
  EXPECT_EQ(GetFrameBuffer(), nullptr);
  const KernelRect screen = GetScreenRect();
  EXPECT_LT(screen.nRight, screen.nLeft);
}

// The long side is the width in landscape and the height in portrait. Setting it must also refresh
// the stored half, here 300 / 2 = 150.
TEST_F(ScreenGeometry, LongAndShortSideFollowTheLayout) {
  InitFor(3, false);
  SetScreenLongSide(300);
  SetScreenShortSide(200);
  EXPECT_EQ(GetScreenWidth(), 300);
  EXPECT_EQ(GetScreenHalfHeight(), 100);
  InitFor(3, true);
  SetScreenLongSide(300);
  EXPECT_EQ(GetScreenHeight(), 300);
  EXPECT_EQ(GetScreenHalfHeight(), 150);
}

// Source and target overlap by three bytes. A plain forward copy would spread the first 1 over the
// whole target, so the copy must behave like memmove.
TEST(CopyBytes, OverlappingAreasAndCount) {
  BYTE bytes[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(CopyBytes(bytes + 1, bytes, 4), 4);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 5), (std::vector<BYTE>{1, 1, 2, 3, 4}));
  EXPECT_EQ(CopyBytes(bytes, bytes + 1, 0), 0);
}

TEST(KernelInitTable, ScreenAndDrawStateJoinTheirSlots) {
  // The slots start at 0, so a module missing from the table fails the checks below.
  INT screenSlot = 0, clipSlot = 0, stateSlot = 0;
  for (const KernelModuleInit& init : KernelInitTable()) {
    const std::string name = init.pszName;
    if (name == "ScreenInit") screenSlot = init.nSlot;
    if (name == "ResetClipRect") clipSlot = init.nSlot;
    if (name == "ResetDrawState") stateSlot = init.nSlot;
  }
  EXPECT_EQ(screenSlot, 10);
  EXPECT_EQ(clipSlot, 20);
  EXPECT_EQ(stateSlot, 20);
}

}  // namespace
