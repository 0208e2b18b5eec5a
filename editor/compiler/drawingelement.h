// The 16-byte drawing element of a line, rectangle, ellipse, arc or polygon:
// the body of a window's "DW" record and of every drawing in a compiled
// shape state. Also the rectangle clamp every compiled rectangle goes
// through.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CBaseObject;

namespace hmi::compiler {

// Raises negative coordinates to 0 and, unless `keep` is set, pulls
// coordinates at or beyond the window's width or height back to its last
// column or row; then puts the corners in order.
void ClampRect(CRect& r, CSize window, bool keep);

// Fills `out` (16 bytes) from the drawing object, whose rectangle has been
// clamped to `r`; `pointItem` is the index of its vertex list (0xFFFF none).
void BuildDrawingElement(BYTE* out, const CBaseObject& object, const CRect& r, WORD pointItem);

}  // namespace hmi::compiler
