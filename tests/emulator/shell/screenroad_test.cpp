// Dirty rectangles, the copy from the frame buffer and the panel palettes.
#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/shell/screenroad.h"

// The panel's bitmap, named apart from the editor's CDIB.
using PanelDIB = hmi::shell::CDIB;
using hmi::shell::ScreenRoad;

TEST(ScreenRoad, IntersectingRectanglesMergeTouchingOnesDoNot) {
  ScreenRoad road;
  road.AddDirtyRect({0, 0, 10, 10});
  road.AddDirtyRect({5, 5, 20, 20});   // intersects the newest: one union
  ASSERT_EQ(road.DirtyRects().size(), 1u);
  EXPECT_EQ(road.DirtyRects().front(), (KernelRect{0, 0, 20, 20}));
  road.AddDirtyRect({20, 0, 30, 10});  // shares only an edge
  road.AddDirtyRect({0, 0, 5, 5});     // intersects an older entry, not the newest
  ASSERT_EQ(road.DirtyRects().size(), 3u);
  EXPECT_EQ(road.DirtyRects().front(), (KernelRect{0, 0, 5, 5}));
  std::vector<KernelRect> presented;
  road.SetPresenter([&](const KernelRect& r) { presented.push_back(r); });
  road.DrawDirtyRects();
  EXPECT_EQ(presented.size(), 3u);
  EXPECT_TRUE(road.DirtyRects().empty());
}

TEST(ScreenRoad, RenderCopiesOnlyTheDirtyRowsBottomUp) {
  std::vector<BYTE> frame(size_t(kFrameBufferWidth) * kFrameBufferHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = BYTE(i % 251);
  SetFrameBuffer(frame.data());
  SetScreenLongSide(320);
  SetScreenShortSide(240);
  ScreenRoad road;
  ASSERT_TRUE(road.Create(GetScreenWidth(), GetScreenHeight(), 0));
  const INT w = GetScreenWidth(), h = GetScreenHeight();
  const KernelRect dirty{10, 20, 30, 40};
  road.Render(&dirty);
  for (INT y = 0; y < h; ++y) {
    for (INT x = 0; x < w; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
      const BYTE want = inside ? *ScreenPixelAddress(x, y) : 0x80;
      ASSERT_EQ(*road.Bitmap().PixelAddress(x, y), want) << x << "," << y;
    }
  }
  // Bottom-up: the screen's top row is the bitmap's last row in memory.
  EXPECT_EQ(road.Bitmap().PixelAddress(0, 0), road.Bitmap().Bits() + size_t(h - 1) * road.Bitmap().GetStride());
  // A rectangle past the screen is clipped.
  const KernelRect past{w - 5, h - 5, w + 50, h + 50};
  road.Render(&past);
  EXPECT_EQ(*road.Bitmap().PixelAddress(w - 1, h - 1), *ScreenPixelAddress(w - 1, h - 1));
  SetFrameBuffer(nullptr);
}

TEST(PanelBitmap, PalettesFollowThePanelModel) {
  PanelDIB colour;
  ASSERT_TRUE(colour.Create(3, 2, 0));
  EXPECT_EQ(colour.ColorOf(0), RGB(7 * 16 + 8, 8, 8));       // code 0x700
  EXPECT_EQ(colour.ColorOf(135), RGB(248, 248, 248));        // code 0xFFF
  EXPECT_EQ(colour.ColorOf(128), RGB(8, 8, 8));              // code 0x000
  PanelDIB grey;
  ASSERT_TRUE(grey.Create(3, 2, 2));
  EXPECT_EQ(grey.ColorOf(2), RGB(88, 88, 88));               // level 5
  EXPECT_EQ(grey.ColorOf(6), RGB(248, 248, 248));            // level F
  EXPECT_EQ(grey.GetStride(), 4);
  EXPECT_EQ(*grey.PixelAddress(2, 1), 0x80);
  EXPECT_EQ(grey.PixelAddress(3, 0), nullptr);
  EXPECT_EQ(grey.PixelAddress(0, 2), nullptr);
  EXPECT_FALSE(grey.Create(0, 5));
}

TEST(PanelBitmap, CopyBitsSkipsTheTransparentIndexAndClips) {
  PanelDIB source, target;
  ASSERT_TRUE(source.Create(2, 2));
  ASSERT_TRUE(target.Create(3, 3));
  *source.PixelAddress(0, 0) = 5;
  *source.PixelAddress(1, 0) = 128;
  *source.PixelAddress(0, 1) = 7;
  *source.PixelAddress(1, 1) = 9;
  target.Fill(1);
  source.CopyBits(target, 2, 2, 2, 2, 0, 0, 128);   // only (0, 0) lands inside
  EXPECT_EQ(*target.PixelAddress(2, 2), 5);
  source.CopyBits(target, 0, 0, 2, 2, 0, 0, 128);
  EXPECT_EQ(*target.PixelAddress(1, 0), 1);         // transparent: left as it was
  EXPECT_EQ(*target.PixelAddress(1, 1), 9);
  source.CopyBits(target, 0, 0, 2, 1, 0, 0, -1);
  EXPECT_EQ(*target.PixelAddress(1, 0), 128);
}
