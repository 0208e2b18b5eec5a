/*
 * Checks the colours, fill pattern and clip rectangle that the drawing calls share, by setting
 * them, drawing short spans or lines and reading the pixels back. While a pattern fill is on,
 * spans take the stored fill and pattern colours and their own colour argument has no effect. An
 * empty result shows as Drawn().nRight == -1. ClipState adds a window callback, so that clips can
 * be cut to an area smaller than the screen.
 */
#include <gtest/gtest.h>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"
#include "tests/emulator/kernel/raster/rasterfixture.h"

namespace {

using DrawState = RasterFixture;

TEST_F(DrawState, ResetGivesTheDefaults) {
  SetFillColor(1);
  SetPatternColor(2);
  PatternFillOn();
  SetOutlineOnly(7);
  EXPECT_TRUE(IsOutlineOnly());
  ResetDrawState();
  EXPECT_EQ(GetFillColor(), 255);
  EXPECT_EQ(GetPatternColor(), 224);
  EXPECT_EQ(GetPatternIndex(), 0);
  EXPECT_FALSE(IsPatternFillOn());
  EXPECT_FALSE(IsOutlineOnly());
}

// The pattern bit is picked by screen position, not by distance from the start of the span. Row 2
// repeats row 0 (959595...), so a span starting at x = 3 begins with 5, not with 9.
TEST_F(DrawState, CheckerPatternIsAnchoredToTheOrigin) {
  SetFillColor(5);
  SetPatternColor(9);
  LoadPattern(7);
  PatternFillOn();
  DrawHorizontalSpan(-1, 0, 0, 6, 0);
  DrawHorizontalSpan(-1, 0, 1, 6, 0);
  DrawHorizontalSpan(-1, 3, 2, 4, 0);
  EXPECT_EQ(Region(0, 0, 6, 2, {{5, '5'}, {9, '9'}}), Rows({"959595.", "595959.", "...5959"}));
}

TEST_F(DrawState, LongPatternedRunsWrapTheExpandedRow) {
  SetFillColor(5);
  SetPatternColor(9);
  LoadPattern(21);  // X. across
  PatternFillOn();
  DrawHorizontalSpan(-1, 100, 3, 200, 0);
  for (INT x = 100; x < 300; ++x) ASSERT_EQ(Pixel(x, 3), x % 2 ? 5 : 9) << x;
}

// Loading pattern 27 still records the index but gives back the pool memory of pattern 7, so a
// full pool is the sign that nothing is expanded.
TEST_F(DrawState, PatternOutsideTheTableExpandsNothing) {
  LoadPattern(7);
  EXPECT_LT(PoolFreeBytes(POOL_PATTERN), PoolSize(POOL_PATTERN));
  LoadPattern(27);
  EXPECT_EQ(GetPatternIndex(), 27);
  EXPECT_EQ(PoolFreeBytes(POOL_PATTERN), PoolSize(POOL_PATTERN));
  // Switched on anyway, runs are solid in the fill colour.
  SetFillColor(4);
  PatternFillOn();
  // The span asks for colour 8 and gets 4, because pattern fill is on even though there is no
  // pattern to show.
  DrawHorizontalSpan(-1, 0, 0, 3, 8);
  EXPECT_EQ(Region(0, 0, 2, 0, {{4, 'f'}}), "fff");
  LoadPattern(0x107);  // taken as a signed byte: 7
  EXPECT_EQ(GetPatternIndex(), 7);
  EXPECT_LT(PoolFreeBytes(POOL_PATTERN), PoolSize(POOL_PATTERN));
}

// The highest bit is the leftmost pixel and rows repeat every 8: row 11 of pattern 1 equals row 3,
// and row 17 of pattern 23 is its row 1. Pattern 0 and the index past the table both give clear
// rows.
TEST(PatternTable, TilesRepeatAcrossTheWord) {
  EXPECT_EQ(PatternRowBits(1, 3), 0x80808080u);
  EXPECT_EQ(PatternRowBits(1, 7), 0x08080808u);
  EXPECT_EQ(PatternRowBits(1, 11), 0x80808080u);
  EXPECT_EQ(PatternRowBits(7, 0), 0xAAAAAAAAu);
  EXPECT_EQ(PatternRowBits(7, 1), 0x55555555u);
  EXPECT_EQ(PatternRowBits(20, 1), 0xFFFFFFFFu);
  EXPECT_EQ(PatternRowBits(20, 2), 0u);
  EXPECT_EQ(PatternRowBits(26, 1), 0xFFFFFFFFu);
  EXPECT_EQ(PatternRowBits(26, 0), 0x10101010u);
  EXPECT_EQ(PatternRowBits(23, 17), 0x66666666u);
  EXPECT_EQ(PatternRowBits(0, 0), 0u);
  EXPECT_EQ(PatternRowBits(27, 0), 0u);
}

// The shared state already equals the record's colours and pattern, so the first call leaves
// pattern fill off and the line comes out in its own colour 3. One differing field is enough to
// load the record's pattern and switch the fill on.
TEST_F(DrawState, StyledLineKeepsAMatchingPatternAsItIs) {
  SetFillColor(5);
  SetPatternColor(9);
  LoadPattern(21);
  PatternFillOff();
  PrimitiveRecord r = MakePrimitive(PRIM_LINE, 0, 0, 5, 0);
  r.bFillColour = 5;
  r.bPatternColour = 9;
  r.bPattern = 21;
  r.bLineColour = 3;
  DrawStyledLine(-1, &r, kDrawPlain, 0);
  EXPECT_FALSE(IsPatternFillOn());
  EXPECT_EQ(Region(0, 0, 5, 0, {{3, 'L'}}), "LLLLLL");
  r.bPatternColour = 8;  // differs: the line's pattern is loaded and shows
  DrawStyledLine(-1, &r, kDrawPlain, 0);
  EXPECT_TRUE(IsPatternFillOn());
  EXPECT_EQ(Region(0, 0, 5, 0, {{5, '5'}, {8, '8'}}), "858585");
}

class ClipState : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    // Window 3 has a clip of its own; for other windows FALSE leaves the screen as the limit.
    g_stKernelServices.pfnGetWindowClipRect = [](INT window, KernelRect* rect) -> BOOL {
      if (window != 3) return FALSE;
      *rect = {0, 0, 99, 49};
      return TRUE;
    };
  }
};

// Both edges of a rectangle belong to it, so a one-pixel rectangle contains its point and 319 is
// the last column of the screen.
TEST_F(ClipState, ClipIsCutToTheWindowsClip) {
  KernelRect clip;
  SetClipRect(3, -10, 10, 200, 20);
  GetClipRect(&clip);
  EXPECT_EQ(clip, (KernelRect{0, 10, 99, 20}));
  SetClipRect(-1, -10, 10, 400, 20);
  GetClipRect(&clip);
  EXPECT_EQ(clip, (KernelRect{0, 10, 319, 20}));
  EXPECT_TRUE(PointInClip(0, 10));
  EXPECT_FALSE(PointInClip(0, 9));
  EXPECT_TRUE(PointInRectRecord(5, 5, {5, 5, 5, 5}));
  EXPECT_FALSE(PointInRectRecord(6, 5, {5, 5, 5, 5}));
}

// The requested area shares no pixel with window 3 (0 to 99, 0 to 49). That must give an empty
// clip rather than a reversed or full one, and the next valid SetClipRect must make drawing work
// again.
TEST_F(ClipState, ClipOutsideTheWindowDrawsNothingUntilReset) {
  SetClipRect(3, 200, 100, 300, 150);
  DrawLine(-1, 0, 0, 319, 239, 1);
  DrawHorizontalSpan(-1, 0, 120, 320, 1);
  EXPECT_EQ(Drawn().nRight, -1);
  SetClipRect(3, 0, 0, 10, 10);
  DrawLine(-1, 0, 0, 319, 239, 1);
  const KernelRect drawn = Drawn();
  EXPECT_EQ(drawn.nLeft, 0);
  EXPECT_EQ(drawn.nTop, 0);
  EXPECT_LE(drawn.nRight, 10);
  EXPECT_LE(drawn.nBottom, 10);
}

}  // namespace
