/*
 * Draws three small status objects and reacts to their events: two bar indicators and a key with a
 * ring. InstallMonitorIndicators enters each handler in ObjectHandlerTable, through which events
 * reach it. The two bar handlers first offer an event to CommonEvent, which deals with loading and
 * touches, then answer their own show event by erasing, redrawing and marking the area dirty. The
 * last CPU value stays in the object's record, so an unchanged load costs no redraw.
 */
#include "emulator/objects/monitorindicators.h"

#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/textrender.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kTypeCpuMonitor = 39;
constexpr INT kTypeAlarmMonitor = 40;
constexpr INT kTypeTouchMessageKey = 38;
constexpr INT kLocalTouchMessageKey = 9013;
constexpr INT kLocalCpuTouched = 9014;
constexpr INT kLocalAlarmTouched = 9015;
constexpr INT kLabelFontStyle = 0;   // font 1

struct Indicator {
  char cLabel;
  BYTE bColour;
};

// The cast holds because ObjectRecord is the first member of the record, and only for objects
// allocated with the size InstallMonitorIndicators enters in the table.
MonitorIndicatorRecord& RecordOf(ObjectRecord* object) { return *reinterpret_cast<MonitorIndicatorRecord*>(object); }

// Dark top and left edges against light bottom and right ones make the area look sunken. Both
// shades are colour numbers below the task bar's own: 20 gives 14 and 18.
void Frame(INT window, const ObjectRect& r) {
  const BYTE bar = SystemParameterByte(sp::kTaskBarColour);
  const BYTE dark = BYTE(bar - 6);
  const BYTE light = BYTE(bar - 2);
  DrawLine(window, r.nLeft, r.nTop, r.nRight, r.nTop, dark);
  DrawLine(window, r.nLeft, r.nBottom, r.nRight, r.nBottom, light);
  DrawLine(window, r.nLeft, r.nTop, r.nLeft, r.nBottom, dark);
  DrawLine(window, r.nRight, r.nTop, r.nRight, r.nBottom, light);
}

// Centres one character cell in the rectangle: in a width of 40 pixels an 8 pixel wide font starts
// 16 pixels in.
void Label(INT window, const ObjectRect& r, const Indicator& indicator) {
  StringRecord text;
  text.nX = r.nLeft + (r.nRight - r.nLeft - FontCharWidth(kLabelFontStyle)) / 2;
  text.nY = r.nTop + (r.nBottom - r.nTop - FontCharHeight(kLabelFontStyle)) / 2;
  text.nRight = r.nRight;
  text.nBottom = r.nBottom;
  text.bColour = indicator.bColour;
  text.bStyle = kLabelFontStyle;
  text.bMode = 2;
  text.nLength = 1;
  const BYTE label = BYTE(indicator.cLabel);
  DrawTextString(window, &text, &label);
}

// The bottom edge, 2 pixels above the frame's, must agree with the one BarTop measures from.
void Bar(INT window, const ObjectRect& r, INT top, BYTE colour) {
  PrimitiveRecord bar = MakePrimitive(PRIM_RECTANGLE, r.nLeft + 4, top, r.nRight - 4, r.nBottom - 2);
  bar.bFillColour = colour;
  bar.bLineColour = colour;
  bar.bPattern = 0;
  bar.bWidth = 1;
  DrawPrimitive(window, &bar, kDrawPlain, 0);
}

// The bar's top for `value` of `full`.
INT BarTop(const ObjectRect& r, INT value, INT full) {
  // Measures up from the bar's bottom, rounding the height down to whole pixels: with nTop 0 and
  // nBottom 104, a value of 25 of 100 is 25 pixels high and gives 77. Zero gives the bottom
  // itself, the full value nTop + 2.
  const INT bottom = r.nBottom - 2;
  return bottom - (bottom - (r.nTop + 2)) * value / full;
}

// Has to come before the frame, bar and label of a redraw, which the erase would otherwise wipe
// out.
void Clear(INT window, INT index, const ObjectRect& r) {
  EraseObject(window, index);
  ClipToObject(window, r);
}

// The bit is set before the refresh is requested, so the refresh finds the new value.
void Touched(INT bit) {
  LocalSetBit(bit, 1);
  Link().RequestInternalRefresh();
}

// What both indicators do alike: the frame and label at load, the bit on a
// touch. True when `event` was one of those.
bool CommonEvent(INT window, MonitorIndicatorRecord& m, const Indicator& indicator, INT event, INT touchBit) {
  switch (event) {
    case OE_WINDOW_LOAD:
      // Matches the frame without a bar drawn at load: a first CPU value of 0 counts as already
      // shown.
      m.nLast = 0;
      Frame(window, m.rect);
      Label(window, m.rect, indicator);
      return true;
    case OE_TOUCH_DOWN:
    case OE_TOUCH_DOWN_NO_BEEP:
      Touched(touchBit);
      return true;
    default:
      return false;
  }
}

void MarkDirty(INT window, const ObjectRect& r) { InvalidateArea(window, r.nLeft, r.nTop, r.nRight, r.nBottom); }

// The touch-message key: the frame, a ring inset by 2 (solid in `fill`, or
// open), and "T".
constexpr BYTE kTouchKeyLabelColour = 128;
constexpr BYTE kOpenRingFill = 67;
constexpr BYTE kNoPattern = 255;

// `fill` counts only when `filled` is true; an open ring takes the fixed fill and no pattern, so
// its callers pass 0.
void DrawTouchKey(INT window, const ObjectRect& r, bool filled, BYTE fill) {
  Frame(window, r);
  PrimitiveRecord ring = MakePrimitive(PRIM_ELLIPSE, r.nLeft + 2, r.nTop + 2, r.nRight - 2, r.nBottom - 2);
  ring.bWidth = 1;
  ring.bLineColour = SystemParameterByte(sp::kTouchFrameColour);
  ring.bStyle = 0;
  ring.bPattern = filled ? 0 : kNoPattern;
  ring.bFillColour = filled ? fill : kOpenRingFill;
  DrawPrimitive(window, &ring, kDrawPlain, 0);
  Label(window, r, {'T', kTouchKeyLabelColour});
}

void RedrawTouchKey(INT window, INT index, const ObjectRect& r, bool filled, BYTE fill) {
  Clear(window, index, r);
  DrawTouchKey(window, r, filled, fill);
  MarkDirty(window, r);
}

}  // namespace

INT CpuMonitorHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  MonitorIndicatorRecord& m = RecordOf(object);
  const Indicator indicator{'P', SystemParameterByte(sp::kCpuMonitorColour)};
  if (CommonEvent(window, m, indicator, event, kLocalCpuTouched)) return 1;
  if (event == OE_CPU_MONITOR_SHOW) {
    const INT p = INT(data);
    if (p == m.nLast) return 1;
    m.nLast = p;
    Clear(window, index, m.rect);
    Frame(window, m.rect);
    Bar(window, m.rect, BarTop(m.rect, p, 100), indicator.bColour);
    Label(window, m.rect, indicator);
    MarkDirty(window, m.rect);
  } else if (event == OE_TOUCH_NO_OBJECT_DOWN_MESSAGE) {
    Clear(window, index, m.rect);
    Frame(window, m.rect);
    // A full bar without the label: nTop + 2 is the top BarTop gives for 100 of 100.
    Bar(window, m.rect, m.rect.nTop + 2, indicator.bColour);
    MarkDirty(window, m.rect);
  }
  return 1;
}

INT AlarmMonitorHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  MonitorIndicatorRecord& m = RecordOf(object);
  const Indicator indicator{'A', SystemParameterByte(sp::kAlarmIndicatorColour)};
  if (CommonEvent(window, m, indicator, event, kLocalAlarmTouched)) return 1;
  if (event == OE_ALARM_MONITOR_SHOW) {
    // Redrawn on every level, changed or not.
    const INT n = INT(data);
    Clear(window, index, m.rect);
    Frame(window, m.rect);
    // The scale ends at 10, so level 5 fills half the height. Level 0 or below leaves the frame
    // and label without a bar.
    if (n > 0) Bar(window, m.rect, BarTop(m.rect, n, 10), indicator.bColour);
    Label(window, m.rect, indicator);
    MarkDirty(window, m.rect);
  }
  return 1;
}

// The touch messages recolour the ring, while a touch on the key itself only sets its bit. A
// filled ring stays until the next message, and the touch-up message opens it again.
INT TouchMessageKeyHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  if (!object) return 1;
  const ObjectRect& r = RecordOf(object).rect;
  switch (event) {
    case OE_WINDOW_LOAD:
      DrawTouchKey(window, r, false, 0);
      break;
    case OE_TOUCH_NO_OBJECT_DOWN_MESSAGE:
      RedrawTouchKey(window, index, r, true, SystemParameterByte(sp::kTouchNonConfiguredColour));
      break;
    case OE_TOUCH_VALID_DOWN_MESSAGE:
      RedrawTouchKey(window, index, r, true, SystemParameterByte(sp::kTouchActiveColour));
      break;
    case OE_TOUCH_INVALID_DOWN_MESSAGE:
      RedrawTouchKey(window, index, r, true, SystemParameterByte(sp::kTouchInactiveColour));
      break;
    case OE_TOUCH_UP_MESSAGE:
      RedrawTouchKey(window, index, r, false, 0);
      break;
    case OE_TOUCH_DOWN:
    case OE_TOUCH_DOWN_NO_BEEP:
      Touched(kLocalTouchMessageKey);
      break;
    default:
      break;
  }
  return 1;
}

// A type needs both entries: the handlers use fields behind the common head, so a record of plain
// ObjectRecord size would be overrun.
void InstallMonitorIndicators() {
  ObjectHandlerTable[kTypeTouchMessageKey] = TouchMessageKeyHandler;
  ObjectRecordSizeTable[kTypeTouchMessageKey] = INT(sizeof(MonitorIndicatorRecord));
  ObjectHandlerTable[kTypeCpuMonitor] = CpuMonitorHandler;
  ObjectHandlerTable[kTypeAlarmMonitor] = AlarmMonitorHandler;
  ObjectRecordSizeTable[kTypeCpuMonitor] = INT(sizeof(MonitorIndicatorRecord));
  ObjectRecordSizeTable[kTypeAlarmMonitor] = INT(sizeof(MonitorIndicatorRecord));
}
