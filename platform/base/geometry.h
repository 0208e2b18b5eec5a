// Points, sizes and rectangles with the host window system's rules: a
// rectangle holds its left and top edges but not its right and bottom ones,
// and is empty when it has no width or no height.
#pragma once

#include "platform/base/types.h"

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
// Nothing in the type keeps left below right or top below bottom. An inverted rectangle is a legal
// value that counts as empty until CRect::NormalizeRect swaps its edges.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT r);
BOOL CopyRect(LPRECT dst, LPCRECT src);
// A null pointer counts as empty, which is what lets IntersectRect and UnionRect accept null
// sources.
BOOL IsRectEmpty(LPCRECT r);
BOOL PtInRect(LPCRECT r, POINT pt);
// Compares the four edges, so two empty rectangles at different places are not equal. A null on
// either side gives FALSE, even when both are null.
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL OffsetRect(LPRECT r, int dx, int dy);
// Moves each edge outwards, so the width grows by twice dx and the height by twice dy. Negative
// amounts shrink.
BOOL InflateRect(LPRECT r, int dx, int dy);
// Both return FALSE and leave dst empty (all zero) when the result is empty.
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
// Gives the smallest rectangle around both sources. If just one is empty, the result is a copy of
// the other.
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b);

// Declared ahead because the difference of two points is a CSize, while CSize itself needs CPoint
// complete for its inline operator+. The body of CPoint's operator- therefore follows both
// classes.
class CSize;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT pt) : POINT(pt) {}
    explicit CPoint(SIZE sz) : POINT{sz.cx, sz.cy} {}
    // Low word x, high word y, both signed.
    explicit CPoint(DWORD dw) : POINT{SHORT(LOWORD(dw)), SHORT(HIWORD(dw))} {}

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    void Offset(SIZE sz) { Offset(sz.cx, sz.cy); }
    void SetPoint(int x0, int y0) { x = x0; y = y0; }

    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    // Its own kind too, so that C++20's reversed comparisons find one best match.
    bool operator==(const CPoint& pt) const { return x == pt.x && y == pt.y; }
    CPoint& operator+=(SIZE sz) { Offset(sz); return *this; }
    CPoint& operator-=(SIZE sz) { Offset(-sz.cx, -sz.cy); return *this; }
    CPoint& operator+=(POINT pt) { Offset(pt); return *this; }
    CPoint& operator-=(POINT pt) { Offset(-pt.x, -pt.y); return *this; }
    CPoint operator+(SIZE sz) const { return CPoint(x + sz.cx, y + sz.cy); }
    CPoint operator-(SIZE sz) const { return CPoint(x - sz.cx, y - sz.cy); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    // Point minus point is a distance, hence a CSize; point minus size, above, remains a point.
    CSize operator-(POINT pt) const;
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(SIZE sz) : SIZE(sz) {}
    explicit CSize(POINT pt) : SIZE{pt.x, pt.y} {}
    // Unpacks like the CPoint constructor: 0xFFFE0005 gives cx 5 and cy -2, because each half is
    // sign-extended through SHORT.
    explicit CSize(DWORD dw) : SIZE{SHORT(LOWORD(dw)), SHORT(HIWORD(dw))} {}

    void SetSize(int cx0, int cy0) { cx = cx0; cy = cy0; }
    bool operator==(SIZE sz) const { return cx == sz.cx && cy == sz.cy; }
    bool operator==(const CSize& sz) const { return cx == sz.cx && cy == sz.cy; }
    CSize& operator+=(SIZE sz) { cx += sz.cx; cy += sz.cy; return *this; }
    CSize& operator-=(SIZE sz) { cx -= sz.cx; cy -= sz.cy; return *this; }
    CSize operator+(SIZE sz) const { return CSize(cx + sz.cx, cy + sz.cy); }
    CSize operator-(SIZE sz) const { return CSize(cx - sz.cx, cy - sz.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CPoint operator+(POINT pt) const { return CPoint(cx + pt.x, cy + pt.y); }
};

inline CSize CPoint::operator-(POINT pt) const { return CSize(x - pt.x, y - pt.y); }

class CRect : public RECT {
public:
    // A writable view of two corner coordinates, so `r.TopLeft() = pt` and
    // `r.BottomRight().x` work without aliasing the rectangle as points.
    struct PointRef {
        // References into the rectangle that made the view, so the view must not outlive it, and
        // writes through it change that rectangle at once.
        LONG& x;
        LONG& y;
        PointRef& operator=(POINT pt) { x = pt.x; y = pt.y; return *this; }
        PointRef& operator+=(SIZE sz) { x += sz.cx; y += sz.cy; return *this; }
        operator CPoint() const { return CPoint(x, y); }
    };

    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // Dereferences at once, so the pointer must not be null, unlike the pointers given to the free
    // functions.
    CRect(LPCRECT r) : RECT(*r) {}
    // Corner plus extent: point (10,20) with size (30,40) gives {10,20,40,60}.
    CRect(POINT pt, SIZE sz) : RECT{pt.x, pt.y, pt.x + sz.cx, pt.y + sz.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Can be negative while the rectangle is inverted; NormalizeRect first if a true extent is
    // needed.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // On a non-const rectangle this yields the writable view; the const overload below returns an
    // independent copy of the corner.
    PointRef TopLeft() { return {left, top}; }
    PointRef BottomRight() { return {right, bottom}; }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // These conversions let a CRect go straight into the free functions. The members of the same
    // name hide those functions inside the class, which is why the calls here are written with a
    // leading ::.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: {5,5,5,9} is empty, having no width, but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
    BOOL EqualRect(LPCRECT r) const { return ::EqualRect(this, r); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT r) { ::CopyRect(this, r); }
    void NormalizeRect();

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE sz) { InflateRect(sz.cx, sz.cy); }
    // Here the four fields are amounts for the four sides, not a position, and r must not be null.
    void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Shrinking by more than half the extent inverts the edges: 0 and 10 deflated by 6 become 6
    // and 4, which then counts as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE sz) { InflateRect(-sz.cx, -sz.cy); }
    void DeflateRect(LPCRECT r) { InflateRect(-r->left, -r->top, -r->right, -r->bottom); }
    // Each side moves inwards by its own amount: {0,0,10,10} deflated by 1, 2, 3, 4 becomes
    // {1,2,7,6}.
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE sz) { OffsetRect(sz.cx, sz.cy); }
    // The right edge must be set first, since Width() still needs the old left edge. Moving edges
    // 10 and 30 to x 50 gives right 70, then left 50. MoveToY depends on the same order.
    void MoveToX(int x) { right = x + Width(); left = x; }
    void MoveToY(int y) { bottom = y + Height(); top = y; }
    void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
    void MoveToXY(POINT pt) { MoveToXY(pt.x, pt.y); }

    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

    bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != 0; }
    bool operator==(const CRect& r) const { return ::EqualRect(this, &r) != 0; }
    CRect& operator=(const RECT& r) { ::CopyRect(this, &r); return *this; }
    CRect& operator+=(POINT pt) { OffsetRect(pt); return *this; }
    CRect& operator+=(SIZE sz) { OffsetRect(sz); return *this; }
    // Adding a rectangle pointer grows the sides by its fields, whereas adding a point or a size
    // moves the whole rectangle.
    CRect& operator+=(LPCRECT r) { InflateRect(r); return *this; }
    CRect& operator-=(POINT pt) { OffsetRect(-pt.x, -pt.y); return *this; }
    CRect& operator-=(SIZE sz) { OffsetRect(-sz.cx, -sz.cy); return *this; }
    CRect& operator-=(LPCRECT r) { DeflateRect(r); return *this; }
    // This rectangle is both source and destination, which works because the free function
    // finishes its result before storing it. Without overlap, all four edges become zero.
    CRect& operator&=(const RECT& r) { IntersectRect(this, &r); return *this; }
    // Starting from a default CRect, which is empty, repeated use collects the bounding box of the
    // non-empty rectangles added.
    CRect& operator|=(const RECT& r) { UnionRect(this, &r); return *this; }
    CRect operator+(POINT pt) const { CRect r(*this); return r += pt; }
    CRect operator+(SIZE sz) const { CRect r(*this); return r += sz; }
    CRect operator+(LPCRECT rc) const { CRect r(*this); return r += rc; }
    CRect operator-(POINT pt) const { CRect r(*this); return r -= pt; }
    CRect operator-(SIZE sz) const { CRect r(*this); return r -= sz; }
    CRect operator-(LPCRECT rc) const { CRect r(*this); return r -= rc; }
    CRect operator&(const RECT& rc) const { CRect r; r.IntersectRect(this, &rc); return r; }
    CRect operator|(const RECT& rc) const { CRect r; r.UnionRect(this, &rc); return r; }
};
