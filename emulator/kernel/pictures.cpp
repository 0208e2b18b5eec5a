/*
 * Draws one state of a library picture, shape or bitmap, scaled into a target rectangle. The id
 * forms tell built-in shapes from library items, fetch an item's bytes through g_stKernelServices
 * and pass them to DrawShapeData or DrawBitmapData. Both walk the item with a cursor, stepping
 * over earlier states to reach the one wanted. Shapes go out record by record as primitives, while
 * bitmaps are unpacked into the scratch pool if packed and sampled straight into the window's
 * surface. The sine and cosine at the end stand apart from the drawing.
 */
#include "emulator/kernel/pictures.h"

#include <algorithm>
#include <cmath>

#include "emulator/kernel/builtinshape.h"
#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagecursor.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"
#include "formats/objectfile.h"

namespace of = hmi::objfile;

namespace {

// An item's head: u16 not read, then u16 state count.
constexpr DWORD kItemTagSize = 2;

// A cursor over an item's bytes; items lie inside a section, far below 4 GB.
ImageCursor ItemCursor(std::span<const BYTE> item) { return ImageCursor(item.data(), DWORD(item.size())); }

// The state count after the item's head; -1 when the head is cut short.
INT ReadStateCount(ImageCursor& in) {
  in.Skip(kItemTagSize);
  const INT states = in.U16();
  return in.Good() ? states : -1;
}

// A shape-library record with its points scaled from the design size.
void DrawShapeRecord(INT window, const KernelRect& t, const BYTE* image, INT designW, INT designH) {
  PrimitiveRecord r = PrimitiveFromImage(image);
  r.stRect = t;
  // The design's last column, designW - 1, lands on the right edge: for a target from 100 to 299
  // and a width of 100, x 99 gives 299 and x 50 gives 200. Both design sizes must be at least 2,
  // which DrawShapeData checks.
  auto sx = [&](INT x) { return INT(t.nLeft + (LONGLONG(t.nRight) - t.nLeft) * x / (designW - 1)); };
  auto sy = [&](INT y) { return INT(t.nTop + (LONGLONG(t.nBottom) - t.nTop) * y / (designH - 1)); };
  r.nPx1 = sx(r.nPx1);
  r.nPy1 = sy(r.nPy1);
  r.nPx2 = sx(r.nPx2);
  r.nPy2 = sy(r.nPy2);
  // A polygon is passed on with the design size in its first point instead of the scaled point.
  if (r.bKind == PRIM_POLYGON) {
    r.nPx1 = designW;
    r.nPy1 = designH;
    DrawPrimitive(window, &r, kDrawPlain, 1);
    return;
  }
  if (r.bKind != PRIM_LINE) {
    DrawPrimitive(window, &r, kDrawPlain, 1);
    return;
  }
  const INT w = r.bWidth;
  // Lines along the design's border stay inside the target rectangle.
  auto onEdge = [&](INT* a, INT* b, INT low, INT high, INT lowSide, INT highSide) {
    // A line of width w reaches (w - 1) / 2 pixels to the low side and w / 2 to the high side.
    // With width 4 and a low border of 10, a line at 10 would start at 9, so it is drawn inside
    // the edge; at 11 it fits and is drawn plainly.
    if (w < 2) {
      if (*a < low || *a > high) {
        *a = *b = *a < low ? low : high;
        DrawStyledLine(window, &r, kDrawPlain, 0);
        return;
      }
    } else if (*a - (w - 1) / 2 < low) {
      *a = *b = low;
      DrawStyledLine(window, &r, kDrawInsideEdge, lowSide);
      return;
    } else if (*a + w / 2 > high) {
      *a = *b = high;
      DrawStyledLine(window, &r, kDrawInsideEdge, highSide);
      return;
    }
    DrawPrimitive(window, &r, kDrawPlain, 1);
  };
  if (r.nPx1 == r.nPx2)
    onEdge(&r.nPx1, &r.nPx2, t.nLeft, t.nRight, 2, 3);
  else if (r.nPy1 == r.nPy2)
    onEdge(&r.nPy1, &r.nPy2, t.nTop, t.nBottom, 0, 1);
  else
    DrawPrimitive(window, &r, kDrawPlain, 1);
}

struct BitmapState {
  INT nWidth = 0;
  INT nHeight = 0;
  INT nBpp = 0;
  const BYTE* pbPalette = nullptr;
  const BYTE* pbData = nullptr;  // plain rows, or the packed rows after their length
  DWORD dwDataSize = 0;
};

// Steps over one state; false when it does not fit the item or is malformed.
bool ReadBitmapState(ImageCursor& in, INT packing, BitmapState* out) {
  BitmapState s;
  s.nWidth = in.U16();
  s.nHeight = in.U16();
  s.nBpp = in.U16();
  if (!in.Good() || !of::IsBitmapDepth(DWORD(s.nBpp))) return false;
  s.pbPalette = in.Take(of::BitmapPaletteSize(DWORD(s.nBpp)));
  s.dwDataSize = packing == BITMAP_PACKED ? in.U32()
                                          : of::BitmapRowBytes(DWORD(s.nWidth), DWORD(s.nBpp)) * DWORD(s.nHeight);
  s.pbData = in.Take(s.dwDataSize);
  if (!in.Good()) return false;
  *out = s;
  return true;
}

// Expands packed rows of {count, value} pairs into plain rows; a row claiming
// more bytes than the plain row or the data holds is cut there.
void UnpackRows(const BitmapState& s, INT rowBytes, BYTE* out) {
  ImageCursor in(s.pbData, s.dwDataSize);
  for (INT row = 0; row < s.nHeight && in.Left() >= of::kPackedRowHeadSize; ++row) {
    const INT rowLength = in.U16();
    INT filled = 0;
    BYTE* target = out + LONGLONG(row) * rowBytes;
    // The row's length counts its own two bytes: 8 means 3 pairs.
    for (INT pair = 0; pair < (rowLength - 2) / 2 && in.Left() >= 2; ++pair) {
      const BYTE* p = in.Take(2);
      // Once the row is full, n is 0, but the pairs are still read so that the cursor reaches the
      // next row's head.
      const INT n = std::min<INT>(p[0], rowBytes - filled);
      std::fill_n(target + filled, n, p[1]);
      filled += n;
    }
  }
}

BYTE SourcePixel(const BitmapState& s, const BYTE* row, INT c) {
  // The leftmost pixel sits in the highest bits: at 1 bit, pixel 10 is bit 5 of byte 1; at 4 bits,
  // pixel 3 is the low half of byte 1. An 8-bit value skips the palette.
  switch (s.nBpp) {
    case 1: return s.pbPalette[(row[c / 8] >> (7 - c % 8)) & 1];
    case 4: return s.pbPalette[c % 2 ? row[c / 2] & 0x0F : row[c / 2] >> 4];
    default: return row[c];
  }
}

// Source index at each step of a scaled walk: nearest pixel by error terms.
// A destination one pixel long samples source 0.
class ScaleWalk {
 public:
  ScaleWalk(INT source, INT destination) : m_sourceSpan(source - 1), m_destSpan(destination - 1) {
    // From 3 source pixels to 5, the error starts at 0 and the indexes run 0, 1, 1, 2, 2. From 5
    // to 3 it starts at 6, and Next moves two pixels at a time: 0, 2, 4.
    m_error = 2 * LONGLONG(m_sourceSpan) - m_destSpan;
  }
  INT Index() const { return m_index; }
  void Next() {
    // With a span of 0 the loop below would subtract nothing and never end.
    if (m_destSpan == 0) return;
    while (m_error >= 0) {
      m_error -= 2 * LONGLONG(m_destSpan);
      ++m_index;
    }
    m_error += 2 * LONGLONG(m_sourceSpan);
  }

 private:
  INT m_sourceSpan;
  INT m_destSpan;
  LONGLONG m_error;
  INT m_index = 0;
};

void BlitScaledBitmap(INT window, const BitmapState& s, const BYTE* rows, INT rowBytes, const KernelRect& d,
                      const KernelRect& visible) {
  const PixelSurface surface = WindowSurface(window);
  // The walk starts at the full rectangle's top, not the visible one's, and also advances over
  // skipped rows, so a partly clipped picture shows the same pixels as a whole one.
  ScaleWalk rowWalk(s.nHeight, d.nBottom - d.nTop + 1);
  for (INT y = d.nTop; y <= visible.nBottom; ++y, rowWalk.Next()) {
    if (y < visible.nTop) continue;
    const BYTE* source = rows + LONGLONG(std::min(rowWalk.Index(), s.nHeight - 1)) * rowBytes;
    BYTE* target = surface.pbBase + LONGLONG(y) * surface.nStride;
    ScaleWalk columnWalk(s.nWidth, d.nRight - d.nLeft + 1);
    for (INT x = d.nLeft; x <= visible.nRight; ++x, columnWalk.Next()) {
      if (x < visible.nLeft) continue;
      const BYTE colour = SourcePixel(s, source, std::min(columnWalk.Index(), s.nWidth - 1));
      if (colour != kTransparentColour) target[x] = colour;
    }
  }
}

}  // namespace

void DrawShapeData(INT window, const KernelRect& target, std::span<const BYTE> shape, INT state) {
  ImageCursor in = ItemCursor(shape);
  const INT states = ReadStateCount(in);
  if (state < 0 || state >= states) return;
  // Each state has its own size and record count, so state n is found only by stepping over those
  // before it. A cut item ends the walk.
  for (INT i = 0;; ++i) {
    const INT designW = in.U16(), designH = in.U16(), records = in.U16();
    const BYTE* drawing = in.Take(ULONGLONG(records) * kDrawingObjectImageSize);
    if (!drawing) return;
    if (i == state) {
      // Scaling divides by the design size less one.
      if (designW < 2 || designH < 2) return;
      for (INT k = 0; k < records; ++k)
        DrawShapeRecord(window, target, drawing + size_t(k) * kDrawingObjectImageSize, designW, designH);
      return;
    }
  }
}

INT DrawBitmapData(INT window, const KernelRect& target, std::span<const BYTE> picture, INT packing, INT state) {
  // Empties the scratch pool for the unpack buffer, so nothing still needed may lie there, the
  // picture's own bytes included.
  PoolReset(POOL_SCRATCH);
  ImageCursor in = ItemCursor(picture);
  const INT states = ReadStateCount(in);
  if (state < 0 || state >= states) return 0;
  BitmapState s;
  for (INT i = 0; i <= state; ++i) {
    if (!ReadBitmapState(in, packing, &s)) return 0;
  }
  // A state without pixels may be stepped over, but drawing it would clamp the source index to -1.
  if (s.nWidth == 0 || s.nHeight == 0) return 0;

  const KernelRect d{std::min(target.nLeft, target.nRight), std::min(target.nTop, target.nBottom),
                     std::max(target.nLeft, target.nRight), std::max(target.nTop, target.nBottom)};
  KernelRect visible;
  KernelRect pieces[4];
  if (!(IntersectAndSplitRect(&visible, pieces, d, ClipRect()) & 1)) return 0;

  const INT rowBytes = INT(of::BitmapRowBytes(DWORD(s.nWidth), DWORD(s.nBpp)));
  const BYTE* rows = s.pbData;
  if (packing == BITMAP_PACKED) {
    const LONGLONG size = LONGLONG(rowBytes) * s.nHeight;
    if (size > LONGLONG(PoolSize(POOL_SCRATCH))) return 0;
    BYTE* buffer = PoolAlloc(POOL_SCRATCH, INT(size));
    if (!buffer) return 0;
    // UnpackRows leaves gaps where rows are short; they must read as 0, not as earlier scratch
    // contents.
    std::fill_n(buffer, size, BYTE(0));
    UnpackRows(s, rowBytes, buffer);
    rows = buffer;
  }
  BlitScaledBitmap(window, s, rows, rowBytes, d, visible);
  return 1;
}

INT DrawLibraryShape(INT window, INT x1, INT y1, INT x2, INT y2, WORD id, INT state) {
  // 0xFFFF also has bit 15 set, so it must be ruled out before the test for a built-in shape.
  if (id == kNoPicture) return 0;
  if (id & kBuiltinShapeFlag) return DrawBuiltinShape(window, x1, y1, x2, y2, id, state);
  window = DrawTargetWindow(window, FALSE);
  PoolReset(POOL_SCRATCH);
  if (!g_stKernelServices.pfnGetShapeData) return 0;
  // The state's low byte counts, as a signed number: 255 becomes -1 and draws nothing.
  DrawShapeData(window, {x1, y1, x2, y2}, g_stKernelServices.pfnGetShapeData(id), static_cast<signed char>(state));
  return 1;
}

INT DrawBitmapRecord(INT window, const BitmapObjectRecord* record, INT, INT state) {
  const WORD id = WORD(record->dwPicture);
  if (id == kNoPicture || !g_stKernelServices.pfnGetBitmapData) return 0;
  INT packing = BITMAP_PLAIN;
  const std::span<const BYTE> picture = g_stKernelServices.pfnGetBitmapData(id, &packing);
  return DrawBitmapData(window, record->stRect, picture, packing, static_cast<signed char>(state));
}

INT DrawBitmapById(INT window, INT x1, INT y1, INT x2, INT y2, WORD id, INT state) {
  window = DrawTargetWindow(window, TRUE);
  if (id == kNoPicture) return 0;
  if (id & kBuiltinShapeFlag) return DrawBuiltinShape(window, x1, y1, x2, y2, id, state);
  BitmapObjectRecord record;
  record.stRect = {x1, y1, x2, y2};
  record.dwPicture = id;
  return DrawBitmapRecord(window, &record, kDrawPlain, state);
}

INT DrawBitmapObject(INT window, const BitmapObjectRecord* record, INT mode, INT state) {
  // The window is used as given; unlike DrawBitmapById, nothing here passes it through
  // DrawTargetWindow.
  const WORD id = WORD(record->dwPicture);
  if (id == kNoPicture) return 0;
  if (id & kBuiltinShapeFlag) {
    const KernelRect& r = record->stRect;
    return DrawBuiltinShape(window, r.nLeft, r.nTop, r.nRight, r.nBottom, id, state);
  }
  return DrawBitmapRecord(window, record, mode, state);
}

namespace {

double DegreesToRadians(INT degrees) {
  return double(degrees) * 3.1415926535 * 0.005555555555555556;
}

}  // namespace

// The cast drops the fraction, and the pi used lies slightly below the true one, so 30 degrees
// gives 4999, while 90 gives 10000.
INT SinDeg10000(INT degrees) { return INT(std::sin(DegreesToRadians(degrees)) * 10000.0); }
INT CosDeg10000(INT degrees) { return INT(std::cos(DegreesToRadians(degrees)) * 10000.0); }
