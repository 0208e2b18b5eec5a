/*
 * Checks lines, rectangle borders, clipped spans and pen strokes by drawing on the fixture's
 * screen and comparing the pixels as text or as a bounding box. Tests that need several blank
 * screens call SetUp again between drawings. The pen tests also hook two kernel services, so they
 * can compare the areas reported for refresh with the pixels that changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/raster.h"
#include "tests/emulator/kernel/raster/rasterfixture.h"

namespace {

using RasterLines = RasterFixture;

PrimitiveRecord LineRecord(INT x1, INT y1, INT x2, INT y2, BYTE width, BYTE colour = 1) {
  PrimitiveRecord r = MakePrimitive(PRIM_LINE, x1, y1, x2, y2);
  r.bWidth = width;
  r.bLineColour = colour;
  return r;
}

// Each pixel is read as a region of its own without a legend, so every colour except 0 counts as
// filled.
bool Filled(INT x1, INT y1, INT x2, INT y2) {
  for (INT y = y1; y <= y2; ++y)
    for (INT x = x1; x <= x2; ++x)
      if (RasterFixture::Region(x, y, x, y) != "#") return false;
  return true;
}

TEST_F(RasterLines, OnePixelLineWalksItsMajorAxis) {
  DrawLine(-1, 0, 0, 3, 1, 1);
  // The line is four pixels long in x and rises one row, so the step comes halfway: x 0 and 1 in
  // row 0, x 2 and 3 in row 1.
  EXPECT_EQ(Region(0, 0, 3, 1), Rows({"##..", "..##"}));
  DrawLine(-1, 10, 10, 13, 13, 2);
  EXPECT_EQ(Region(10, 10, 13, 13), Rows({"#...", ".#..", "..#.", "...#"}));
  DrawLine(-1, 20, 1, 21, 4, 3);  // steep: along y
  EXPECT_EQ(Region(20, 1, 21, 4), Rows({"#.", "#.", ".#", ".#"}));
}

TEST_F(RasterLines, EqualEndPoints) {
  PrimitiveRecord r = LineRecord(5, 5, 5, 5, 1);
  DrawStyledLine(-1, &r, kDrawPlain, 0);
  // A styled line with equal ends draws nothing, while DrawLine below sets the single pixel. The
  // empty result has to be checked first, because both use the same point.
  EXPECT_EQ(Region(4, 4, 6, 6), Rows({"...", "...", "..."}));
  DrawLine(-1, 5, 5, 5, 5, 1);
  EXPECT_EQ(Region(4, 4, 6, 6), Rows({"...", ".#.", "..."}));
}

TEST_F(RasterLines, DottedPenDrawsThreeOnThreeOff) {
  PrimitiveRecord r = LineRecord(10, 3, 50, 3, 0);
  DrawStyledLine(-1, &r, kDrawPlain, 0);
  // x 8 .. 52
  EXPECT_EQ(Region(8, 3, 52, 3), "..####..####..####..####..####..####..####...");
  // Drawing changes the record itself: width 0 comes back as width 1 with style 1. A caller that
  // reuses the record sees the new values.
  EXPECT_EQ(r.bWidth, 1);
  EXPECT_EQ(r.bStyle, 1);
}

TEST_F(RasterLines, DashStylesScaleWithWidth) {
  PrimitiveRecord r = LineRecord(0, 3, 60, 3, 1);
  r.bStyle = 2;  // 9 on, 6 off, 9 on, 6 off
  DrawStyledLine(-1, &r, kDrawPlain, 0);
  // Ten pixels set and five clear make a period of 15, so x = 60 is offset 4 * 15 and starts a
  // fifth run with its only pixel.
  EXPECT_EQ(Region(0, 3, 60, 3), "##########.....##########.....##########.....##########.....#");
}

TEST_F(RasterLines, ThickHorizontalLinesByWidth) {
  struct Case {
    BYTE width;
    INT top, bottom;
  };
  // An odd width is centred on y = 10, so 3 gives rows 9 to 11. An even width puts its extra row
  // below: 2 gives 10 and 11, 4 gives 9 to 12.
  for (const Case c : {Case{3, 9, 11}, Case{2, 10, 11}, Case{4, 9, 12}}) {
    // The screen must be blank for each width, or Drawn would join this band with the one before
    // it.
    SetUp();
    PrimitiveRecord r = LineRecord(10, 10, 50, 10, c.width);
    DrawStyledLine(-1, &r, kDrawPlain, 0);
    EXPECT_EQ(Drawn(), (KernelRect{10, c.top, 50, c.bottom})) << int(c.width);
    EXPECT_TRUE(Filled(10, c.top, 50, c.bottom)) << int(c.width);
  }
}

TEST_F(RasterLines, StoreBoundsModeRecordsTheDrawnBox) {
  PrimitiveRecord thin = LineRecord(30, 20, 10, 5, 1);
  DrawStyledLine(-1, &thin, kDrawStoreBounds, 0);
  // The line runs from (30, 20) to (10, 5), yet the stored box is sorted, left before right and
  // top before bottom.
  EXPECT_EQ(thin.stRect, (KernelRect{10, 5, 30, 20}));
  PrimitiveRecord thick = LineRecord(10, 10, 50, 10, 3);
  DrawStyledLine(-1, &thick, kDrawStoreBounds, 0);
  // For a thick line the stored right and bottom are one more than the last pixel: the same line
  // drawn plain covers x 10 to 50 and y 9 to 11.
  EXPECT_EQ(thick.stRect, (KernelRect{10, 9, 51, 12}));
}

TEST_F(RasterLines, ThickDiagonalLineIsOneSolidBand) {
  PrimitiveRecord r = LineRecord(10, 10, 40, 40, 4);
  DrawStyledLine(-1, &r, kDrawPlain, 0);
  // Every row the band crosses is one run, about the width across.
  for (INT y = 12; y <= 38; ++y) {
    std::string row = Region(0, y, 60, y);
    const size_t first = row.find('#'), last = row.rfind('#');
    // This has to be an ASSERT, since substr with a start of npos would throw.
    ASSERT_NE(first, std::string::npos) << y;
    EXPECT_EQ(row.substr(first, last - first + 1).find('.'), std::string::npos) << y;
    // At 45 degrees a band 4 wide measures 4 * 1.41, about 5.7, along a row. The limits 4 and 7
    // leave room for rounding.
    EXPECT_GE(last - first + 1, 4u) << y;
    EXPECT_LE(last - first + 1, 7u) << y;
  }
}

TEST_F(RasterLines, ThickRectangleBorderLiesInside) {
  PrimitiveRecord r = MakePrimitive(PRIM_RECTANGLE, 10, 10, 20, 18);
  r.bPattern = kPatternNone;
  r.bWidth = 3;
  r.bLineColour = 1;
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  // The rectangle is 11 by 9 pixels, ends included. A border of 3 on each side leaves 5 by 3 open,
  // and nothing is drawn outside the given corners.
  EXPECT_EQ(Region(9, 9, 21, 19), Rows({
                                      ".............",
                                      ".###########.",
                                      ".###########.",
                                      ".###########.",
                                      ".###.....###.",
                                      ".###.....###.",
                                      ".###.....###.",
                                      ".###########.",
                                      ".###########.",
                                      ".###########.",
                                      ".............",
                                  }));
}

TEST_F(RasterLines, RectangleFillAndOutlineColours) {
  PrimitiveRecord r = MakePrimitive(PRIM_RECTANGLE, 1, 1, 5, 4);
  r.bFillColour = 2;
  r.bLineColour = 1;
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  // Both corners belong to the rectangle, so the outline covers x 1 to 5 and y 1 to 4, and the
  // fill keeps to x 2 to 4 and y 2 to 3.
  EXPECT_EQ(Region(0, 0, 6, 5, {{1, 'L'}, {2, 'f'}}), Rows({".......", ".LLLLL.", ".LfffL.", ".LfffL.", ".LLLLL.", "......."}));
  SetUp();
  r.bWidth = kPatternNone;
  SetOutlineOnly(1);
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  EXPECT_EQ(Drawn().nRight, -1);  // no outline, fill skipped while printing outlines
}

TEST_F(RasterLines, SpansClipToTheClipRectangle) {
  SetClipRect(-1, 5, 5, 10, 10);
  // The arguments are x, y, length and colour. This span covers x 0 to 19 and is cut to 5 to 10,
  // as both edges of the clip rectangle belong to it.
  DrawHorizontalSpan(-1, 0, 7, 20, 1);
  DrawHorizontalSpan(-1, 0, 8, 5, 1);   // ends at 4: outside
  DrawHorizontalSpan(-1, 0, 9, 0, 1);   // empty
  DrawHorizontalSpan(-1, 11, 6, 3, 1);  // starts beyond
  DrawVerticalSpan(-1, 6, -5, 30, 2);
  DrawHorizontalSpan(-1, 0, 4, 20, 1);  // row outside
  EXPECT_EQ(Region(4, 4, 11, 11), Rows({
                                      "........",
                                      "..#.....",
                                      "..#.....",
                                      ".######.",
                                      "..#.....",
                                      "..#.....",
                                      "..#.....",
                                      "........",
                                  }));
  // The result tells whether the pixel was inside the clip rectangle: x = 4 is one short of its
  // left edge, x = 5 is on it.
  EXPECT_FALSE(PutPixel(-1, 4, 5, 1));
  EXPECT_TRUE(PutPixel(-1, 5, 5, 1));
}

// The members are static so that the service hooks, lambdas without captures, can reach them.
struct PenRecorder {
  static std::vector<KernelRect> areas;
  static INT refreshes;
};
std::vector<KernelRect> PenRecorder::areas;
INT PenRecorder::refreshes = 0;

class PenStrokes : public RasterFixture {
 protected:
  void SetUp() override {
    // The base must run first: it empties g_stKernelServices and would wipe hooks set earlier.
    RasterFixture::SetUp();
    PenRecorder::areas.clear();
    PenRecorder::refreshes = 0;
    g_stKernelServices.pfnInvalidateArea = [](INT, INT l, INT t, INT r, INT b) {
      PenRecorder::areas.push_back({l, t, r, b});
    };
    g_stKernelServices.pfnRefreshScreen = [] { ++PenRecorder::refreshes; };
  }
};

TEST_F(PenStrokes, StraightStrokesByPen) {
  DrawPenStroke(-1, 5, 8, 5, 5, 1, 1);  // vertical, pen 1: columns 4-5, rows 5-9
  EXPECT_EQ(Drawn(), (KernelRect{4, 5, 5, 9}));
  // A straight stroke reports one area, equal to the box it drew, and refreshes the screen once.
  EXPECT_EQ(PenRecorder::areas, (std::vector<KernelRect>{{4, 5, 5, 9}}));
  EXPECT_EQ(PenRecorder::refreshes, 1);
  SetUp();
  DrawPenStroke(-1, 10, 5, 5, 5, 1, 2);  // horizontal, pen 2: rows 4-6, x 5-12
  // The pen lengthens the stroke past its larger end by the pen number: ends 5 and 8 with pen 1
  // reach 9, ends 5 and 10 with pen 2 reach 12, and pen 0 stops at the end itself. The order of
  // the ends does not matter.
  EXPECT_EQ(Drawn(), (KernelRect{5, 4, 12, 6}));
  SetUp();
  DrawPenStroke(-1, 5, 5, 8, 5, 1, 0);
  EXPECT_EQ(Drawn(), (KernelRect{5, 5, 8, 5}));
  SetUp();
  DrawPenStroke(-1, 5, 5, 8, 5, 1, 3);  // no such pen
  EXPECT_EQ(Drawn().nRight, -1);
  EXPECT_TRUE(PenRecorder::areas.empty());
}

TEST_F(PenStrokes, SlantedStrokeShowsEveryStep) {
  DrawPenStroke(-1, 10, 10, 13, 11, 1, 2);
  // There is one area for each x from 10 to 13. Pen 2 covers 3 by 3 pixels around each step, so
  // the first area is 9 to 11 both ways and the last step reaches (14, 12).
  EXPECT_EQ(PenRecorder::areas.size(), 4u);
  EXPECT_EQ(PenRecorder::areas.front(), (KernelRect{9, 9, 11, 11}));
  EXPECT_EQ(Drawn(), (KernelRect{9, 9, 14, 12}));
}

TEST_F(PenStrokes, RectanglePenDrawsFourSides) {
  // Pen 20 takes the two ends as opposite corners, here with the larger one first. Each side is a
  // stroke of its own, hence four areas and four refreshes.
  DrawPenStroke(-1, 8, 6, 2, 2, 1, 20);
  EXPECT_EQ(Region(1, 1, 9, 7), Rows({
                                    ".........",
                                    ".#######.",
                                    ".#.....#.",
                                    ".#.....#.",
                                    ".#.....#.",
                                    ".#######.",
                                    ".........",
                                }));
  EXPECT_EQ(PenRecorder::areas.size(), 4u);
  EXPECT_EQ(PenRecorder::refreshes, 4);
}

}  // namespace
