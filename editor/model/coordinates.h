// Arithmetic on object coordinates. Rectangles, text positions and vertices
// come from project and library files as any 32-bit values, so sums and
// differences of them are taken in 64 bits and brought back into range by
// saturation; for the coordinates of a real panel the results are the
// ordinary ones.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/base/types.h"

namespace hmi {

// to - from, without overflow.
inline LONGLONG Span(LONG from, LONG to) { return LONGLONG(to) - LONGLONG(from); }

// v as the nearest 32-bit coordinate.
inline LONG Saturate(LONGLONG v) {
    return LONG(std::clamp<LONGLONG>(v, INT32_MIN, INT32_MAX));
}

// A float coordinate as the nearest 32-bit one (truncated toward zero, as a
// plain conversion would, inside the range).
inline LONGLONG Truncate(float v) {
    if (!(v == v)) return 0;
    return LONGLONG(std::clamp(v, -1.0e18f, 1.0e18f));
}

}  // namespace hmi
