/*
 * Turns the bytes of an xwd dump into an opaque RGB32 picture. ReadXwd loads the whole file and
 * hands it to DecodeXwd, which checks the header fields and the total length before it touches a
 * pixel. A refusal is a null image whatever its cause.
 */
#include "tools/xwdpicture/xwdimage.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

// Needs at + 3 to lie inside b. The uint8_t casts keep bytes from 0x80 up from being sign-extended
// over the higher bits.
uint32_t Be32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint32_t(uint8_t(b[at + 3]));
}

}  // namespace

QImage DecodeXwd(const std::string& b) {
  // The header: 25 big-endian words, then the window's name and the colour map.
  constexpr size_t kHeaderWords = 25;
  if (b.size() < kHeaderWords * 4) return {};
  const uint32_t headerSize = Be32(b, 0), format = Be32(b, 8), width = Be32(b, 16), height = Be32(b, 20);
  const uint32_t byteOrder = Be32(b, 28), bitsPerPixel = Be32(b, 44), bytesPerLine = Be32(b, 48);
  const uint32_t colours = Be32(b, 76);
  constexpr uint32_t kZPixmap = 2;
  if (format != kZPixmap || (bitsPerPixel != 32 && bitsPerPixel != 24)) return {};
  if (width == 0 || height == 0 || width > 32768 || height > 32768) return {};
  const uint64_t bytesPerPixel = bitsPerPixel / 8;
  // Rows may be padded: at 24 bits a width of 5 needs 15 bytes, and 16 bytes per line pass.
  if (uint64_t(bytesPerLine) < uint64_t(width) * bytesPerPixel) return {};
  // A colour map entry takes 12 bytes: a header of 107 and 256 colours put the first pixel at
  // 3179.
  const uint64_t pixels = uint64_t(headerSize) + uint64_t(colours) * 12;
  if (headerSize < kHeaderWords * 4 || b.size() < pixels + uint64_t(bytesPerLine) * height) return {};
  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (uint32_t y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(b.data() + pixels + uint64_t(y) * bytesPerLine + x * bytesPerPixel);
      // Least significant byte first (0) keeps blue, green, red in that order.
      const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                         : bitsPerPixel == 32 ? uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16
                                              : uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
      line[x] = 0xFF000000u | v;
    }
  }
  return image;
}

QImage ReadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  // A file that cannot be opened leaves the stream empty, which DecodeXwd refuses as too short.
  bytes << in.rdbuf();
  return DecodeXwd(bytes.str());
}
