/*
 * Builds small X window dumps in memory and checks the picture DecodeXwd makes of them. Each dump
 * is one byte string of header, name, colour map and pixel rows, with the header fields patched in
 * at fixed offsets. The same four colours go through three pixel layouts and must come out alike;
 * dumps that are cut short, contradict themselves or use an unsupported depth must give a null
 * image.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/xwdpicture/xwdimage.h"

namespace {

// Header fields are big-endian whatever the order of the pixel bytes: 105 is stored as 00 00 00
// 69.
void PutBe32(std::string& b, size_t at, uint32_t v) {
  b[at] = char(v >> 24);
  b[at + 1] = char(v >> 16);
  b[at + 2] = char(v >> 8);
  b[at + 3] = char(v);
}

// A 2 x 2 ZPixmap dump as xwd writes it: header, window name, two colour
// map entries, then the rows (padded to `bytesPerLine`).
std::string Dump(uint32_t bitsPerPixel, uint32_t byteOrder, const std::string& pixels, uint32_t bytesPerLine) {
  const std::string name = "root";
  // 100 fixed bytes, the four letters and the name's closing zero make 105; with two 12-byte map
  // entries the pixels begin at 129.
  const uint32_t header = 100 + uint32_t(name.size()) + 1;
  std::string b(header + 2 * 12, '\0');
  PutBe32(b, 0, header);
  PutBe32(b, 4, 7);
  PutBe32(b, 8, 2);
  PutBe32(b, 16, 2);
  PutBe32(b, 20, 2);
  PutBe32(b, 28, byteOrder);
  PutBe32(b, 44, bitsPerPixel);
  PutBe32(b, 48, bytesPerLine);
  PutBe32(b, 76, 2);
  b.replace(100, name.size(), name);
  return b + pixels;
}

TEST(XwdImageTest, ReadsEachPixelLayoutAndRefusesWhatItCannotRead) {
  // Red, green / blue, white in each layout.
  const std::string lsb32("\x00\x00\xff\x00" "\x00\xff\x00\x00" "\xff\x00\x00\x00" "\xff\xff\xff\x00", 16);
  const std::string msb32("\x00\xff\x00\x00" "\x00\x00\xff\x00" "\x00\x00\x00\xff" "\x00\xff\xff\xff", 16);
  // Two 3-byte pixels fill 6 bytes of a row and two zeros pad it to 8. The explicit length 16 is
  // needed because a plain literal would end at its first zero.
  const std::string lsb24("\x00\x00\xff" "\x00\xff\x00" "\x00\x00" "\xff\x00\x00" "\xff\xff\xff" "\x00\x00", 16);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"32 bits, least significant byte first", Dump(32, 0, lsb32, 8)},
      {"32 bits, most significant byte first", Dump(32, 1, msb32, 8)},
      {"24 bits with padded rows", Dump(24, 0, lsb24, 8)},
  };
  for (const auto& c : cases) {
    const QImage image = DecodeXwd(c.bytes);
    ASSERT_EQ(image.size(), QSize(2, 2)) << c.name;
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u) << c.name;
    EXPECT_EQ(image.pixel(1, 0), 0xFF00FF00u) << c.name;
    EXPECT_EQ(image.pixel(0, 1), 0xFF0000FFu) << c.name;
    EXPECT_EQ(image.pixel(1, 1), 0xFFFFFFFFu) << c.name;
  }

  const std::string whole = Dump(32, 0, lsb32, 8);
  EXPECT_TRUE(DecodeXwd(whole.substr(0, whole.size() - 1)).isNull()) << "a dump cut short";
  EXPECT_TRUE(DecodeXwd(whole.substr(0, 60)).isNull()) << "a header cut short";
  EXPECT_TRUE(DecodeXwd(Dump(32, 0, lsb32, 4)).isNull()) << "rows shorter than the width";
  EXPECT_TRUE(DecodeXwd(Dump(8, 0, lsb32, 8)).isNull()) << "an 8-bit colour map picture";
  EXPECT_TRUE(ReadXwd("no such file.xwd").isNull());
}

}  // namespace
