// The drawing objects (types 1 to 5): drawings, library shapes, texts,
// library bitmaps and scales. They have no PLC data and no touch behaviour;
// DrawObjectHandler draws them when their window is drawn, when the base
// window behind the common window changes, and when a window is printed.
#include "emulator/objects/drawingobjects.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"

namespace {

// InstallDrawingObjects fills the handler table from kTypeDrawing to kTypeScale in one loop, so
// these numbers must stay consecutive.
constexpr INT kTypeDrawing = 1;
constexpr INT kTypeShape = 2;
constexpr INT kTypeText = 3;
constexpr INT kTypeBitmap = 4;
constexpr INT kTypeScale = 5;

// The converted fields, as the converters lay them (objectconverters.cpp),
// then the run-time fields.
struct DrawingRecord {
  ObjectRecord head;
  ObjectRect rect;
  WORD wX1, wY1, wX2, wY2;
  BYTE bKind, bFill, bPattern, bPatternColour, bWidth, bLineColour;
  WORD wQuadrantOrPoints;
  PrimitiveRecord stPrimitive;   // built by the window opener
};

struct ShapeRecord {
  ObjectRecord head;
  ObjectRect rect;
  WORD wState;
  WORD wShape;
};

struct TextObjectRecord {
  ObjectRecord head;
  ObjectRect rect;
  WORD wItem;
};

struct BitmapRecord {
  ObjectRecord head;
  ObjectRect rect;
  WORD wZero;
  WORD wState;
  WORD wPicture;
};

struct ScaleRecord {
  ObjectRecord head;
  ObjectRect rect;
  BYTE bKind, bColour, bDivisions, bTick;
};

// The records are laid over converted data with reinterpret_cast, so a field added or resized
// ahead of these offsets would shift what follows it. In DrawingRecord wX1 stands at 20, the four
// words end at 28 and the six bytes at 34.
static_assert(offsetof(DrawingRecord, wX1) == kObjectRecordHeadSize + sizeof(ObjectRect));
static_assert(offsetof(DrawingRecord, wQuadrantOrPoints) == 34);
static_assert(offsetof(BitmapRecord, wPicture) == 24);

KernelRect ToKernel(const ObjectRect& r) { return {r.nLeft, r.nTop, r.nRight, r.nBottom}; }

// Whether print mode `mode` draws objects of `type`.
bool PrintModeDraws(LPARAM mode, INT type) {
  switch (mode) {
    case 0: return type == kTypeText || type == kTypeScale;
    case 1: return type != kTypeBitmap;
    case 2: return type != kTypeDrawing && type != kTypeShape;
    case 3:
    case 4: return true;
    // An unknown mode draws nothing; DrawObjectHandler then returns 0 before it touches the print
    // window's clip.
    default: return false;
  }
}

// Replaces the current clip and does not put the old one back, so the new clip stays in force
// after the handler returns.
void ClipToWindow(INT window) {
  const KernelRect clip = GetWindowClipRect(window);
  SetClipRect(window, clip.nLeft, clip.nTop, clip.nRight, clip.nBottom);
}

// The drawing object's primitive from its converted fields; its rectangle
// is the primitive's points as they stand.
void OpenDrawing(INT, INT, ObjectRecord* object, const BYTE*, INT) {
  auto* d = reinterpret_cast<DrawingRecord*>(object);
  PrimitiveRecord& p = d->stPrimitive;
  // Starts from a fresh primitive, so the fields not set below keep nothing from an earlier
  // opening.
  p = PrimitiveRecord{};
  p.nPx1 = d->wX1;
  p.nPy1 = d->wY1;
  p.nPx2 = d->wX2;
  p.nPy2 = d->wY2;
  p.stRect = {p.nPx1, p.nPy1, p.nPx2, p.nPy2};
  p.bKind = d->bKind;
  p.bFillColour = d->bFill;
  p.bPattern = d->bPattern;
  p.bPatternColour = d->bPatternColour;
  p.bWidth = d->bWidth;
  p.bLineColour = d->bLineColour;
  p.bStyle = 0;
  p.dwQuadrantOrPoints = d->wQuadrantOrPoints;
  d->rect = {p.nPx1, p.nPy1, p.nPx2, p.nPy2};
}

// Draws an unfilled ellipse one dot wide, always in plain mode. A non-null clip applies to this
// draw alone, because the caller's clip is saved before it and restored after it; with null the
// current clip counts.
void DrawEllipticOutline(INT window, const KernelRect& box, BYTE colour, const KernelRect* clip) {
  PrimitiveRecord e = MakePrimitive(PRIM_ELLIPSE, box.nLeft, box.nTop, box.nRight, box.nBottom);
  e.stRect = box;
  e.bPattern = kPatternNone;
  e.bWidth = 1;
  e.bLineColour = colour;
  KernelRect kept;
  GetClipRect(&kept);
  if (clip) SetClipRect(window, clip->nLeft, clip->nTop, clip->nRight, clip->nBottom);
  DrawPrimitive(window, &e, kDrawPlain, 0);
  RestoreClipRect(kept);
}

}  // namespace

// Kinds 1 and 2 are straight scales made of spans; kinds 0, 3, 4 and 5 are arcs made of radial
// ticks plus an elliptic outline just inside them. There are bDivisions + 1 marks, both ends
// included.
INT DrawScale(INT window, ObjectRecord* object, INT mode) {
  const auto* s = reinterpret_cast<const ScaleRecord*>(object);
  PatternFillOff();
  const INT x1 = s->rect.nLeft, y1 = s->rect.nTop, x2 = s->rect.nRight, y2 = s->rect.nBottom;
  const BYTE c = s->bColour;
  const INT n = s->bDivisions;
  const INT w = s->bTick;
  // No divisions: nothing to divide, nothing drawn.
  if (n == 0) return 1;
  if (s->bKind == 1) {
    // Multiplying before dividing keeps the rounding from adding up and puts the last mark exactly
    // on y2: from 10 to 110 with 4 divisions the marks lie at 10, 35, 60, 85 and 110.
    for (INT i = 0; i <= n; ++i) DrawHorizontalSpan(window, x1, y1 + i * (y2 - y1) / n, x2 - x1, c);
    return 1;
  }
  if (s->bKind == 2) {
    for (INT i = 0; i <= n; ++i) DrawVerticalSpan(window, x1 + i * (x2 - x1) / n, y1, y2 - y1, c);
    return 1;
  }
  // The half axes are a and b, the centre's height is cy, and d turns the sine into a screen
  // direction, where y grows downwards. Kind 0 is an upper half centred on the bottom edge, kind 3
  // a lower half centred on the top edge; kinds 4 and 5 are centred in the rectangle.
  INT a = (x2 - x1) / 2, b = 0, cy = 0, d = 1;
  switch (s->bKind) {
    case 0: b = y2 - y1; cy = y2; d = -1; break;
    case 3: b = y2 - y1; cy = y1; d = 1; break;
    case 4: b = (y2 - y1) / 2; cy = y1 + b; d = 1; break;
    case 5: b = (y2 - y1) / 2; cy = y1 + b; d = -1; break;
    default: return 1;  // kinds above 5 draw nothing
  }
  const INT cx = x1 + a;
  for (INT i = 0; i <= n; ++i) {
    INT t = 0;
    // With 4 divisions kind 4 gives 0, 90, 180, 270 and 360, so its last tick falls on the first.
    // With 6 divisions kind 5 runs from -45 to 225 in steps of 45, leaving the gap at the bottom.
    switch (s->bKind) {
      case 4: t = INT(unsigned(360 * i) / unsigned(n)); break;
      case 5: t = INT(unsigned(270 * i) / unsigned(n)) - 45; break;
      default: t = INT(unsigned(180 * i) / unsigned(n)); break;
    }
    const LONGLONG sn = SinDeg10000(t);
    const LONGLONG k = CosDeg10000(t);
    // The sine and cosine are scaled by 10000, so q is the root of (a sin t)² + (b cos t)², and a
    // * b / q is the ellipse's radius at angle t. With a = 50 and b = 30, t = 0 gives q = 30 and
    // radius 50; t = 90 gives q = 50 and radius 30.
    const LONGLONG q = IntSqrt((sn * sn / 10000) * a * a / 10000 + (k * k / 10000) * b * b / 10000);
    // A degenerate ellipse has no radius: no tick.
    if (q == 0) continue;
    const LONGLONG r = (LONGLONG(b) * a * 100) / (q * 100);
    const LONGLONG inner = r - w;
    DrawLine(window, INT(cx + k * inner / 10000), INT(cy + d * sn * inner / 10000), INT(cx + k * r / 10000),
             INT(cy + d * sn * r / 10000), c);
  }
  // The outline lies one dot inside the ticks' inner ends. For the half scales the box is mirrored
  // across the centre edge, so it describes the whole ellipse.
  KernelRect box;
  switch (s->bKind) {
    case 0: box = {x1 + w + 1, y1 + w + 1, x2 - w - 1, 2 * y2 - (y1 + w + 1)}; break;
    case 3: box = {x1 + w + 1, 2 * y1 - y2 + w + 1, x2 - w - 1, y2 - w - 1}; break;
    default: box = {x1 + w + 1, y1 + w + 1, x2 - w - 1, y2 - w - 1}; break;
  }
  if (s->bKind == 5) {
    if (mode != kDrawPlain && mode != kDrawStoreBounds) return 1;
    // Cuts the outline off level with the end ticks at 45 degrees below the centre. With y1 = 0,
    // y2 = 100, b = 50 and w = 9 the bottom is 100 + 28 - 50 = 78, which is 28 below the centre.
    const KernelRect clip = {x1, y1, x2, y2 + CosDeg10000(45) * (b - w - 1) / 10000 - b};
    DrawEllipticOutline(window, box, c, &clip);
  } else if (mode == kDrawPlain) {
    DrawEllipticOutline(window, box, c, nullptr);
  } else if (mode == kDrawStoreBounds) {
    const KernelRect clip = {x1, y1, x2, y2};
    DrawEllipticOutline(window, box, c, &clip);
  }
  return 1;
}

INT DrawObjectHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 0;
  // Objects of the common window are drawn on the base window, so this must come before the clip
  // is taken from the window.
  if (window == GetCommonPage() && window != kNoWindow) window = GetBaseWindow();
  const INT type = GetObjectRecordType(object);
  INT mode = kDrawPlain;
  switch (event) {
    // A redraw keeps the clip already in force and draws in plain mode; the other events set the
    // window's clip first.
    case OE_REDRAW:
      break;
    case OE_WINDOW_LOAD:
    case OE_PAGE_CHANGE:
      ClipToWindow(window);
      mode = kDrawStoreBounds;
      break;
    case OE_PRINT_OBJECT_TEXT:
      if (!PrintModeDraws(data, type)) return 0;
      window = kPrintWindow;
      ClipToWindow(window);
      mode = kDrawStoreBounds;
      break;
    default:
      return 0;
  }
  switch (type) {
    case kTypeDrawing: {
      auto* d = reinterpret_cast<DrawingRecord*>(object);
      DrawPrimitive(window, &d->stPrimitive, mode, 0);
      // The rectangle is read back after the draw, so the object's record follows whatever bounds
      // the primitive now holds.
      const KernelRect& r = d->stPrimitive.stRect;
      d->rect = {r.nLeft, r.nTop, r.nRight, r.nBottom};
      break;
    }
    case kTypeShape: {
      const auto* s = reinterpret_cast<const ShapeRecord*>(object);
      // Only the low byte of the state counts, and it is signed: 0x00FF is passed as -1.
      DrawLibraryShape(window, s->rect.nLeft, s->rect.nTop, s->rect.nRight, s->rect.nBottom, s->wShape,
                       static_cast<signed char>(s->wState & 0xFF));
      break;
    }
    case kTypeText: {
      auto* t = reinterpret_cast<TextObjectRecord*>(object);
      TextRecord text{3, t->rect.nLeft, t->rect.nTop, t->rect.nRight, t->rect.nBottom, t->wItem, 0};
      DrawTextRecord(window, &text, kTextObject, 0);
      t->rect = {text.nLeft, text.nTop, text.nRight, text.nBottom};
      break;
    }
    case kTypeBitmap: {
      const auto* b = reinterpret_cast<const BitmapRecord*>(object);
      BitmapObjectRecord picture;
      picture.stRect = ToKernel(b->rect);
      picture.dwPicture = b->wPicture;
      DrawBitmapObject(window, &picture, mode, b->wState);
      break;
    }
    case kTypeScale:
      DrawScale(window, object, mode);
      break;
    default:
      break;
  }
  return 1;
}

void InstallDrawingObjects() {
  for (INT type = kTypeDrawing; type <= kTypeScale; ++type) ObjectHandlerTable[type] = DrawObjectHandler;
  ObjectHandlerTable[33] = DrawObjectHandler;
  // Only drawings need set-up at opening: OpenDrawing builds the primitive that the handler draws
  // from.
  ObjectOpenInitTable[kTypeDrawing] = OpenDrawing;
}
