/*
 * Checks scales and simple drawings as window objects, from their bytes in the project image to
 * the pixels in the window. Most tests add objects to window 10, start the kernel and read the
 * pixels after the first draw. The last one calls DrawObjectHandler directly and checks that its
 * return value agrees with what was drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/drawingobjects.h"
#include "platform/base/bytes.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

// Scales are drawn in colour 9, the colour that Region and Pixels look for. The value n counts the
// intervals, so a straight scale gets n + 1 marks.
std::vector<BYTE> Scale(WORD l, WORD t, WORD r, WORD b, BYTE kind, BYTE n, BYTE tick = 0) {
  std::vector<BYTE> body = RectBody(12, l, t, r, b);
  body[8] = kind;
  body[9] = 9;
  body[10] = n;
  body[11] = tick;
  return body;
}

// The outline has colour 5 and the fill is chosen by the caller, so a pixel shows which of the two
// was drawn.
std::vector<BYTE> Drawing(WORD x1, WORD y1, WORD x2, WORD y2, BYTE kind, BYTE fill, BYTE pattern) {
  std::vector<BYTE> body = RectBody(16, x1, y1, x2, y2);
  body[8] = kind;
  body[9] = fill;
  body[10] = pattern;
  body[12] = 1;
  body[13] = 5;
  return body;
}

class DrawingObjectsTest : public WindowFixture {
 protected:
  // Only the pixels of colour 9, as text rows joined by '|'.
  static std::string Region(INT n, INT x1, INT y1, INT x2, INT y2) {
    std::string out;
    for (INT y = y1; y <= y2; ++y) {
      if (y > y1) out += '|';
      for (INT x = x1; x <= x2; ++x) out += WindowPixel(n, x, y) == 9 ? '#' : '.';
    }
    return out;
  }
  // Returns coordinates and not text, so a failed check for an empty area prints the pixels that
  // were found.
  static std::vector<std::pair<INT, INT>> Pixels(INT n, INT x1, INT y1, INT x2, INT y2) {
    std::vector<std::pair<INT, INT>> pixels;
    for (INT y = y1; y <= y2; ++y)
      for (INT x = x1; x <= x2; ++x)
        if (WindowPixel(n, x, y) == 9) pixels.emplace_back(x, y);
    return pixels;
  }
};

TEST_F(DrawingObjectsTest, StraightScales) {
  ObjectFileBuilder b = Project();
  b.AddWindow(10, 320, 240).Add("SC", Scale(10, 20, 50, 30, 2, 4)).Add("SC", Scale(100, 100, 130, 130, 1, 3));
  Start(b);
  // Five vertical spans from y = 20, ten pixels long.
  for (INT x = 10; x <= 50; ++x) {
    // The width of 40 divided by 4 intervals puts a mark at every tenth x from 10 to 50, both ends
    // included.
    const bool tick = (x - 10) % 10 == 0;
    EXPECT_EQ(WindowPixel(10, x, 20) == 9, tick) << x;
    EXPECT_EQ(WindowPixel(10, x, 29) == 9, tick) << x;
  }
  // Ten pixels from y = 20 end at 29, so the row at the bottom of the rectangle stays clear.
  EXPECT_NE(WindowPixel(10, 10, 30), 9);
  // Four horizontal spans of length 30.
  for (INT y : {100, 110, 120, 130}) {
    // The row is read from x = 99 to 131: one clear pixel, 30 set from 100 to 129, then two clear
    // ones.
    EXPECT_EQ(Region(10, 99, y, 131, y), "." + std::string(30, '#') + "..") << y;
  }
}

TEST_F(DrawingObjectsTest, UpperHalfScaleTicksRunOverTheTop) {
  ObjectFileBuilder b = Project();
  b.AddWindow(10, 320, 240).Add("SC", Scale(100, 100, 140, 120, 0, 2, 4));
  Start(b);
  // Ticks at 0, 90 and 180 degrees: right end of the bottom edge, top centre, left end.
  EXPECT_EQ(WindowPixel(10, 140, 120), 9);
  // Ticks are 4 long and point inwards: the right one covers x 140 down to 137, the top one y 100
  // to 103.
  EXPECT_EQ(WindowPixel(10, 137, 120), 9);
  EXPECT_EQ(WindowPixel(10, 120, 100), 9);
  EXPECT_EQ(WindowPixel(10, 120, 103), 9);
  EXPECT_EQ(WindowPixel(10, 100, 120), 9);
  // The outline inside the ticks stays in the rectangle.
  EXPECT_TRUE(Pixels(10, 0, 121, 319, 239).empty());
  EXPECT_FALSE(Pixels(10, 105, 105, 135, 119).empty());
}

TEST_F(DrawingObjectsTest, DegenerateScalesDrawNoTicks) {
  ObjectFileBuilder b = Project();
  // The three scales have, in turn, no intervals, a rectangle of a single point, and a kind that
  // draws nothing.
  b.AddWindow(10, 320, 240)
      .Add("SC", Scale(10, 10, 50, 50, 2, 0))
      .Add("SC", Scale(60, 60, 60, 60, 4, 5))
      .Add("SC", Scale(70, 70, 90, 90, 9, 5));
  Start(b);
  EXPECT_TRUE(Pixels(10, 0, 0, 319, 239).empty());
}

// A line stores its sorted bounds when it draws at load; a rectangle keeps its points.
TEST_F(DrawingObjectsTest, DrawingsTakeTheirRectangleFromTheirPoints) {
  ObjectFileBuilder b = Project();
  b.AddWindow(10, 320, 240).Add("DW", Drawing(30, 40, 10, 20, 0, 0, 0)).Add("DW", Drawing(60, 60, 50, 50, 1, 9, 0));
  Start(b);
  // The middle of the line from (30, 40) to (10, 20) has the line colour, and the middle of the
  // rectangle has the fill colour.
  EXPECT_EQ(WindowPixel(10, 20, 30), 5);
  EXPECT_EQ(WindowPixel(10, 55, 55), 9);
  KernelRect rect;
  ASSERT_TRUE(GetObjectRect(GetWindowObject(10, 0), &rect));
  EXPECT_EQ(rect, (KernelRect{10, 20, 30, 40}));
  ASSERT_TRUE(GetObjectRect(GetWindowObject(10, 1), &rect));
  EXPECT_EQ(rect, (KernelRect{60, 60, 50, 50}));
}

TEST_F(DrawingObjectsTest, EventsAndPrintModes) {
  ObjectFileBuilder b = Project();
  b.SetParam8(93, 1);
  b.AddWindow(7, 320, 240);
  b.AddWindow(6, 320, 240).Add("DW", Drawing(0, 0, 9, 9, 1, 9, 0));
  b.AddWindow(10, 320, 240).Add("SC", Scale(50, 50, 90, 60, 2, 4)).Add("BP").Add("DW", Drawing(100, 0, 109, 9, 1, 9, 0));
  Start(b);
  ASSERT_TRUE(IsWindowOpen(7));
  // The common window's drawing lands in the base window.
  EXPECT_EQ(WindowPixel(10, 5, 5), 9);
  // Clears the pixel found above, so that the next check can pass only if OE_REDRAW draws it
  // again.
  FillWindowBackground(10, 0, 0, 319, 239);
  SetClipRect(10, 0, 0, 319, 239);
  EXPECT_EQ(DrawObjectHandler(6, 0, GetWindowObject(6, 0), OE_REDRAW, 0), 1);
  EXPECT_EQ(WindowPixel(10, 5, 5), 9);
  // An event that draws nothing returns 0.
  EXPECT_EQ(DrawObjectHandler(10, 0, GetWindowObject(10, 0), OE_TOUCH_DOWN, 0), 0);

  const struct Case {
    LPARAM mode;
    INT scale, bitmap, drawing;
  } cases[] = {{0, 1, 0, 0}, {1, 1, 0, 1}, {2, 1, 1, 0}, {3, 1, 1, 1}, {4, 1, 1, 1}, {5, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Printing goes to window 7. It is cleared for every mode, so a pixel left from the mode
    // before cannot pass for a new one.
    ClearWindow(7);
    EXPECT_EQ(DrawObjectHandler(10, 0, GetWindowObject(10, 0), OE_PRINT_OBJECT_TEXT, c.mode), c.scale);
    EXPECT_EQ(DrawObjectHandler(10, 1, GetWindowObject(10, 1), OE_PRINT_OBJECT_TEXT, c.mode), c.bitmap);
    EXPECT_EQ(DrawObjectHandler(10, 2, GetWindowObject(10, 2), OE_PRINT_OBJECT_TEXT, c.mode), c.drawing);
    // A cleared pixel reads 130. Scale and drawing are checked by return value and by pixel, the
    // bitmap by its return value alone.
    EXPECT_EQ(WindowPixel(7, 50, 50), c.scale ? 9 : 130);
    EXPECT_EQ(WindowPixel(7, 105, 5), c.drawing ? 9 : 130);
  }
}

}  // namespace
