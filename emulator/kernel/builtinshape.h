// The kernel's built-in shaded shapes, named by a picture id with bit 15 set:
// 3D button frames (raised or sunken, showing a pressed state) and pipe
// pieces, drawn from lines and blocks in shades of one base colour.
#pragma once

#include "platform/base/types.h"

inline constexpr WORD kBuiltinShapeFlag = 0x8000;

// Shade k (0 lit .. 7 shadowed) of base colour c.
constexpr BYTE ShapeShade(BYTE base, INT k) { return BYTE(base - k); }

// Draws shape id into the rectangle, clipped to the drawing clip. Returns 1.
INT DrawBuiltinShape(INT window, INT x1, INT y1, INT x2, INT y2, WORD id, INT state);
