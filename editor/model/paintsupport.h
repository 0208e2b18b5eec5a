// What the painting of screen objects shares: the mapping of a drawing into
// a preview cell and the transparent copy of a picture keyed by
// RGB(200,200,200).
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDC;

namespace hmi {

// Panel or screen coordinates beyond this distance are never on a surface; objects
// (or vertices) out there, which only damaged files hold, are not painted,
// so the painting arithmetic stays far inside int.
inline constexpr LONG kFarCoordinate = 1 << 24;
inline bool IsNear(LONG v) { return v > -kFarCoordinate && v < kFarCoordinate; }
inline bool IsNear(const RECT& r) { return IsNear(r.left) && IsNear(r.top) && IsNear(r.right) && IsNear(r.bottom); }

// Screen coordinates mapped from the source onto the destination rectangle
// when a drawing is shown scaled: dst.left + (x - src.left) x dst width /
// src width (truncating), and likewise for y.
struct ScreenMap {
    RECT src{};
    RECT dst{};
    bool scaled = false;

    // False when a scaled mapping has a source without width or height, so
    // the drawing is not painted at all.
    bool Usable() const { return !scaled || (src.right != src.left && src.bottom != src.top); }
    int X(int x) const;
    int Y(int y) const;
    CRect Map(const RECT& r) const { return CRect(X(r.left), Y(r.top), X(r.right), Y(r.bottom)); }
};

// Copies the picture held by `image` (cx x cy from its origin) onto the
// target at (x, y), leaving the target's pixels where the picture has the
// key colour RGB(200,200,200): a mask ANDed, the picture with its key
// blackened ORed. The picture's pixels are changed.
void CompositeKeyed(CDC* target, int x, int y, int cx, int cy, CDC& image);

}  // namespace hmi
