/*
 * Draws PLC values as a filling bar or a turning needle in answer to object events. BarFields and
 * MeterFields tell the data arrival where to put incoming words; on OE_DRAW_PLC_WORD the handlers
 * copy them into separate shown fields, and later redraws, page changes and prints work from that
 * copy. The address's bFlag tells whether a value is there to show. InstallGauges enters all of
 * this in the object tables, and OpenMeter has to prepare a meter record before its first drawing.
 */
#include "emulator/objects/gauges.h"

#include <algorithm>

#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/raster.h"
#include "emulator/objects/displayrecords.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"

namespace {

constexpr INT kTypeBarGraph = 24;
constexpr INT kTypeMeter = 25;

// The parts of a bar graph a drawing shows.
constexpr BYTE kBarPart = 1;
constexpr BYTE kBarPicture = 2;
constexpr BYTE kBarShape = 4;

// A solid rectangle with a one-pixel outline.
void FilledRect(INT window, INT l, INT t, INT r, INT b, BYTE fill, BYTE frame) {
  PrimitiveRecord p = MakePrimitive(PRIM_RECTANGLE, l, t, r, b);
  p.stRect = {l, t, r, b};
  p.bFillColour = fill;
  p.bPattern = 0;
  p.bWidth = 1;
  p.bLineColour = frame;
  p.bStyle = 0;
  DrawPrimitive(window, &p, kDrawPlain, 0);
}

// (v - lo) x span / (hi - lo), truncated toward zero; 0 for an empty range.
INT Scaled(INT v, INT lo, INT hi, INT span) {
  // Guards the division. With an empty range the bar stands at its starting side and the needle at
  // its starting angle.
  if (hi == lo) return 0;
  // The difference is widened before the multiplication, since a product such as 60000 x 40000 =
  // 2400000000 no longer fits a 32-bit INT.
  return INT(LONGLONG(v - lo) * span / (hi - lo));
}

// ---- Bar graph --------------------------------------------------------------

BarGraphRecord& BarOf(ObjectRecord* object) { return *reinterpret_cast<BarGraphRecord*>(object); }

// Splits the rectangle at the value into a filled and an empty part, which meet at one edge. The
// address overlay is drawn whatever `parts` holds, even 0.
void DrawBar(INT window, INT index, BarGraphRecord& bar, BYTE parts) {
  const INT L = bar.rect.nLeft, T = bar.rect.nTop, R = bar.rect.nRight, B = bar.rect.nBottom;
  const INT v = bar.asShown[0], lo = bar.sMinimum, hi = bar.sMaximum;
  if (parts & kBarPart) {
    KernelRect filled, empty;
    switch (bar.bOptions & 3) {
      case 0: {
        // Grows upward. With T 100, B 300, range 0 to 100 and v 25, the scaled height is 50 and y
        // is 250. The clamp keeps values outside the range inside the rectangle: v 150 gives y 0,
        // raised to 100, a full bar.
        const INT y = std::clamp(B - Scaled(v, lo, hi, B - T), std::min(T, B), std::max(T, B));
        filled = {L, y, R, B};
        empty = {L, T, R, y};
        break;
      }
      case 1: {
        // Grows downward: the same numbers give y 150, with the filled part above it.
        const INT y = std::clamp(T + Scaled(v, lo, hi, B - T), std::min(T, B), std::max(T, B));
        filled = {L, T, R, y};
        empty = {L, y, R, B};
        break;
      }
      case 2: {
        const INT x = std::clamp(L + Scaled(v, lo, hi, R - L), std::min(L, R), std::max(L, R));
        filled = {L, T, x, B};
        empty = {x, T, R, B};
        break;
      }
      default: {
        // Direction 3, the only value left after the mask, grows from the right side to the left.
        const INT x = std::clamp(R - Scaled(v, lo, hi, R - L), std::min(L, R), std::max(L, R));
        filled = {x, T, R, B};
        empty = {L, T, x, B};
        break;
      }
    }
    // Option bit 2 takes the limits from the record; otherwise they are words 1 and 2 of the PLC
    // data, behind the value itself.
    const bool constant = (bar.bOptions & 4) != 0;
    const INT low = constant ? bar.sLowLimit : bar.asShown[1];
    const INT high = constant ? bar.sHighLimit : bar.asShown[2];
    // Reaching a limit already counts as an alarm: with limits 10 and 90, both 10 and 90 show the
    // alarm colour, 11 and 89 the bar colour.
    const BYTE fill = v >= high || v <= low ? bar.bAlarmColour : bar.bBarColour;
    FilledRect(window, filled.nLeft, filled.nTop, filled.nRight, filled.nBottom, fill, bar.bFrameColour);
    // Drawn second, so its outline covers the filled part's outline on the shared edge.
    FilledRect(window, empty.nLeft, empty.nTop, empty.nRight, empty.nBottom, bar.bBackColour, bar.bFrameColour);
  }
  if (parts & kBarPicture) DrawBitmapById(window, L, T, R, B, bar.wPicture, 0);
  if (parts & kBarShape) DrawLibraryShape(window, L, T, R, B, bar.wShape, 0);
  ObjectOverlay(kOverlayWord, 0, window, index, &bar.head, &bar.address, bar.rect);
}

// Translates the print content code into drawing parts. Code 0 leaves just the address overlay,
// and an unknown code prints the bar without picture or shape.
BYTE BarPrintParts(LPARAM code) {
  switch (code) {
    case 0: return 0;
    case 1: return kBarPart | kBarShape;
    case 2: return kBarPicture;
    case 3:
    case 4: return kBarPart | kBarPicture | kBarShape;
    default: return kBarPart;
  }
}

constexpr BYTE kBarScreen = kBarPart | kBarPicture | kBarShape;

// ---- Meter --------------------------------------------------------------------

MeterRecord& MeterOf(ObjectRecord* object) { return *reinterpret_cast<MeterRecord*>(object); }

// Centre, needle length r, hub radius h, needle angle a and style of one drawing. It is filled in
// by DrawMeter and not kept between drawings.
struct MeterGeometry {
  INT cx = 0;
  INT cy = 0;
  INT r = 0;
  INT h = 0;
  INT a = 0;
  INT style = 0;

  // The point at `degrees` and radius `q` by the style's sweep.
  VertexPoint At(INT degrees, INT q) const {
    // Sine and cosine come scaled by 10000, so the multiplication by the radius must precede the
    // division to keep the fraction.
    const INT s = SinDeg10000(degrees) * q / 10000;
    const INT c = CosDeg10000(degrees) * q / 10000;
    // All sweeps run clockwise on screen, where y grows downward. Angle 0 points left for style 0,
    // down for style 2 and up for styles 1 and 3; the mask gives styles 4 to 7 the same
    // directions.
    switch (style & 3) {
      case 0: return {cx - c, cy - s};
      case 2: return {cx - s, cy + c};
      default: return {cx + s, cy - c};
    }
  }
};

void DrawMeter(INT window, INT index, MeterRecord& meter) {
  const INT style = meter.sStyle;
  // Outside 0 to 7 there is neither hub nor needle, just the address overlay.
  if (style < 0 || style > 7) {
    ObjectOverlay(kOverlayWord, 0, window, index, &meter.head, &meter.address, meter.rect);
    return;
  }
  const INT L = meter.rect.nLeft, T = meter.rect.nTop, R = meter.rect.nRight, B = meter.rect.nBottom;
  const INT lo = meter.sMinimum, hi = meter.sMaximum;
  INT v = meter.sShown;
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  MeterGeometry g;
  g.style = style;
  g.cx = (L + R) / 2;
  g.r = (R - L) / 2;
  // Arrow styles derive the hub from the width and store it in the record: 160 pixels wide gives r
  // 80 and hub 5. Styles below 4 keep the radius OpenMeter set.
  if (style >= 4) meter.bHubRadius = BYTE(std::clamp(g.r / 16, 0, 255));
  g.h = meter.bHubRadius;
  // Needs g.h from the line before. Half circles stand on a base line one hub radius above the
  // bottom; the other styles turn about the middle.
  g.cy = (style == 0 || style == 4) ? B - g.h : (T + B) / 2;
  const INT sweep = (style & 3) == 0 ? 180 : (style & 3) == 3 ? 270 : 360;
  // Style 3 is centred on straight up by taking off 135 degrees. For a range of 0 to 100, value 0
  // gives -135 (lower left), 50 gives 0 and 100 gives 135 (lower right).
  g.a = Scaled(v, lo, hi, sweep) - ((style & 3) == 3 ? 135 : 0);

  PrimitiveRecord hub = MakePrimitive(PRIM_ELLIPSE, g.cx - g.h, g.cy - g.h, g.cx + g.h, g.cy + g.h);
  hub.stRect = {g.cx - g.h, g.cy - g.h, g.cx + g.h, g.cy + g.h};
  hub.bFillColour = meter.bNeedleColour;
  hub.bLineColour = meter.bNeedleColour;
  hub.bPattern = 0;
  hub.bWidth = 1;
  DrawPrimitive(window, &hub, kDrawPlain, 0);

  if (style < 4) {
    const VertexPoint tip = g.At(g.a, g.r);
    PrimitiveRecord needle = MakePrimitive(PRIM_LINE, g.cx, g.cy, tip.nX, tip.nY);
    needle.bWidth = meter.bNeedleWidth;
    needle.bLineColour = meter.bNeedleColour;
    needle.bStyle = 0;
    DrawPrimitive(window, &needle, kDrawPlain, 0);
  } else {
    // Two points on the hub, two shoulders at a quarter of the radius, and the tip. The angles
    // passed run from -165 (style 7 at its minimum) to 390 (a full turn at its maximum), so the
    // sine and cosine functions must take values outside 0 to 359.
    const VertexPoint arrow[5] = {g.At(g.a + 30, g.h), g.At(g.a + 15, g.r / 4), g.At(g.a, g.r),
                                  g.At(g.a - 15, g.r / 4), g.At(g.a - 30, g.h)};
    DrawPolygon(window, 5, arrow, meter.bNeedleColour, 2, 0, 0);
  }
  ObjectOverlay(kOverlayWord, 0, window, index, &meter.head, &meter.address, meter.rect);
}

// Clears the caller's INT when no value has come and otherwise leaves it untouched, so a 0 stored
// there earlier survives.
void AnswerNotReady(LPARAM data, bool valid) {
  if (!valid && data) *reinterpret_cast<INT*>(data) = 0;
}

}  // namespace

// `valid` is read before the switch. Until the first data, redraw, page change and print return 0
// without drawing.
INT BarGraphHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 0;
  BarGraphRecord& bar = BarOf(object);
  const bool valid = bar.address.bFlag != 0;
  switch (event) {
    case OE_DRAW_PLC_WORD:
      bar.address.bFlag = 1;
      // The drawing reads just asShown, so words arriving later do not change the picture before
      // the next OE_DRAW_PLC_WORD.
      std::copy(std::begin(bar.asData), std::end(bar.asData), std::begin(bar.asShown));
      RedrawWithErase(window, index, bar.rect, data, [&] { DrawBar(window, index, bar, kBarScreen); }, true);
      return 1;
    case OE_REDRAW:
      if (!valid) return 0;
      DrawBar(window, index, bar, kBarScreen);
      return 1;
    case OE_PAGE_CHANGE:
      if (!valid) return 0;
      // A page change sets its own clipping and draws without erasing; OE_REDRAW leaves the
      // clipping as it finds it.
      ClipToObject(window, bar.rect);
      DrawBar(window, index, bar, kBarScreen);
      return 1;
    case OE_PRINT_OBJECT_TEXT:
      if (!valid) return 0;
      ClipPrintWindow(bar.rect);
      DrawBar(kPrintWindow, index, bar, BarPrintParts(data));
      return 1;
    case kEventDataReady:
      AnswerNotReady(data, valid);
      return 1;
    default:
      return 0;
  }
}

INT MeterHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 0;
  MeterRecord& meter = MeterOf(object);
  const bool valid = meter.address.bFlag != 0;
  switch (event) {
    case OE_DRAW_PLC_WORD:
      meter.address.bFlag = 1;
      // Takes the value over as it came; DrawMeter limits it to the range on each drawing, so the
      // record keeps the unlimited value.
      meter.sShown = meter.sData;
      RedrawWithErase(window, index, meter.rect, data, [&] { DrawMeter(window, index, meter); }, true);
      return 1;
    case OE_REDRAW:
      if (!valid) return 0;
      DrawMeter(window, index, meter);
      return 1;
    case OE_PAGE_CHANGE:
      if (!valid) return 0;
      ClipToObject(window, meter.rect);
      DrawMeter(window, index, meter);
      return 1;
    case OE_PRINT_OBJECT_TEXT:
      // The needle prints for every content code, before the first data too.
      ClipPrintWindow(meter.rect);
      DrawMeter(kPrintWindow, index, meter);
      return 1;
    case kEventDataReady:
      AnswerNotReady(data, valid);
      return 0;
    default:
      return 0;
  }
}

namespace {

// Sets the fixed needle width and hub radius. For style 0 the 5 added pixels equal the hub radius,
// so the centre lands on the original bottom edge. Each call moves the edge again, so it must run
// once per loaded record.
void OpenMeter(INT, INT, ObjectRecord* object, const BYTE*, INT) {
  MeterRecord& meter = MeterOf(object);
  meter.bNeedleWidth = 2;
  meter.bHubRadius = 5;
  // Room below the half circle's base line for the hub.
  if (meter.sStyle == 0) meter.rect.nBottom += 5;
}

// Hands out the whole asData array, so value and both limits arrive together. A gauge has one
// address, hence FALSE for a second.
BOOL BarFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  BarGraphRecord& bar = BarOf(object);
  SetArrivalFields(fields, bar.address.bQualifier, &bar.address.bFlag, bar.asData, sizeof bar.asData);
  return TRUE;
}

BOOL MeterFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  MeterRecord& meter = MeterOf(object);
  SetArrivalFields(fields, meter.address.bQualifier, &meter.address.bFlag, &meter.sData, sizeof meter.sData);
  return TRUE;
}

}  // namespace

// The record sizes come from sizeof, so they follow changes to the structures. The bar graph
// enters no open function because it needs no set-up here.
void InstallGauges() {
  ObjectHandlerTable[kTypeBarGraph] = BarGraphHandler;
  ObjectHandlerTable[kTypeMeter] = MeterHandler;
  ObjectOpenInitTable[kTypeMeter] = OpenMeter;
  ObjectArrivalFieldsTable[kTypeBarGraph] = BarFields;
  ObjectArrivalFieldsTable[kTypeMeter] = MeterFields;
  ObjectRecordSizeTable[kTypeBarGraph] = INT(sizeof(BarGraphRecord));
  ObjectRecordSizeTable[kTypeMeter] = INT(sizeof(MeterRecord));
}
