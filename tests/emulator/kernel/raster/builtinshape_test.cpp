#include <gtest/gtest.h>

#include "emulator/kernel/builtinshape.h"
#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/pictures.h"
#include "tests/emulator/kernel/raster/rasterfixture.h"

namespace {

using BuiltinShapes = RasterFixture;

// Colours of the frame at the middle of each side, and of the face centre.
struct FrameLook {
  BYTE left, top, right, bottom, face;
  bool operator==(const FrameLook&) const = default;
};

FrameLook LookAt(INT ring) {
  return {RasterFixture::Pixel(ring, 16), RasterFixture::Pixel(32, ring), RasterFixture::Pixel(63 - ring, 16),
          RasterFixture::Pixel(32, 31 - ring), RasterFixture::Pixel(32, 16)};
}

TEST_F(BuiltinShapes, RaisedOnePixelFrame) {
  EXPECT_EQ(DrawBuiltinShape(-1, 0, 0, 63, 31, 0x8064, 0), 1);
  EXPECT_EQ(LookAt(0), (FrameLook{100, 100, 93, 93, 97}));
  EXPECT_EQ(Drawn(), (KernelRect{0, 0, 63, 31}));
  for (INT y = 1; y <= 30; ++y)
    for (INT x = 1; x <= 62; ++x) ASSERT_EQ(Pixel(x, y), 97) << x << "," << y;
  SetUp();
  DrawBuiltinShape(-1, 0, 0, 63, 31, 0x8064, 1);
  EXPECT_EQ(LookAt(0), (FrameLook{93, 93, 100, 100, 97}));
  SetUp();
  DrawBuiltinShape(-1, 0, 0, 63, 31, 0x8064, 2);
  EXPECT_EQ(Drawn().nRight, -1);
}

TEST_F(BuiltinShapes, FourPixelBevelAndItsSunkenForm) {
  DrawBuiltinShape(-1, 0, 0, 63, 31, 0x8364, 0);
  EXPECT_EQ(LookAt(0), (FrameLook{100, 100, 93, 93, 97}));
  EXPECT_EQ(LookAt(1), (FrameLook{99, 99, 94, 94, 97}));
  EXPECT_EQ(LookAt(2), (FrameLook{98, 98, 95, 95, 97}));
  EXPECT_EQ(Pixel(60, 16), 96);  // ring 3: right and bottom only
  EXPECT_EQ(Pixel(32, 28), 96);
  EXPECT_EQ(Pixel(3, 16), 97);   // face (3, 3, 59, 27)
  EXPECT_EQ(Pixel(59, 27), 97);
  EXPECT_EQ(Pixel(3, 3), 97);

  const std::string raisedPressed = [this] {
    SetUp();
    DrawBuiltinShape(-1, 0, 0, 63, 31, 0x8364, 1);
    return Region(0, 0, 63, 31, {{93, 'a'}, {94, 'b'}, {95, 'c'}, {96, 'd'}, {97, 'e'}, {98, 'f'}, {99, 'g'}, {100, 'h'}});
  }();
  SetUp();
  DrawBuiltinShape(-1, 0, 0, 63, 31, 0x8764, 0);
  EXPECT_EQ(Region(0, 0, 63, 31, {{93, 'a'}, {94, 'b'}, {95, 'c'}, {96, 'd'}, {97, 'e'}, {98, 'f'}, {99, 'g'}, {100, 'h'}}),
            raisedPressed);
}

TEST_F(BuiltinShapes, ShadesWrapBelowZero) {
  EXPECT_EQ(ShapeShade(3, 0), 3);
  EXPECT_EQ(ShapeShade(3, 3), 0);
  EXPECT_EQ(ShapeShade(3, 4), 255);
  EXPECT_EQ(ShapeShade(3, 7), 252);
  DrawBuiltinShape(-1, 0, 0, 63, 31, 0x8003, 0);
  EXPECT_EQ(LookAt(0), (FrameLook{3, 3, 252, 252, 0}));
}

TEST_F(BuiltinShapes, BarBandsLeaveTheRemainderAlone) {
  DrawBuiltinShape(-1, 0, 0, 9, 20, 0x3064, 0);  // 21 rows: bands of 2
  for (INT y = 0; y < 16; ++y) EXPECT_EQ(Pixel(5, y), 100 - y / 2) << y;
  for (INT y = 16; y <= 20; ++y) EXPECT_EQ(Pixel(5, y), 0) << y;

  SetUp();
  DrawBuiltinShape(-1, 0, 0, 31, 9, 0x3764, 0);  // style 55: columns, 16 bands of 2
  const BYTE expected[] = {93, 94, 95, 96, 97, 98, 99, 100, 100, 99, 98, 97, 96, 95, 94, 93};
  for (INT x = 0; x < 32; ++x) EXPECT_EQ(Pixel(x, 5), expected[x / 2]) << x;

  SetUp();
  DrawBuiltinShape(-1, 0, 0, 9, 6, 0x3064, 0);   // style 48 needs 8 rows
  DrawBuiltinShape(-1, 0, 0, 9, 14, 0x3264, 0);  // style 50 needs 16
  EXPECT_EQ(Drawn().nRight, -1);
}

TEST_F(BuiltinShapes, TeeBranchMeetsThePipeWithAMitre) {
  DrawBuiltinShape(-1, 3, 5, 53, 45, 0x3C64, 0);  // style 60
  // The through pipe: rows 14 to 45 across the whole width.
  EXPECT_EQ(Drawn(), (KernelRect{3, 5, 53, 45}));
  EXPECT_EQ(Pixel(3, 13), 0);
  EXPECT_NE(Pixel(3, 14), 0);
  EXPECT_EQ(Pixel(3, 45), 93);       // line 0 of the pipe, dark edge
  EXPECT_EQ(Pixel(3, 30), 100);      // line 15, lit middle
  // Branch columns 12 to 43 run down to 13 + min(j, 32 - j); column 11 and 44 stay clear.
  EXPECT_EQ(Pixel(11, 5), 0);
  EXPECT_EQ(Pixel(44, 5), 0);
  EXPECT_EQ(Pixel(12, 5), 93);
  EXPECT_EQ(Pixel(28, 5), 100);
  EXPECT_EQ(Pixel(28, 29), 100);  // column 28 (j = 16) reaches row 29 in the branch's shade
  EXPECT_EQ(Pixel(43, 14), 93);   // column 43 (j = 31) reaches row 14
  EXPECT_EQ(Pixel(43, 15), Pixel(3, 15));  // below it the pipe's own row
}

TEST_F(BuiltinShapes, PipeJointsNeedSixteenPixels) {
  for (INT style = 56; style <= 64; ++style) {
    SetUp();
    DrawBuiltinShape(-1, 0, 0, 14, 40, WORD(0x8000 | style << 8 | 100), 0);
    DrawBuiltinShape(-1, 0, 0, 40, 14, WORD(0x8000 | style << 8 | 100), 0);
    EXPECT_EQ(Drawn().nRight, -1) << style;
    DrawBuiltinShape(-1, 0, 0, 31, 31, WORD(0x8000 | style << 8 | 100), 1);
    EXPECT_EQ(Drawn().nRight, -1) << style;
    DrawBuiltinShape(-1, 0, 0, 31, 31, WORD(0x8000 | style << 8 | 100), 0);
    EXPECT_NE(Drawn().nRight, -1) << style;
  }
}

TEST_F(BuiltinShapes, ElbowShadesAcrossItsWidth) {
  DrawBuiltinShape(-1, 0, 0, 31, 31, 0xB864, 0);  // style 56, b = 2, T = 32
  EXPECT_EQ(Pixel(0, 31), 93);   // column 0, outer edge
  EXPECT_EQ(Pixel(15, 31), 100);
  EXPECT_EQ(Pixel(31, 0), 93);   // row 0, outer edge
  EXPECT_EQ(Pixel(30, 31), 93);  // column 30 reaches the bottom row
  EXPECT_EQ(Pixel(31, 31), 0);   // line 31 of both sets is a single point, which lines never draw
}

TEST_F(BuiltinShapes, UnusedStylesDrawNothing) {
  for (INT style : {8, 20, 47, 65, 100, 127}) {
    EXPECT_EQ(DrawBuiltinShape(-1, 0, 0, 63, 63, WORD(0x8000 | style << 8 | 100), 0), 1);
  }
  EXPECT_EQ(Drawn().nRight, -1);
}

TEST_F(BuiltinShapes, LibraryIdsWithTheFlagDrawBuiltins) {
  DrawLibraryShape(-1, 0, 0, 63, 31, 0x8064, 0);
  EXPECT_EQ(LookAt(0), (FrameLook{100, 100, 93, 93, 97}));
  SetUp();
  DrawBitmapById(-1, 0, 0, 63, 31, 0x8064, 1);
  EXPECT_EQ(LookAt(0), (FrameLook{93, 93, 100, 100, 97}));
}

}  // namespace
