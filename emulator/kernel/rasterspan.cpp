// Clipped pixels, spans and one-pixel lines: the floor every primitive stands on.
#include <algorithm>
#include <cstdlib>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/raster.h"
#include "platform/base/bytes.h"

// Builds primitive records and writes clipped pixels, spans and one-pixel lines into window
// pixels. Records come either from a 16-byte little-endian image or from a kind and two corner
// points. Drawing cuts its coordinates to the current clip rectangle before it forms a pixel
// address, so that clip must already suit the window drawn to. Straight lines become spans, while
// slanted ones go through WalkLine, which hands each point to a callback.
PrimitiveRecord PrimitiveFromImage(const BYTE* image) {
  PrimitiveRecord record;
  record.nPx1 = hmi::GetLE16(image + 0);
  record.nPy1 = hmi::GetLE16(image + 2);
  record.nPx2 = hmi::GetLE16(image + 4);
  record.nPy2 = hmi::GetLE16(image + 6);
  record.bKind = image[8];
  record.bFillColour = image[9];
  record.bPattern = image[10];
  record.bPatternColour = image[11];
  record.bWidth = image[12];
  record.bLineColour = image[13];
  record.dwQuadrantOrPoints = hmi::GetLE16(image + 14);
  return record;
}

PrimitiveRecord MakePrimitive(BYTE kind, INT x1, INT y1, INT x2, INT y2) {
  PrimitiveRecord record;
  record.bKind = kind;
  record.nPx1 = x1;
  record.nPy1 = y1;
  record.nPx2 = x2;
  record.nPy2 = y2;
  return record;
}

// Window -1 and a missing hook leave the number as it is, so drawing works before a screen manager
// is installed.
INT DrawTargetWindow(INT window, BOOL always) {
  if (window == -1 || !g_stKernelServices.pfnDrawTargetWindow) return window;
  return g_stKernelServices.pfnDrawTargetWindow(window, always);
}

BOOL PutPixel(INT window, INT x, INT y, BYTE colour) {
  if (!PointInClip(x, y)) return FALSE;
  *WindowPixelAddress(window, x, y) = colour;
  return TRUE;
}

namespace {

// Cuts the run start .. start+length-1 at `across` on a line of the clip to
// the clip's low .. high; false when nothing of it is inside.
bool ClipRun(INT across, INT acrossLow, INT acrossHigh, INT start, INT length, INT low, INT high, INT* first,
             INT* last) {
  if (length <= 0 || across < acrossLow || across > acrossHigh) return false;
  // The sums are widened to 64 bits because start + length can exceed an INT.
  if (start > high || LONGLONG(start) + length < low) return false;
  *first = std::max(start, low);
  *last = INT(std::min<LONGLONG>(LONGLONG(start) + length - 1, high));
  // A run ending just before `low` passes the test above and is dropped here: start -5, length 5,
  // low 0 gives first 0 and last -1. With length 10 it keeps 0 to 4.
  return *first <= *last;
}

}  // namespace

void DrawHorizontalSpan(INT window, INT x, INT y, INT length, BYTE colour) {
  const KernelRect& clip = ClipRect();
  INT first = 0, last = 0;
  if (!ClipRun(y, clip.nTop, clip.nBottom, x, length, clip.nLeft, clip.nRight, &first, &last)) return;
  SpanWrite(first, y, WindowPixelAddress(window, first, y), colour, last - first + 1);
}

void DrawVerticalSpan(INT window, INT x, INT y, INT length, BYTE colour) {
  const KernelRect& clip = ClipRect();
  INT first = 0, last = 0;
  if (!ClipRun(x, clip.nLeft, clip.nRight, y, length, clip.nTop, clip.nBottom, &first, &last)) return;
  // The surface is fetched only after clipping, so `first` and `x` are already inside the clip
  // when the address is formed.
  const PixelSurface surface = WindowSurface(window);
  BYTE* pixel = surface.pbBase + LONGLONG(first) * surface.nStride + x;
  for (INT row = first; row <= last; ++row, pixel += surface.nStride) *pixel = colour;
}

// Steps one pixel at a time along the longer axis and keeps the other coordinate in 16.16 fixed
// point. From (0,0) to (4,2) the step is 32768, giving (0,0), (1,1), (2,1), (3,2), (4,2).
void WalkLine(INT x1, INT y1, INT x2, INT y2, void (*plot)(INT x, INT y, void* context), void* context) {
  const LONGLONG dx = LONGLONG(x2) - x1;
  const LONGLONG dy = LONGLONG(y2) - y1;
  const bool alongY = std::llabs(dy) > std::llabs(dx);
  INT majorStart = alongY ? y1 : x1, majorEnd = alongY ? y2 : x2;
  INT minorStart = alongY ? x1 : y1, minorEnd = alongY ? x2 : y2;
  // Walking upwards in every case makes a line cover the same pixels whichever end is given first.
  if (majorStart > majorEnd) {
    std::swap(majorStart, majorEnd);
    std::swap(minorStart, minorEnd);
  }
  const LONGLONG length = LONGLONG(majorEnd) - majorStart;
  // The length is zero only when both ends coincide; the single point is then plotted without a
  // division.
  const LONGLONG step = length ? (LONGLONG(minorEnd) - minorStart) * 65536 / length : 0;
  // Adding half a pixel, 32768, makes the shift below round to the nearest pixel instead of down.
  LONGLONG minor = LONGLONG(minorStart) * 65536 + 32768;
  // A 64-bit counter lets the loop end even when majorEnd is the largest INT.
  for (LONGLONG major = majorStart; major <= majorEnd; ++major, minor += step) {
    const INT m = INT(minor >> 16);
    if (alongY)
      plot(m, INT(major), context);
    else
      plot(INT(major), m, context);
  }
}

void DrawLine(INT window, INT x1, INT y1, INT x2, INT y2, BYTE colour) {
  if (x1 == x2) {
    DrawVerticalSpan(window, x1, std::min(y1, y2), std::abs(y2 - y1) + 1, colour);
    return;
  }
  if (y1 == y2) {
    DrawHorizontalSpan(window, std::min(x1, x2), y1, std::abs(x2 - x1) + 1, colour);
    return;
  }
  struct Pen {
    INT window;
    BYTE colour;
  } pen{window, colour};
  // The lambda captures nothing, as it must to convert to WalkLine's plain function pointer;
  // window and colour travel through `context`.
  WalkLine(x1, y1, x2, y2, [](INT x, INT y, void* context) {
    const Pen* p = static_cast<const Pen*>(context);
    PutPixel(p->window, x, y, p->colour);
  }, &pen);
}
