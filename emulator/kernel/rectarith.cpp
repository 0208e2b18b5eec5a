// Rectangle arithmetic of the screen manager and moving objects, and the
// integer square root the line drawer measures lengths with.
#include <algorithm>

#include "emulator/kernel/raster.h"

namespace {

bool Overlap(const KernelRect& a, const KernelRect& b) {
  return !(b.nLeft > a.nRight || a.nLeft > b.nRight || b.nTop > a.nBottom || a.nTop > b.nBottom);
}

// The parts of A outside B (which overlaps it), top band, left, right, bottom band;
// `bottomFirst` moves the bottom band before the side parts.
INT OutsideParts(KernelRect* out, const KernelRect& a, const KernelRect& b, bool bottomFirst) {
  const INT top = std::max(a.nTop, b.nTop), bottom = std::min(a.nBottom, b.nBottom);
  INT n = 0;
  if (a.nTop < b.nTop) out[n++] = {a.nLeft, a.nTop, a.nRight, b.nTop - 1};
  auto bottomBand = [&] {
    if (a.nBottom > b.nBottom) out[n++] = {a.nLeft, b.nBottom + 1, a.nRight, a.nBottom};
  };
  if (bottomFirst) bottomBand();
  if (a.nLeft < b.nLeft) out[n++] = {a.nLeft, top, b.nLeft - 1, bottom};
  if (a.nRight > b.nRight) out[n++] = {b.nRight + 1, top, a.nRight, bottom};
  if (!bottomFirst) bottomBand();
  return n;
}

}  // namespace

INT IntersectAndSplitRect(KernelRect* intersection, KernelRect* pieces, const KernelRect& a, const KernelRect& b) {
  if (!Overlap(a, b)) {
    pieces[0] = a;
    return 2;
  }
  *intersection = {std::max(a.nLeft, b.nLeft), std::max(a.nTop, b.nTop), std::min(a.nRight, b.nRight),
                   std::min(a.nBottom, b.nBottom)};
  return OutsideParts(pieces, a, b, false) * 2 + 1;
}

INT SubtractRect(KernelRect* out, const KernelRect& a, const KernelRect& b) {
  if (!Overlap(a, b)) {
    out[0] = a;
    out[1] = b;
    return 2;
  }
  out[0] = b;
  const bool bottomFirst = b.nTop <= a.nTop && b.nLeft > a.nLeft && b.nLeft <= a.nRight;
  return 1 + OutsideParts(out + 1, a, b, bottomFirst);
}

LONGLONG IntSqrt(LONGLONG n) {
  if (n <= 1) return n;
  LONGLONG r = n / 2;
  while ((r + n / r) / 2 < r) r = (r + n / r) / 2;
  return r;
}
