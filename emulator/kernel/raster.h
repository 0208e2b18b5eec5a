// Pixel-level drawing into a window's 8-bit buffer (window -1: the screen):
// clipped pixels and spans, lines plain, styled and thick, rectangles,
// ellipses and quarter arcs, convex and general polygon fills, the drawing of
// a primitive record by kind, whiteboard pen strokes, and the rectangle
// arithmetic the screen manager and moving objects use. Everything clips to
// the drawing clip and fills with the fill state of drawstate.h; scratch
// memory is bumped from pool 2, which every primitive call empties first.
#pragma once

#include "emulator/kernel/kernelhost.h"
#include "platform/base/types.h"

enum PrimitiveKind : BYTE {
  PRIM_LINE = 0,
  PRIM_RECTANGLE = 1,
  PRIM_ELLIPSE = 2,
  PRIM_ARC = 3,
  PRIM_LOWER_ARC = 4,
  PRIM_POLYGON = 5,
};

// Modes of the drawing calls.
inline constexpr INT kDrawPlain = 4;
inline constexpr INT kDrawInsideEdge = 1;   // thick line inside a rectangle edge (side 0-3)
inline constexpr INT kDrawClosingEdge = 5;
inline constexpr INT kDrawStoreBounds = 20; // also stores the drawn bounds in rect

inline constexpr BYTE kPatternNone = 255;   // no fill; width 255 on a rectangle: no outline
inline constexpr INT kDrawingObjectImageSize = 16;

// The run-time record of a drawing object, also built by callers to draw a
// primitive of their own.
struct PrimitiveRecord {
  WORD wType = 1;
  KernelRect stRect;
  BYTE bKind = PRIM_LINE;
  BYTE bFillColour = 0;
  BYTE bPattern = 0;        // 0 solid, 1-26 pattern, 255 none
  BYTE bPatternColour = 0;
  BYTE bWidth = 1;          // 0 dotted one-pixel pen
  BYTE bLineColour = 0;
  BYTE bStyle = 0;
  DWORD dwQuadrantOrPoints = 0;
  INT nPx1 = 0;
  INT nPy1 = 0;
  INT nPx2 = 0;
  INT nPy2 = 0;
};

// A solid record of a kind over two points, width 1, colours 0.
PrimitiveRecord MakePrimitive(BYTE kind, INT x1, INT y1, INT x2, INT y2);
// A record from the 16-byte drawing-object image layout (points unsigned).
PrimitiveRecord PrimitiveFromImage(const BYTE* image);

struct VertexPoint {
  INT nX = 0;
  INT nY = 0;
};

BOOL PutPixel(INT window, INT x, INT y, BYTE colour);
void DrawHorizontalSpan(INT window, INT x, INT y, INT length, BYTE colour);
void DrawVerticalSpan(INT window, INT x, INT y, INT length, BYTE colour);
// The 16.16 walk of a one-pixel line along its major axis, both ends included.
void WalkLine(INT x1, INT y1, INT x2, INT y2, void (*plot)(INT x, INT y, void* context), void* context);
void DrawLine(INT window, INT x1, INT y1, INT x2, INT y2, BYTE colour);
void DrawStyledLine(INT window, PrimitiveRecord* record, INT mode, INT side);
void DrawRectangle(INT window, PrimitiveRecord* record);
void DrawEllipsePrimitive(INT window, PrimitiveRecord* record, INT mode);
void DrawPolygonPrimitive(INT window, PrimitiveRecord* record, INT mode, INT scale);
INT DrawPrimitive(INT window, PrimitiveRecord* record, INT mode, INT scale);
// shape 0: convex fill, else the general fill; offsets are added to every vertex.
INT DrawPolygon(INT window, INT count, const VertexPoint* vertices, BYTE colour, INT shape, INT xOffset,
                INT yOffset);
void DrawPenStroke(INT window, INT x1, INT y1, INT x2, INT y2, BYTE colour, INT pen);

// The window drawing for `window` really lands in (the common page draws into
// the base window); `always` redirects the common page even when it is off.
INT DrawTargetWindow(INT window, BOOL always);

// Convex fill and general fill on their own (no redirection, pool 2 not emptied).
void FillConvexPolygon(INT window, INT count, const VertexPoint* vertices, BYTE colour, INT xOffset, INT yOffset);
void FillGeneralPolygon(INT window, INT count, const VertexPoint* vertices, BYTE colour, INT xOffset, INT yOffset);

// Bit 0: A and B overlap; bits 1 and up: the number of pieces of A outside B.
INT IntersectAndSplitRect(KernelRect* intersection, KernelRect* pieces, const KernelRect& a, const KernelRect& b);
// Disjoint rectangles covering A and B; returns their count (1 to 5).
INT SubtractRect(KernelRect* out, const KernelRect& a, const KernelRect& b);
LONGLONG IntSqrt(LONGLONG n);
