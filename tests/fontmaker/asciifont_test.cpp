/*
 * Checks how a font file's length selects its type and how a pixel's position becomes a byte and a
 * mask.
 */
#include "formats/asciifont.h"

#include <gtest/gtest.h>

namespace hmi::asciifont {
namespace {

TEST(AsciiFont, FileLengthSelectsType) {
  EXPECT_EQ(TypeForFileLength(2048), kType8x8);
  EXPECT_EQ(TypeForFileLength(3840), kType8x16Short);
  EXPECT_EQ(TypeForFileLength(4096), kType8x16);
  EXPECT_EQ(TypeForFileLength(12288), kType16x24);
  for (unsigned long long bad : {0ull, 2047ull, 4097ull, 13565ull * 32, 1ull << 40}) EXPECT_FALSE(TypeForFileLength(bad));
}

// The leftmost pixel is the top bit: at width 16, pixel (9, 1) is byte 2 + 1 = 3, mask 0x80 >> 1 =
// 0x40.
TEST(AsciiFont, PixelBitsAndGlyphOffsets) {
  const GlyphBit small = PixelBit(8, 3, 2);
  EXPECT_EQ(small.byte, 2);
  EXPECT_EQ(small.mask, 0x10);
  const GlyphBit wide = PixelBit(16, 9, 1);
  EXPECT_EQ(wide.byte, 3);
  EXPECT_EQ(wide.mask, 0x40);
  EXPECT_EQ(GlyphOffset(8, 255), 2040u);
  EXPECT_EQ(GlyphOffset(48, 2), 96u);
}

}  // namespace
}  // namespace hmi::asciifont
