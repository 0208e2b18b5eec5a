/*
 * Builds pictures and shape libraries byte by byte in memory, draws them through the kernel calls
 * and compares the pixels or the drawn bounding box. Picture and Ramp produce bitmaps, plain or
 * packed, with several states; ShapeLibrary and LineImage do the same for scaled line drawings.
 * The tests by id replace the loader callbacks in g_stKernelServices, whose lambdas capture
 * nothing and therefore read their data from globals or statics. The last test checks the sine and
 * cosine tables separately.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/raster.h"
#include "tests/emulator/kernel/raster/rasterfixture.h"

namespace {

// Low byte first, the order of every word in these formats; higher bits of v are dropped.
void Put16(std::vector<BYTE>& out, INT v) {
  out.push_back(BYTE(v));
  out.push_back(BYTE(v >> 8));
}

struct PictureState {
  INT nWidth;
  INT nHeight;
  INT nBpp;
  std::vector<BYTE> palette;
  std::vector<std::vector<BYTE>> rows;  // plain row bytes, padded
};

// Lays out a zero word and the state count, then for each state its width, height, depth, palette
// and rows. A packed state puts the byte length of its rows and a zero word before them, which
// lets a reader skip the state without unpacking it.
std::vector<BYTE> Picture(const std::vector<PictureState>& states, bool packed) {
  std::vector<BYTE> out;
  Put16(out, 0);
  Put16(out, INT(states.size()));
  for (const PictureState& s : states) {
    Put16(out, s.nWidth);
    Put16(out, s.nHeight);
    Put16(out, s.nBpp);
    out.insert(out.end(), s.palette.begin(), s.palette.end());
    if (!packed) {
      for (const auto& row : s.rows) out.insert(out.end(), row.begin(), row.end());
      continue;
    }
    std::vector<BYTE> data;
    for (const auto& row : s.rows) {
      // The row length counts its own two bytes. Each pixel byte becomes a run of one, so a row of
      // 10, 11 is stored as 6, 0, 1, 10, 1, 11.
      Put16(data, INT(2 + 2 * row.size()));
      for (BYTE b : row) {
        data.push_back(1);
        data.push_back(b);
      }
    }
    Put16(out, INT(data.size()));
    Put16(out, 0);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// An 8-bit picture whose pixel (c, r) is base + 16 r + c; rows padded to words.
PictureState Ramp(INT width, INT height, BYTE base = 10) {
  PictureState s{width, height, 8, {}, {}};
  for (INT r = 0; r < height; ++r) {
    std::vector<BYTE> row;
    for (INT c = 0; c < width; ++c) row.push_back(BYTE(base + 16 * r + c));
    // Rows take an even number of bytes, so a width of 3 is stored as 4.
    if (row.size() % 2) row.push_back(0);
    s.rows.push_back(row);
  }
  return s;
}

std::vector<BYTE> RowValues(INT x1, INT x2, INT y) {
  std::vector<BYTE> v;
  for (INT x = x1; x <= x2; ++x) v.push_back(RasterFixture::Pixel(x, y));
  return v;
}

using Bitmaps = RasterFixture;

// The first and last pixels of source and target coincide, and those between are rounded. From 8
// to 4 pixels the step is 7 / 3, so targets 0 to 3 take sources 0, 2.33, 4.67 and 7, that is 0, 2,
// 5 and 7, giving 10, 12, 15 and 17.
TEST_F(Bitmaps, ScalingTakesTheNearestSourcePixels) {
  for (bool packed : {false, true}) {
    SetUp();
    // The bool is also passed as the kind of data, so false has to mean plain and true packed.
    DrawBitmapData(-1, {0, 0, 7, 7}, Picture({Ramp(4, 4)}, packed), packed, 0);
    EXPECT_EQ(RowValues(0, 7, 0), (std::vector<BYTE>{10, 10, 11, 11, 12, 12, 13, 13})) << packed;
    std::vector<BYTE> column;
    for (INT y = 0; y < 8; ++y) column.push_back(Pixel(0, y));
    EXPECT_EQ(column, (std::vector<BYTE>{10, 10, 26, 26, 42, 42, 58, 58})) << packed;

    SetUp();
    DrawBitmapData(-1, {0, 0, 3, 3}, Picture({Ramp(8, 8)}, packed), packed, 0);
    EXPECT_EQ(RowValues(0, 3, 0), (std::vector<BYTE>{10, 12, 15, 17})) << packed;
    column.clear();
    for (INT y = 0; y < 4; ++y) column.push_back(Pixel(0, y));
    EXPECT_EQ(column, (std::vector<BYTE>{10, 42, 90, 122})) << packed;
  }
}

// With a single target column or row, last minus first is 0 and cannot serve as a divisor; column
// or row 0 of the source is taken instead. The other direction still scales normally: row 3 gives
// 10 + 48 = 58.
TEST_F(Bitmaps, OnePixelDestinationSamplesTheFirstPixel) {
  DrawBitmapData(-1, {5, 5, 5, 8}, Picture({Ramp(4, 4)}, false), BITMAP_PLAIN, 0);
  EXPECT_EQ(Pixel(5, 5), 10);
  EXPECT_EQ(Pixel(5, 8), 58);
  DrawBitmapData(-1, {10, 5, 13, 5}, Picture({Ramp(4, 4)}, false), BITMAP_PLAIN, 0);
  EXPECT_EQ(RowValues(10, 13, 5), (std::vector<BYTE>{10, 11, 12, 13}));
}

// The frame is first set to 3, so a skipped pixel shows what was underneath. Transparency is
// decided on the colour after the palette lookup: the mono picture's clear bits are index 0, which
// the palette turns into the transparent colour.
TEST_F(Bitmaps, ColourOneThirtyIsTransparent) {
  std::memset(GetFrameBuffer(), 3, 16);
  PictureState s = Ramp(4, 1);
  s.rows[0][1] = kTransparentColour;
  DrawBitmapData(-1, {0, 0, 3, 0}, Picture({s}, false), BITMAP_PLAIN, 0);
  EXPECT_EQ(RowValues(0, 3, 0), (std::vector<BYTE>{10, 3, 12, 13}));

  // A 1-bit picture whose palette maps clear bits to 130 shows only its set bits.
  PictureState mono{8, 1, 1, {kTransparentColour, 7}, {{0xA5, 0x00}}};
  DrawBitmapData(-1, {0, 1, 7, 1}, Picture({mono}, false), BITMAP_PLAIN, 0);
  EXPECT_EQ(Region(0, 1, 7, 1, {{7, 'X'}}), "X.X..X.X");
}

TEST_F(Bitmaps, FourBitPixelsHighNibbleFirst) {
  // Bytes 0x12 and 0x30 hold the indices 1, 2, 3 and one unused nibble, and the palette adds 100
  // to each.
  PictureState s{3, 1, 4, {}, {{0x12, 0x30}}};
  for (INT i = 0; i < 16; ++i) s.palette.push_back(BYTE(100 + i));
  DrawBitmapData(-1, {0, 0, 2, 0}, Picture({s}, false), BITMAP_PLAIN, 0);
  EXPECT_EQ(RowValues(0, 2, 0), (std::vector<BYTE>{101, 102, 103}));
}

// State 1 lies behind a state of another size, so it is found only if state 0 is skipped by its
// exact length. The bottom row stays 0 because the two bad indices draw nothing at row 5.
TEST_F(Bitmaps, StatesAreSkippedToTheChosenOne) {
  const std::vector<BYTE> picture = Picture({Ramp(2, 2, 10), Ramp(3, 1, 50)}, true);
  EXPECT_EQ(DrawBitmapData(-1, {0, 0, 2, 0}, picture, BITMAP_PACKED, 1), 1);
  EXPECT_EQ(RowValues(0, 2, 0), (std::vector<BYTE>{50, 51, 52}));
  EXPECT_EQ(DrawBitmapData(-1, {0, 5, 2, 5}, picture, BITMAP_PACKED, 2), 0);
  EXPECT_EQ(DrawBitmapData(-1, {0, 5, 2, 5}, picture, BITMAP_PACKED, -1), 0);
  EXPECT_EQ(Drawn().nBottom, 0);
}

TEST_F(Bitmaps, MalformedPicturesDrawNothing) {
  const std::vector<BYTE> plain = Picture({Ramp(4, 4)}, false);
  // Every shorter length is tried, so a cut in the header, in the size fields or in the last row
  // must each be refused before anything is drawn.
  for (size_t cut = 0; cut < plain.size(); ++cut) {
    std::span<const BYTE> part(plain.data(), cut);
    EXPECT_EQ(DrawBitmapData(-1, {0, 0, 7, 7}, part, BITMAP_PLAIN, 0), 0) << cut;
  }
  PictureState odd = Ramp(2, 2);
  odd.nBpp = 3;
  EXPECT_EQ(DrawBitmapData(-1, {0, 0, 7, 7}, Picture({odd}, false), BITMAP_PLAIN, 0), 0);
  // Packed rows claiming more than the row or the data holds are cut.
  std::vector<BYTE> packed = Picture({Ramp(2, 1)}, true);
  // The packed row is the last 6 bytes of the data, so this is the low byte of its length, raised
  // from 6 to 200.
  packed[packed.size() - 6] = 200;  // the row's length
  EXPECT_EQ(DrawBitmapData(-1, {0, 0, 1, 0}, packed, BITMAP_PACKED, 0), 1);
  EXPECT_EQ(Drawn().nBottom, 0);
}

TEST_F(Bitmaps, OnlyTheClipIsDrawn) {
  SetClipRect(-1, 2, 2, 4, 3);
  DrawBitmapData(-1, {0, 0, 7, 7}, Picture({Ramp(8, 8)}, true), BITMAP_PACKED, 0);
  EXPECT_EQ(Drawn(), (KernelRect{2, 2, 4, 3}));
  // Source and target are both 8 x 8, so clipping must not shift the picture: (2, 2) still shows
  // source pixel (2, 2), and not the first one.
  EXPECT_EQ(Pixel(2, 2), 10 + 32 + 2);
  SetClipRect(-1, 20, 20, 30, 30);
  EXPECT_EQ(DrawBitmapData(-1, {0, 0, 7, 7}, Picture({Ramp(8, 8)}, false), BITMAP_PLAIN, 0), 0);
}

std::vector<BYTE> g_picture;
std::vector<INT> g_targets;

// The loader knows just id 4 and answers other ids with an empty span, its sign for no picture.
// The window callback returns the window unchanged and notes the flag it was called with. SetUp
// refills both globals, so no test sees what an earlier one left.
class PictureIds : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    g_targets.clear();
    g_picture = Picture({Ramp(2, 2)}, false);
    g_stKernelServices.pfnGetBitmapData = [](INT id, INT* kind) {
      *kind = BITMAP_PLAIN;
      return id == 4 ? std::span<const BYTE>(g_picture) : std::span<const BYTE>();
    };
    g_stKernelServices.pfnDrawTargetWindow = [](INT window, BOOL always) {
      g_targets.push_back(always);
      return window;
    };
  }
};

TEST_F(PictureIds, BitmapByIdAndObject) {
  EXPECT_EQ(DrawBitmapById(2, 0, 0, 1, 1, 4, 0), 1);
  // Source pixel (1, 1) of the ramp is 10 + 16 + 1.
  EXPECT_EQ(Pixel(1, 1), 27);
  EXPECT_EQ(g_targets, (std::vector<INT>{1}));  // the common page always goes to the base window
  EXPECT_EQ(DrawBitmapById(-1, 0, 0, 1, 1, 5, 0), 0);
  EXPECT_EQ(DrawBitmapById(-1, 0, 0, 1, 1, kNoPicture, 0), 0);
  BitmapObjectRecord record;
  record.stRect = {10, 10, 11, 11};
  record.dwPicture = 4;
  EXPECT_EQ(DrawBitmapObject(-1, &record, kDrawPlain, 0), 1);
  EXPECT_EQ(Pixel(10, 10), 10);
  record.dwPicture = kNoPicture;
  EXPECT_EQ(DrawBitmapObject(-1, &record, kDrawPlain, 0), 0);
  record.dwPicture = 0x8064;  // built-in frame
  record.stRect = {20, 20, 30, 30};
  EXPECT_EQ(DrawBitmapObject(-1, &record, kDrawPlain, 0), 1);
  EXPECT_EQ(Pixel(20, 20), 100);
}

// Each state repeats the same records behind its own design size and record count.
std::vector<BYTE> ShapeLibrary(INT designW, INT designH, const std::vector<std::vector<BYTE>>& records,
                               INT states = 1) {
  std::vector<BYTE> out;
  Put16(out, 0);
  Put16(out, states);
  for (INT s = 0; s < states; ++s) {
    Put16(out, designW);
    Put16(out, designH);
    Put16(out, INT(records.size()));
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A line record takes 16 bytes: four coordinate words, six single bytes with the line width as the
// fifth, and a closing zero word.
std::vector<BYTE> LineImage(INT x1, INT y1, INT x2, INT y2, BYTE width) {
  std::vector<BYTE> r;
  Put16(r, x1);
  Put16(r, y1);
  Put16(r, x2);
  Put16(r, y2);
  for (BYTE b : {BYTE(PRIM_LINE), BYTE(0), BYTE(0), BYTE(0), width, BYTE(1)}) r.push_back(b);
  Put16(r, 0);
  return r;
}

using Shapes = RasterFixture;

// Design coordinates 0 to 10 map to 20 to 40, two pixels per unit. A line of width 3 at design x =
// 10 would be centred on 40 and cover 39 to 41, so it is moved inwards to 38 to 40. At design x =
// 5 it stays centred on 30.
TEST_F(Shapes, BorderLinesStayInsideTheTarget) {
  DrawShapeData(-1, {20, 20, 40, 40}, ShapeLibrary(11, 11, {LineImage(10, 0, 10, 10, 1)}), 0);
  EXPECT_EQ(Drawn(), (KernelRect{40, 20, 40, 40}));
  SetUp();
  DrawShapeData(-1, {20, 20, 40, 40}, ShapeLibrary(11, 11, {LineImage(10, 0, 10, 10, 3)}), 0);
  EXPECT_EQ(Drawn(), (KernelRect{38, 20, 40, 40}));
  SetUp();
  DrawShapeData(-1, {20, 20, 40, 40}, ShapeLibrary(11, 11, {LineImage(0, 0, 10, 0, 3)}), 0);
  EXPECT_EQ(Drawn(), (KernelRect{20, 20, 40, 22}));
  SetUp();
  DrawShapeData(-1, {20, 20, 40, 40}, ShapeLibrary(11, 11, {LineImage(0, 10, 10, 10, 2)}), 0);
  EXPECT_EQ(Drawn(), (KernelRect{20, 39, 40, 40}));
  SetUp();
  DrawShapeData(-1, {20, 20, 40, 40}, ShapeLibrary(11, 11, {LineImage(5, 0, 5, 10, 3)}), 0);
  EXPECT_EQ(Drawn(), (KernelRect{29, 20, 31, 40}));  // in the middle: an ordinary thick line
}

// Scaling divides by the design size less one, so sizes 1 and 0 have nothing to scale by and are
// refused. A record short of one byte is not drawn in part. The final call shows that the same
// two-state data is good for a valid index.
TEST_F(Shapes, StatesAndBadDataDrawNothing) {
  const std::vector<BYTE> two = ShapeLibrary(11, 11, {LineImage(0, 5, 10, 5, 1)}, 2);
  DrawShapeData(-1, {0, 0, 10, 10}, two, 2);
  DrawShapeData(-1, {0, 0, 10, 10}, two, -1);
  DrawShapeData(-1, {0, 0, 10, 10}, ShapeLibrary(1, 11, {LineImage(0, 5, 10, 5, 1)}), 0);
  DrawShapeData(-1, {0, 0, 10, 10}, ShapeLibrary(11, 0, {LineImage(0, 5, 10, 5, 1)}), 0);
  std::vector<BYTE> cut = ShapeLibrary(11, 11, {LineImage(0, 5, 10, 5, 1)});
  cut.pop_back();
  DrawShapeData(-1, {0, 0, 10, 10}, cut, 0);
  EXPECT_EQ(Drawn().nRight, -1);
  DrawShapeData(-1, {0, 0, 10, 10}, two, 1);
  EXPECT_EQ(Drawn(), (KernelRect{0, 5, 10, 5}));
}

TEST_F(Shapes, ByIdThroughTheLoader) {
  // Static, so that the lambda can reach it without a capture and the span it returns stays valid
  // while the shape is drawn.
  static std::vector<BYTE> library;
  library = ShapeLibrary(11, 11, {LineImage(0, 5, 10, 5, 1)});
  g_stKernelServices.pfnGetShapeData = [](INT id) {
    return id == 2 ? std::span<const BYTE>(library) : std::span<const BYTE>();
  };
  EXPECT_EQ(DrawLibraryShape(-1, 0, 0, 20, 20, kNoPicture, 0), 0);
  DrawLibraryShape(-1, 0, 0, 20, 20, 3, 0);
  EXPECT_EQ(Drawn().nRight, -1);
  DrawLibraryShape(-1, 0, 0, 20, 20, 2, 0x100);  // the state is a signed byte
  EXPECT_EQ(Drawn(), (KernelRect{0, 10, 20, 10}));
}

// Fractions are cut, not rounded, and the sine of 30 is 4999 while the cosine of 60 is 5000, so
// neither function can be replaced by the other with a shifted angle. Negative angles mirror the
// value: -4999.
TEST(SineCosine, EdgeValuesOfTheTable) {
  const INT angles[] = {0, 30, 45, 60, 90};
  const INT sines[] = {0, 4999, 7071, 8660, 10000};
  const INT cosines[] = {10000, 8660, 7071, 5000, 0};
  for (INT i = 0; i < 5; ++i) {
    EXPECT_EQ(SinDeg10000(angles[i]), sines[i]) << angles[i];
    EXPECT_EQ(CosDeg10000(angles[i]), cosines[i]) << angles[i];
  }
  EXPECT_EQ(SinDeg10000(-30), -4999);
  EXPECT_EQ(CosDeg10000(180), -10000);
}

}  // namespace
