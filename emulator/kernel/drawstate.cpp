/*
 * Keeps the one set of fill colours, pattern and clip rectangle that drawing shares, and writes
 * pixel runs from it. LoadPattern expands a small tile into a block of colour bytes, using the
 * colours set at that moment, and SpanWrite then copies from that block. Colours must therefore be
 * set before the pattern is loaded, as ApplyFillPattern does. The clip rectangle is held
 * separately: SpanWrite does not consult it, so callers clip their runs first.
 */
#include "emulator/kernel/drawstate.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"

namespace {

struct DrawState {
  BYTE bFillColour = 0;
  BYTE bPatternColour = 0;
  BYTE bPatternIndex = 0;
  BYTE bPatternOn = 0;
  BYTE bOutlineOnly = 0;
  INT nRowBytes = 0;
  INT nRowCount = 0;
  // Memory of the pattern pool, valid until that pool is next reset; null while no pattern is
  // expanded.
  BYTE* pbPattern = nullptr;
};
DrawState g_stDraw;
KernelRect g_stClip;

// Each pattern as its repeating tile, rows top first ('X' = pattern colour).
// Tile sizes divide the 32 x 24 pattern, so the tile repeats exactly.
struct PatternTile {
  // Only the first nHeight row strings are set and the rest are null, so a row number must be
  // reduced modulo nHeight before use.
  INT nWidth;
  INT nHeight;
  const char* pszRows[8];
};
constexpr PatternTile kTiles[kPatternCount] = {
    {8, 8, {"........", "........", "........", "X.......", "........", "........", "........", "....X..."}},
    {8, 4, {"........", "X.......", "........", "....X..."}},
    {4, 4, {"....", "..X.", "....", "X..."}},
    {4, 2, {"..X.", "X..."}},
    {4, 4, {".X..", "X.X.", "...X", "X.X."}},
    {8, 8, {"...X.X.X", "X.X.X.X.", ".X.X.X.X", "X.X.X.X.", ".X.X...X", "X.X.X.X.", ".X.X.X.X", "X.X.X.X."}},
    {2, 2, {"X.", ".X"}},
    {4, 4, {"X.X.", "XX.X", "X.X.", ".XXX"}},
    {4, 2, {"X.XX", "XXX."}},
    {4, 4, {"XXXX", "XX.X", "XXXX", ".XXX"}},
    {8, 4, {"XXXXXXXX", "XXXXXX.X", "XXXXXXXX", "XX.XXXXX"}},
    {8, 8, {"XXXXXXX.", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXX.XXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX"}},
    {4, 4, {"...X", "X...", ".X..", "..X."}},
    {4, 4, {"..X.", ".X..", "X...", "...X"}},
    {4, 4, {"X..X", "XX..", ".XX.", "..XX"}},
    {4, 4, {".XX.", "XX..", "X..X", "..XX"}},
    {8, 8, {"..XXX...", "...XXX..", "....XXX.", ".....XXX", "X.....XX", "XX.....X", "XXX.....", ".XXX...."}},
    {8, 8, {".....XXX", "....XXX.", "...XXX..", "..XXX...", ".XXX....", "XXX.....", "XX.....X", "X.....XX"}},
    {4, 1, {".X.."}},
    {1, 4, {".", "X", ".", "."}},
    {2, 1, {"X."}},
    {1, 2, {".", "X"}},
    {4, 1, {".XX."}},
    {1, 4, {".", "X", "X", "."}},
    {8, 8, {".X......", "X.......", ".......X", "......XX", "X....X..", ".X..X...", "..XX....", "..X....."}},
    {8, 8, {"...X....", "XXXXXXXX", ".......X", ".......X", ".......X", "XXXXXXXX", "...X....", "...X...."}},
};

}  // namespace

DWORD PatternRowBits(INT n, INT row) {
  if (n < 1 || n > kPatternCount || row < 0 || row >= kPatternRows) return 0;
  const PatternTile& tile = kTiles[n - 1];
  const char* bits = tile.pszRows[row % tile.nHeight];
  DWORD word = 0;
  for (INT column = 0; column < 32; ++column) {
    // Pattern 7 ("X.", ".X") gives 0xAAAAAAAA for row 0 and 0x55555555 for row 1.
    if (bits[column % tile.nWidth] == 'X') word |= 0x80000000u >> column;
  }
  return word;
}

void ResetDrawState() {
  // Also forgets the expanded pattern and switches the pattern off. The pool itself is released by
  // the next LoadPattern.
  g_stDraw = {};
  g_stDraw.bFillColour = 255;
  g_stDraw.bPatternColour = 224;
}

// An already expanded pattern keeps its old colours until LoadPattern runs again.
void SetFillColor(BYTE colour) { g_stDraw.bFillColour = colour; }
BYTE GetFillColor() { return g_stDraw.bFillColour; }
void SetPatternColor(BYTE colour) { g_stDraw.bPatternColour = colour; }
BYTE GetPatternColor() { return g_stDraw.bPatternColour; }
BYTE GetPatternIndex() { return g_stDraw.bPatternIndex; }
void PatternFillOn() { g_stDraw.bPatternOn = 1; }
// The expanded pattern stays in place, so PatternFillOn alone brings it back.
void PatternFillOff() { g_stDraw.bPatternOn = 0; }
BOOL IsPatternFillOn() { return g_stDraw.bPatternOn; }
// Compared with 0 before storing, since a flag such as 256 would be cut to 0 in a byte.
void SetOutlineOnly(INT flag) { g_stDraw.bOutlineOnly = flag != 0; }
BOOL IsOutlineOnly() { return g_stDraw.bOutlineOnly; }

void LoadPattern(INT n) {
  // The reset gives up the previous expansion, so the pointer is cleared at once; every early
  // return below then leaves no stale pattern behind.
  PoolReset(POOL_PATTERN);
  g_stDraw.pbPattern = nullptr;
  g_stDraw.nRowBytes = 0;
  g_stDraw.nRowCount = 0;
  g_stDraw.bPatternIndex = BYTE(n);
  // Only the low byte counts, read as signed: 200 becomes -56 and expands nothing, while 257
  // becomes 1 and loads pattern 1.
  const INT index = static_cast<signed char>(n);
  if (index < 1 || index > kPatternCount) return;
  BYTE* buffer = PoolAlloc(POOL_PATTERN, kPatternRowBytes * kPatternRows);
  if (!buffer) return;
  for (INT row = 0; row < kPatternRows; ++row) {
    const DWORD bits = PatternRowBits(index, row);
    for (INT column = 0; column < kPatternRowBytes; ++column) {
      // A row is 128 bytes, one per pixel, so the 32 pattern bits repeat four times across it.
      const bool set = bits & (0x80000000u >> (column % 32));
      buffer[row * kPatternRowBytes + column] = set ? g_stDraw.bPatternColour : g_stDraw.bFillColour;
    }
  }
  g_stDraw.pbPattern = buffer;
  g_stDraw.nRowBytes = kPatternRowBytes;
  g_stDraw.nRowCount = kPatternRows;
}

void ApplyFillPattern(BYTE fillColour, BYTE patternColour, BYTE pattern) {
  // Colours, index and any expanded pattern are left as they were.
  if (pattern == 0 || pattern == 255) {
    PatternFillOff();
    return;
  }
  SetFillColor(fillColour);
  SetPatternColor(patternColour);
  PatternFillOn();
  LoadPattern(pattern);
}

void SpanWrite(INT x, INT y, BYTE* destination, BYTE colour, INT count) {
  // Cuts off the part left of the window and keeps the pattern in phase: x = -5 with count 20
  // becomes x = 0 with count 15, five bytes further on.
  if (x < 0) {
    destination -= x;
    count += x;
    x = 0;
  }
  if (count <= 0) return;
  // The colour argument matters only here; with the pattern on, the colours come from the drawing
  // state.
  if (!g_stDraw.bPatternOn) {
    std::memset(destination, colour, size_t(count));
    return;
  }
  // Pattern on without an expanded pattern (index outside 1 to 26, or pool 3
  // exhausted): a solid run in the fill colour.
  if (!g_stDraw.pbPattern) {
    std::memset(destination, g_stDraw.bFillColour, size_t(count));
    return;
  }
  // The remainder of a negative y is negative, so 24 is added: y = -1 uses row 23. The outer
  // modulo brings y = -24 back to row 0.
  const BYTE* row = g_stDraw.pbPattern + (y % kPatternRows + (y < 0 ? kPatternRows : 0)) % kPatternRows * kPatternRowBytes;
  INT column = x % kPatternRowBytes;
  while (count > 0) {
    // Each copy stops at the end of the pattern row: x = 100 with count 200 copies 28, 128 and
    // then 44 bytes.
    const INT run = std::min(count, kPatternRowBytes - column);
    std::memcpy(destination, row + column, size_t(run));
    destination += run;
    count -= run;
    column = 0;
  }
}

void ResetClipRect() { g_stClip = GetScreenRect(); }

void SetClipRect(INT window, INT x1, INT y1, INT x2, INT y2) {
  KernelRect bound = GetScreenRect();
  if (window != -1 && g_stKernelServices.pfnGetWindowClipRect) {
    KernelRect windowClip;
    // The window's clip replaces the screen bounds rather than being intersected with them. Window
    // -1, or a failed lookup, keeps the screen.
    if (g_stKernelServices.pfnGetWindowClipRect(window, &windowClip)) bound = windowClip;
  }
  // Without overlap the result is inverted, which acts as an empty clip: 300 to 400 within 0 to
  // 199 gives left 300 and right 199, and PointInClip then accepts no point.
  g_stClip = {std::max(x1, bound.nLeft), std::max(y1, bound.nTop), std::min(x2, bound.nRight),
              std::min(y2, bound.nBottom)};
}

void GetClipRect(KernelRect* out) { *out = g_stClip; }
void RestoreClipRect(const KernelRect& saved) { g_stClip = saved; }
const KernelRect& ClipRect() { return g_stClip; }

BOOL PointInRectRecord(INT x, INT y, const KernelRect& rect) {
  // All four edges belong to the rectangle, so equal left and right still hold one column.
  return x >= rect.nLeft && x <= rect.nRight && y >= rect.nTop && y <= rect.nBottom;
}

BOOL PointInClip(INT x, INT y) { return PointInRectRecord(x, y, g_stClip); }
