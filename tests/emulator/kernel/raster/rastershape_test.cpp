/*
 * Checks how ellipses, arcs and polygons cover their pixels: which edges a fill leaves out, how an
 * outline meets it, and what drawing writes back into the record. Most tests draw one shape and
 * compare the screen as text or as a box. Polygons are tested twice, first through DrawPolygon
 * with vertices in an array, then as primitives whose points come from a resource item that the
 * test serves from memory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/raster.h"
#include "tests/emulator/kernel/raster/rasterfixture.h"

namespace {

using RasterShapes = RasterFixture;

// The fill is always colour 2 and the outline colour 1, so the legends below can tell them apart.
PrimitiveRecord EllipseRecord(BYTE kind, INT x1, INT y1, INT x2, INT y2, BYTE width) {
  PrimitiveRecord r = MakePrimitive(kind, x1, y1, x2, y2);
  r.bFillColour = 2;
  r.bLineColour = 1;
  r.bWidth = width;
  return r;
}

TEST_F(RasterShapes, EllipseFillLeavesItsOutlinePointsOut) {
  PrimitiveRecord r = EllipseRecord(PRIM_ELLIPSE, 0, 0, 10, 6, 0);
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  // With width 0 no outline is drawn, but the fill still leaves its place free. The filled pixels
  // are the same ones as in the next test, where the outline closes around them.
  EXPECT_EQ(Region(0, 0, 10, 6, {{2, 'f'}}), Rows({
                                                 "...........",
                                                 "...fffff...",
                                                 ".fffffffff.",
                                                 ".fffffffff.",
                                                 ".fffffffff.",
                                                 "...fffff...",
                                                 "...........",
                                             }));
}

TEST_F(RasterShapes, EllipseOutlineSurroundsTheFill) {
  PrimitiveRecord r = EllipseRecord(PRIM_ELLIPSE, 0, 0, 10, 6, 1);
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  EXPECT_EQ(Region(0, 0, 10, 6, {{1, 'o'}, {2, 'f'}}), Rows({
                                                           "...ooooo...",
                                                           ".oofffffoo.",
                                                           "offfffffffo",
                                                           "offfffffffo",
                                                           "offfffffffo",
                                                           ".oofffffoo.",
                                                           "...ooooo...",
                                                       }));
}

TEST_F(RasterShapes, ThickEllipseRingFillsBetweenInnerAndOuter) {
  PrimitiveRecord r = EllipseRecord(PRIM_ELLIPSE, 0, 0, 40, 30, 3);
  r.bPattern = kPatternNone;
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  EXPECT_EQ(Pixel(20, 15), 0);  // the middle stays open
  // The ring grows inwards from the rectangle: with width 3 the row y = 2 is still set at the top
  // centre, and the column x = 2 at the left.
  EXPECT_EQ(Pixel(20, 2), 1);   // the ring near the top
  EXPECT_EQ(Pixel(2, 15), 1);   // and the left side
  EXPECT_EQ(Pixel(20, 10), 0);
}

TEST_F(RasterShapes, ArcQuadrantsAndEndPoints) {
  PrimitiveRecord forward = EllipseRecord(PRIM_ARC, 20, 20, 30, 28, 1);
  DrawPrimitive(-1, &forward, kDrawPlain, 0);
  // Drawing replaces dwQuadrantOrPoints with the quadrant it worked out from the order of the two
  // points.
  EXPECT_EQ(forward.dwQuadrantOrPoints, 1u);
  EXPECT_EQ(forward.stRect, (KernelRect{20, 20, 30, 28}));
  EXPECT_EQ(Pixel(20, 20), 0);
  EXPECT_EQ(Pixel(30, 28), 0);
  EXPECT_EQ(Pixel(21, 20), 1);
  // Neither end point is set here, so the box begins at x = 21 and stops at y = 27.
  EXPECT_EQ(Drawn(), (KernelRect{21, 20, 30, 27}));

  SetUp();
  PrimitiveRecord back = EllipseRecord(PRIM_ARC, 30, 28, 20, 20, 1);
  DrawPrimitive(-1, &back, kDrawPlain, 0);
  EXPECT_EQ(back.dwQuadrantOrPoints, 3u);
  // With the points swapped the arc takes the opposite quadrant. Its start (30, 28) stays clear,
  // but its end (20, 20) is set.
  EXPECT_EQ(Pixel(20, 20), 1);
  EXPECT_EQ(Pixel(30, 28), 0);
  EXPECT_EQ(Drawn(), (KernelRect{20, 20, 29, 28}));
}

TEST_F(RasterShapes, QuadrantCodesOfBothArcKinds) {
  struct Case {
    BYTE kind;
    INT x1, y1, x2, y2;
    DWORD quadrant;
  };
  // The quadrant follows from the directions in x and y. Right and down gives 1 for PRIM_ARC but 3
  // for PRIM_LOWER_ARC, while right and up gives 2 for both.
  const Case cases[] = {
      {PRIM_ARC, 0, 0, 10, 8, 1},       {PRIM_ARC, 10, 8, 0, 0, 3},       {PRIM_ARC, 0, 8, 10, 0, 2},
      {PRIM_ARC, 10, 0, 0, 8, 0},       {PRIM_LOWER_ARC, 0, 0, 10, 8, 3}, {PRIM_LOWER_ARC, 0, 8, 10, 0, 2},
  };
  for (const Case& c : cases) {
    PrimitiveRecord r = EllipseRecord(c.kind, 100 + c.x1, 100 + c.y1, 100 + c.x2, 100 + c.y2, 1);
    DrawPrimitive(-1, &r, kDrawPlain, 0);
    EXPECT_EQ(r.dwQuadrantOrPoints, c.quadrant) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(RasterShapes, ArcHasNoFillAndThickArcHasCaps) {
  PrimitiveRecord r = EllipseRecord(PRIM_ARC, 20, 20, 50, 44, 4);
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  EXPECT_EQ(Region(0, 0, 100, 100).find('f'), std::string::npos);
  const KernelRect box = Drawn();
  EXPECT_GE(box.nLeft, 20);
  EXPECT_LE(box.nRight, 50);
  EXPECT_EQ(Pixel(49, 43), 1);  // near the end on the vertical, inside the ring
}

TEST_F(RasterShapes, PolygonFillsLeaveRightEdgeAndBottomRowOut) {
  const VertexPoint square[] = {{2, 1}, {10, 1}, {10, 8}, {2, 8}};
  const VertexPoint triangle[] = {{6, 1}, {12, 9}, {1, 9}};
  // The shape argument picks one of two fills. For convex polygons such as these they must agree.
  for (INT shape : {0, 1}) {
    SetUp();
    DrawPolygon(-1, 4, square, 1, shape, 0, 0);
    EXPECT_EQ(Drawn(), (KernelRect{2, 1, 9, 7})) << shape;
    EXPECT_EQ(Region(2, 1, 9, 7).find('.'), std::string::npos) << shape;
  }
  std::string triangles[2];
  for (INT shape : {0, 1}) {
    SetUp();
    DrawPolygon(-1, 3, triangle, 1, shape, 0, 0);
    triangles[shape] = Region(0, 0, 13, 10);
    EXPECT_EQ(Drawn(), (KernelRect{2, 2, 11, 8})) << shape;
    // In row 2 the edges cross at x = 6 - 5/8 = 5.375 and 6 + 6/8 = 6.75, which leaves only pixel
    // 6. In row 8 they cross at 1.625 and 11.25, so pixels 2 to 11 are set. At the tip the edges
    // meet and nothing is drawn.
    EXPECT_EQ(Region(0, 2, 13, 2), "......#.......") << shape;
    EXPECT_EQ(Region(0, 8, 13, 8), "..##########..") << shape;
  }
  // The equal boxes do not prove equal slanted edges, so the whole regions are compared too.
  EXPECT_EQ(triangles[0], triangles[1]);
}

// Two points enclose no area, three points in one row have no height, and a count of 0 leaves no
// vertices to use. One check at the end covers all three calls.
TEST_F(RasterShapes, DegeneratePolygonsFillNothing) {
  const VertexPoint two[] = {{0, 0}, {10, 10}};
  DrawPolygon(-1, 2, two, 1, 1, 0, 0);
  const VertexPoint flat[] = {{0, 5}, {10, 5}, {20, 5}};
  DrawPolygon(-1, 3, flat, 1, 0, 0, 0);
  DrawPolygon(-1, 0, flat, 1, 0, 0, 0);
  EXPECT_EQ(Drawn().nRight, -1);
}

TEST_F(RasterShapes, PolygonOffsetsMoveEveryVertex) {
  const VertexPoint square[] = {{2, 1}, {10, 1}, {10, 8}, {2, 8}};
  DrawPolygon(-1, 4, square, 1, 0, 100, 50);
  // The offset is added to the usual box of this square, x 2 to 9 and y 1 to 7, so the right side
  // becomes 9 + 100 = 109 and the bottom 7 + 50 = 57.
  EXPECT_EQ(Drawn(), (KernelRect{102, 51, 109, 57}));
  SetUp();
  DrawPolygon(-1, 4, square, 1, 1, 100, 50);
  EXPECT_EQ(Drawn(), (KernelRect{102, 51, 109, 57}));
}

TEST_F(RasterShapes, GeneralFillHandlesConcaveShapes) {
  // A "U": the gap between the arms stays open.
  const VertexPoint u[] = {{0, 0}, {3, 0}, {3, 6}, {7, 6}, {7, 0}, {10, 0}, {10, 10}, {0, 10}};
  DrawPolygon(-1, 8, u, 1, 1, 0, 0);
  // Each arm loses its own right edge: the arm from 0 to 3 fills x 0 to 2, the one from 7 to 10
  // fills x 7 to 9.
  EXPECT_EQ(Region(0, 0, 10, 2), Rows({"###....###.", "###....###.", "###....###."}));
  EXPECT_EQ(Region(0, 8, 10, 9), Rows({"##########.", "##########."}));
}

// Kept outside the class because the hook below has no captures and hands out a view of these
// bytes. The list must not change while a polygon is being drawn.
std::vector<BYTE> g_pointList;

class PolygonPrimitive : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    g_stKernelServices.pfnGetResourceItem = [](INT n) {
      // Only item 7 exists; other numbers get an empty view. The list is looked up at each call,
      // so SetPoints may run after SetUp.
      return n == 7 ? std::span<const BYTE>(g_pointList) : std::span<const BYTE>();
    };
  }
  // Builds the item: a 0 byte, the claimed count, then x and y of each point as 16-bit words, low
  // byte first. The point (10, 1) becomes 10, 0, 1, 0. The count is passed separately so that a
  // test can claim more points than it stores.
  static void SetPoints(BYTE claimed, std::initializer_list<std::pair<WORD, WORD>> points) {
    g_pointList = {0, claimed};
    for (auto [x, y] : points) {
      g_pointList.push_back(BYTE(x));
      g_pointList.push_back(BYTE(x >> 8));
      g_pointList.push_back(BYTE(y));
      g_pointList.push_back(BYTE(y >> 8));
    }
  }
  static PrimitiveRecord Record() {
    PrimitiveRecord r;
    r.bKind = PRIM_POLYGON;
    r.bFillColour = 2;
    r.bLineColour = 1;
    r.bWidth = 1;
    // For a polygon this field holds the number of the resource item, not a quadrant.
    r.dwQuadrantOrPoints = 7;
    return r;
  }
};

TEST_F(PolygonPrimitive, FillsAndOutlinesThePointList) {
  SetPoints(4, {{2, 1}, {10, 1}, {10, 8}, {2, 8}});
  PrimitiveRecord r = Record();
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  // The outline passes through the vertices themselves, so it covers the right column and the
  // bottom row that the fill leaves out.
  EXPECT_EQ(Region(2, 1, 10, 8, {{1, 'o'}, {2, 'f'}}), Rows({
                                                           "ooooooooo",
                                                           "offfffffo",
                                                           "offfffffo",
                                                           "offfffffo",
                                                           "offfffffo",
                                                           "offfffffo",
                                                           "offfffffo",
                                                           "ooooooooo",
                                                       }));
}

TEST_F(PolygonPrimitive, CountIsBoundedByTheItem) {
  // The item claims 200 points but holds three, in 2 + 3 * 4 = 14 bytes. Only those three may be
  // read.
  SetPoints(200, {{2, 1}, {10, 1}, {10, 8}});
  PrimitiveRecord r = Record();
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  EXPECT_EQ(Drawn(), (KernelRect{2, 1, 10, 8}));
  SetUp();
  // This item ends before its count byte, so there is no count to read.
  g_pointList = {0};
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  r.dwQuadrantOrPoints = 8;  // no such item
  DrawPrimitive(-1, &r, kDrawPlain, 0);
  EXPECT_EQ(Drawn().nRight, -1);
}

TEST_F(PolygonPrimitive, ScaledIntoTheRectFromTheDesignSize) {
  SetPoints(4, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  PrimitiveRecord r = Record();
  r.stRect = {20, 30, 40, 40};
  // The design is 11 pixels wide, 0 to 10, and the rectangle spans 20 to 40, so x = 10 lands on 20
  // + 10 * 20 / 10 = 40. A width of 1 would leave 0 to divide by.
  r.nPx1 = 11;
  r.nPy1 = 11;
  DrawPrimitive(-1, &r, kDrawPlain, 1);
  EXPECT_EQ(Drawn(), (KernelRect{20, 30, 40, 40}));
  SetUp();
  r.nPx1 = 1;  // a design one pixel wide cannot be scaled from
  DrawPrimitive(-1, &r, kDrawPlain, 1);
  EXPECT_EQ(Drawn().nRight, -1);
}

}  // namespace
