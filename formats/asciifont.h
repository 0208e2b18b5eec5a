// The panel's ASCII font files: no head, no trailer, 256 glyphs in code
// order, each the same number of bytes. A glyph is a row-major bitmap, top row
// first, width / 8 bytes a row (left byte first), the most significant bit the
// leftmost pixel; a set bit is a lit pixel. The font editor writes the files,
// the screen editor reads them glyph by glyph.
#pragma once

#include <cstddef>
#include <optional>

namespace hmi::asciifont {

inline constexpr char kFile8x8[] = "ASCFONT.8";
inline constexpr char kFile8x16[] = "ASCFONT.16";
inline constexpr char kFile16x24[] = "ASCFONT.24";
inline constexpr int kGlyphCount = 256;

// Font type codes. Type 10 is an 8 x 16 file stored with 15 rows a glyph; it
// loads into 16-row glyphs and is saved as type 1. Type 3 (16 x 16, 13565
// glyphs) has no file length of its own.
inline constexpr int kType8x8 = 0;
inline constexpr int kType8x16 = 1;
inline constexpr int kType16x24 = 2;
inline constexpr int kType16x16 = 3;
inline constexpr int kType8x16Short = 10;
inline constexpr int kWideGlyphCount = 13565;

struct FontGeometry {
  int width;
  int height;
  int glyphCount;
  int loadBytes;  // bytes a glyph takes in the file it loads from

  constexpr int GlyphBytes() const { return width * height / 8; }
};

constexpr std::optional<FontGeometry> GeometryOf(int type) {
  switch (type) {
    case kType8x8: return FontGeometry{8, 8, kGlyphCount, 8};
    case kType8x16: return FontGeometry{8, 16, kGlyphCount, 16};
    case kType8x16Short: return FontGeometry{8, 16, kGlyphCount, 15};
    case kType16x24: return FontGeometry{16, 24, kGlyphCount, 48};
    case kType16x16: return FontGeometry{16, 16, kWideGlyphCount, 32};
    default: return std::nullopt;
  }
}

// The file's length decides its type; any other length is no font file.
constexpr std::optional<int> TypeForFileLength(unsigned long long length) {
  for (int type : {kType8x8, kType8x16Short, kType8x16, kType16x24}) {
    const FontGeometry g = *GeometryOf(type);
    if (length == static_cast<unsigned long long>(g.glyphCount) * g.loadBytes) return type;
  }
  return std::nullopt;
}

// Byte and mask of pixel (x, y) within a glyph of the given width.
struct GlyphBit {
  int byte;
  int bit;  // 0 is the most significant
  unsigned char mask;
};
constexpr GlyphBit PixelBit(int width, int x, int y) {
  const int i = y * width + x;
  return GlyphBit{i / 8, i % 8, static_cast<unsigned char>(0x80 >> (i % 8))};
}

// Where glyph c of a file starts.
constexpr std::size_t GlyphOffset(int glyphBytes, unsigned char c) { return std::size_t(c) * glyphBytes; }

}  // namespace hmi::asciifont
