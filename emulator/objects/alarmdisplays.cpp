/*
 * Keeps alarm displays, event displays and the scrolling alarm bar in step with the alarm history.
 * An arriving bit or word reaches an alarm scan object, which records the occurrence or recovery
 * and then notifies the displays registered for its category. Lists redraw at once from the line
 * given by their scroll word, while the bar only queues the alarm and takes it into its moving row
 * on a later tick. Each display's changing state sits behind its image record in the same block,
 * so the open hook must construct it before an event arrives.
 */
#include "emulator/objects/alarmdisplays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kTypeAlarmDisplay = 21;
constexpr INT kTypeAlarmBarTable = 26;
constexpr INT kTypeEventDisplay = 28;
constexpr INT kTypeAlarmScan = 29;
constexpr INT kTypeEventLog = 31;
// Start value for a display's first line. It lies so far down that the list stays empty until the
// scroll word has arrived.
constexpr INT kFirstLineNone = 10000;
constexpr INT kMonitorWindow = 2;
constexpr INT kTaskButtonWindowNumber = 3;

// ---- Records -----------------------------------------------------------------------

// "AL": the scroll word and the line count.
struct AlarmListImage {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef scroll;
  BYTE bLines;
  BYTE bSpare;
};

// "ED": as "AL", then the address a touched event's code is written to and
// the event display's settings. "AL" is its first member, not its base, so
// that the record keeps a standard layout: the offsets checked below are then
// the language's, not one compiler's.
struct EventListImage {
  AlarmListImage list;
  PlcAddressRef second;
  BYTE bSpacing;
  BYTE bAckColour;
  BYTE bRecoveredColour;
  BYTE bFormat;
  BYTE bOptions;
  BYTE bSelectColour;
};

// "AB": the rectangle and two bytes nothing reads.
struct AlarmBarImage {
  ObjectRecord head;
  ObjectRect rect;
  BYTE bByte8;
  BYTE bByte9;
};

constexpr INT kBarItems = 80;
constexpr INT kGapLimit = 4096;        // item codes below this are gaps
// Gap codes run 4, 8, up to 320, and code / 4 - 1 gives the width slot 0 to 79. Reaching 324
// starts again at 4.
constexpr INT kGapCodeStep = 4;
constexpr INT kGapCodeEnd = 324;
constexpr INT kGapRegrow = 400;

// The alarm bar's scroll state: the visible row (oldest first), the gap
// widths, where the row stands, and the alarms waiting to enter.
struct AlarmBarState {
  // A ring: the row begins at nStart and wraps at kBarItems, so dropping its first item moves no
  // data.
  INT anItems[kBarItems];      // gap code 4 to 320, or kGapLimit + alarm scan index in window 0
  INT nStart = 0;
  INT nCount = 0;
  INT anGapWidth[kBarItems];
  INT nNextGap = kGapCodeStep;
  // Offset for the next tick. The saved pair below describes the row as last shown, which is what
  // a repaint has to reproduce.
  INT nOffset = 0;
  INT nSavedOffset = 0;
  INT nSavedFirst = 0;
  BYTE bStarted = 0;
  INT* pnPending = nullptr;    // alarm scan indices; -1 cleared
  INT nPendingCapacity = 0;
  INT nPendingStart = 0;
  INT nPendingCount = 0;
};

// What every display keeps at run time, after the largest image layout.
struct DisplayRuntime {
  BYTE bKind = 0;              // 0 alarm display or bar, 1 event display
  BYTE bBar = 0;
  BYTE bRedrawInPlace = 0;
  BYTE bBarPeriod = 0;
  // Line number of the touched event, or -1 for none. NotifyDisplay shifts it when a new event is
  // added.
  INT nSelected = -1;
  SHORT sScroll = 0;
  SHORT sWriteBack = 0;
  INT nFirstLine = kFirstLineNone;
  AlarmBarState* pBar = nullptr;
  ObjectWriteRequest write;
};

// The image size rounded up to the alignment of DisplayRuntime: with an alignment of 8, a size of
// 60 becomes 64 and 56 stays 56. The largest image layout is used so that one offset fits every
// display type.
constexpr size_t kRuntimeAt = (sizeof(EventListImage) + alignof(DisplayRuntime) - 1) / alignof(DisplayRuntime) *
                              alignof(DisplayRuntime);

// The image records rely on these offsets; a member added or resized ahead of them stops the build
// here.
static_assert(offsetof(AlarmListImage, bLines) == 32 && offsetof(EventListImage, second) == 36);
static_assert(offsetof(EventListImage, bSelectColour) == 53 && offsetof(AlarmBarImage, bByte8) == 20);

AlarmScanRecord& ScanOf(ObjectRecord* object) { return *reinterpret_cast<AlarmScanRecord*>(object); }
AlarmListImage& ListOf(ObjectRecord* object) { return *reinterpret_cast<AlarmListImage*>(object); }
EventListImage& EventsOf(ObjectRecord* object) { return *reinterpret_cast<EventListImage*>(object); }
DisplayRuntime& RuntimeOf(ObjectRecord* object) {
  return *reinterpret_cast<DisplayRuntime*>(reinterpret_cast<BYTE*>(object) + kRuntimeAt);
}
bool IsBar(const ObjectRecord* object) {
  return object->bVariant == kVariantAlarmBar || object->wType == kTypeAlarmBarTable;
}
bool IsDisplayType(INT type) {
  return type == kTypeAlarmDisplay || type == kTypeAlarmBarTable || type == kTypeEventDisplay;
}
const ObjectRect& RectOf(ObjectRecord* object) { return ListOf(object).rect; }

// Bar items and pending entries hold indices, not pointers, and are resolved here on each use.
// Null means that the slot holds no alarm scan; callers then skip it or count its width as 0.
AlarmScanRecord* ScanAt(INT index) {
  ObjectRecord* object = GetWindowObject(kWindowZero, index);
  if (!object || (object->wType != kTypeAlarmScan && object->wType != kTypeEventLog)) return nullptr;
  return &ScanOf(object);
}

// ---- Alarm and event lists -----------------------------------------------------------

void ListOverlay(INT window, INT index, ObjectRecord* object) {
  if (IsBar(object)) return;
  ObjectOverlay(kOverlayWord, 0, window, index, object, &ListOf(object).scroll, RectOf(object));
  if (object->bVariant == kVariantEvent)
    ObjectOverlay(kOverlayWord, 1, window, index, object, &EventsOf(object).second, RectOf(object));
}

void DrawAlarmList(INT window, ObjectRecord* object, bool plain) {
  const AlarmListImage& list = ListOf(object);
  const DisplayRuntime& rt = RuntimeOf(object);
  INT y = list.rect.nTop;
  INT k = 0;
  for (AlarmScanRecord* a = g_stAlarmHistory.pActiveHead; a && k < rt.nFirstLine + list.bLines; a = a->pNext, ++k) {
    if (k < rt.nFirstLine) continue;
    const INT h = ResourceTextHeight(a->wTextItem);
    if (plain) DrawAlarmTextPlain(window, list.rect.nLeft, y, list.rect.nRight, y + h - 1, a->wTextItem, 0);
    else DrawAlarmText(window, list.rect.nLeft, y, list.rect.nRight, y + h - 1, a->wTextItem, 0);
    y += h;
    if (y > list.rect.nBottom) break;
  }
}

// Bit 0 of the format selects day, hour and minute; bit 0 together with bit 7 selects hour and
// minute; otherwise hour, minute and second are shown. A time that is not present becomes 6 or 9
// blanks, as wide as the text it stands for, so the columns after it stay aligned.
std::string TimeText(const AlarmTime& t, BYTE format, bool present) {
  const bool shortened = (format & 1) && (format & 0x80);
  if (!present) return shortened ? "      " : "         ";
  char text[32];
  if (shortened) std::snprintf(text, sizeof text, "%02d:%02d ", t.bHour, t.bMinute);
  else if (format & 1) std::snprintf(text, sizeof text, "%02d:%02d:%02d ", t.bDay, t.bHour, t.bMinute);
  else std::snprintf(text, sizeof text, "%02d:%02d:%02d ", t.bHour, t.bMinute, t.bSecond);
  return text;
}

}  // namespace

// Builds the parts in a fixed order: number, date, then the times of occurrence, acknowledgement
// and recovery. Format 0x12 without options gives "7 14:05:09 " for sequence 7.
std::string EventLinePrefix(const AlarmHistory& e, BYTE format, BYTE options) {
  char text[32];
  std::string prefix;
  if (format & 0x02) {
    std::snprintf(text, sizeof text, "%d ", INT(e.dwSequence));
    prefix += text;
  }
  if (options & 0x02) {
    const AlarmTime& t = e.stOccurred;
    if (options & 0x04) std::snprintf(text, sizeof text, "%02d/%02d/%02d ", t.wYear, t.wMonth, t.bDay);
    else std::snprintf(text, sizeof text, "%02d/%02d ", t.wMonth, t.bDay);
    prefix += text;
  }
  if (format & 0x10) prefix += TimeText(e.stOccurred, format, true);
  // Needs both a state past occurred and a stored time; otherwise blanks are added and the
  // recovery time keeps its column.
  if (format & 0x20) prefix += TimeText(e.stAcknowledged, format, e.bState != kAlarmOccurred && e.bAcknowledgeSet);
  if (format & 0x40) prefix += TimeText(e.stRecovered, format, e.bState == kAlarmRecovered);
  return prefix;
}

namespace {

// One shown line of an event display: its entry, number and place.
struct EventLine {
  AlarmHistory* entry;
  INT k;
  INT top;
  INT height;
};

// Calls `line` for every shown line; stops early when it answers true.
template <typename Line>
void WalkEventLines(ObjectRecord* object, Line line) {
  const EventListImage& ev = EventsOf(object);
  const DisplayRuntime& rt = RuntimeOf(object);
  INT y = ev.list.rect.nTop;
  for (INT k = 0; k < g_stAlarmHistory.nCount && k < rt.nFirstLine + ev.list.bLines; ++k) {
    AlarmHistory* e = AlarmHistoryEntry(k);
    if (!e || k < rt.nFirstLine) continue;
    if (y > ev.list.rect.nBottom) return;
    const WORD item = e->pObject ? e->pObject->wTextItem : kNoTextItem;
    const INT h = ResourceTextHeight(item) + 2 * ev.bSpacing;
    if (line(EventLine{e, k, y, h})) return;
    y += h;
  }
}

void DrawEventList(INT window, ObjectRecord* object, bool plain) {
  const EventListImage& ev = EventsOf(object);
  const DisplayRuntime& rt = RuntimeOf(object);
  const ObjectRect& r = ev.list.rect;
  WalkEventLines(object, [&](const EventLine& l) {
    const WORD item = l.entry->pObject ? l.entry->pObject->wTextItem : kNoTextItem;
    const INT textTop = l.top + ev.bSpacing;
    if (plain) {
      DrawAlarmText(window, r.nLeft, textTop, r.nRight, textTop + l.height - 1, item, 0);
      return false;
    }
    const BYTE state = l.entry->bState;
    // An event that has only occurred keeps the colour of its text; the acknowledged and recovered
    // colours come from the display's record.
    const INT colour = state == kAlarmOccurred ? ResourceTextColor(item)
                       : state == kAlarmAcknowledged ? ev.bAckColour : ev.bRecoveredColour;
    const std::string prefix = EventLinePrefix(*l.entry, ev.bFormat, ev.bOptions);
    const INT font = ResourceTextFontSize(item);
    StringRecord s;
    s.nX = r.nLeft;
    s.nY = textTop;
    s.nRight = r.nRight;
    s.nBottom = r.nBottom;
    s.bColour = BYTE(colour);
    s.bStyle = BYTE(font);
    s.bMode = 2;
    s.nLength = INT(prefix.size());
    DrawTextString(window, &s, reinterpret_cast<const BYTE*>(prefix.data()));
    // The text starts 8 pixels behind the prefix: 9 characters of a font 8 wide place it 80 pixels
    // from the left edge.
    const INT x = r.nLeft + INT(prefix.size()) * FontCharWidth(font) + 8;
    // 0 leaves the text in its own colour. Otherwise the top bit is set and bits 8 to 15 carry the
    // colour: 0x3C gives 0x80003C00.
    const INT textState = state == kAlarmOccurred ? 0 : INT(0x80000000u | (DWORD(colour) << 8));
    DrawAlarmTextPlain(window, x, textTop, r.nRight, textTop + l.height - 1, item, textState);
    if (l.k == rt.nSelected) {
      PrimitiveRecord p = MakePrimitive(PRIM_RECTANGLE, r.nLeft, l.top, r.nRight,
                                        std::min(l.top + l.height - 1, r.nBottom));
      p.stRect = {p.nPx1, p.nPy1, p.nPx2, p.nPy2};
      p.bPattern = kPatternNone;
      p.bWidth = 1;
      p.bLineColour = ev.bSelectColour;
      DrawPrimitive(window, &p, kDrawPlain, 0);
    }
    return false;
  });
}

void DrawList(INT window, INT index, ObjectRecord* object, bool plain = false) {
  if (RuntimeOf(object).bKind == 1) DrawEventList(window, object, plain);
  else DrawAlarmList(window, object, plain);
  ListOverlay(window, index, object);
}

void DrawListWithErase(INT window, INT index, ObjectRecord* object, LPARAM data) {
  RedrawWithErase(window, index, RectOf(object), data, [&] { DrawList(window, index, object); });
}

// ---- Alarm bar -----------------------------------------------------------------------

AlarmBarState* ScrollStateOf(ObjectRecord* object) { return RuntimeOf(object).pBar; }

// At least 1, because BarLoad divides by it and a step of 0 would leave the bar standing still.
INT StepOf() { return std::max<INT>(SystemParameterByte(sp::kAlarmBarStep), 1); }

// Position `i` counts from the start of the row, not of the array: with nStart 78, item 5 is in
// slot 3.
INT& ItemAt(AlarmBarState& b, INT i) { return b.anItems[(b.nStart + i) % kBarItems]; }

bool Append(AlarmBarState& b, INT item) {
  if (b.nCount >= kBarItems) return false;
  b.anItems[(b.nStart + b.nCount) % kBarItems] = item;
  ++b.nCount;
  return true;
}

// The room check comes first, so a full row does not use up a code. There are as many codes as row
// slots, and items leave in the order they came, so a code comes round again only after its
// earlier gap has left the row.
bool AppendGap(AlarmBarState& b, INT width) {
  if (b.nCount >= kBarItems) return false;
  const INT code = b.nNextGap;
  b.anGapWidth[code / kGapCodeStep - 1] = width;
  b.nNextGap = code + kGapCodeStep >= kGapCodeEnd ? kGapCodeStep : code + kGapCodeStep;
  return Append(b, code);
}

bool AppendAlarm(AlarmBarState& b, const AlarmScanRecord* alarm) {
  // Alarm 7 is stored as 4103. The limit keeps alarm items apart from the gap codes, which end at
  // 320.
  return alarm && Append(b, kGapLimit + alarm->wOwnIndex);
}

bool IsGap(INT item) { return item < kGapLimit; }

INT ItemWidth(const AlarmBarState& b, INT item) {
  // The clamp keeps an unexpected code inside the width table.
  if (IsGap(item)) return b.anGapWidth[std::clamp(item / kGapCodeStep - 1, 0, kBarItems - 1)];
  const AlarmScanRecord* alarm = ScanAt(item - kGapLimit);
  return alarm ? std::max(alarm->nTextWidth, 0) : 0;
}

// A full or unallocated queue drops the entry.
void PendingPut(AlarmBarState& b, INT index) {
  if (b.nPendingCount >= b.nPendingCapacity || !b.pnPending) return;
  b.pnPending[(b.nPendingStart + b.nPendingCount) % b.nPendingCapacity] = index;
  ++b.nPendingCount;
}

void PendingClear(AlarmBarState& b, INT index) {
  for (INT i = 0; i < b.nPendingCount; ++i) {
    INT& slot = b.pnPending[(b.nPendingStart + i) % b.nPendingCapacity];
    // A recovered alarm is blanked where it stands, so the rest of the queue need not shift;
    // PendingTake passes over the -1.
    if (slot == index) slot = -1;
  }
}

// The oldest pending alarm that is still there, or null.
AlarmScanRecord* PendingTake(AlarmBarState& b) {
  while (b.nPendingCount > 0) {
    const INT index = b.pnPending[b.nPendingStart];
    b.nPendingStart = (b.nPendingStart + 1) % b.nPendingCapacity;
    --b.nPendingCount;
    if (index < 0) continue;
    if (AlarmScanRecord* alarm = ScanAt(index)) return alarm;
  }
  return nullptr;
}

// Draws the row from its first item, `offset` pixels past the left edge. A
// tick (`advance`) also moves the row on: the growing gap widens, items that
// have left are dropped and new ones appended.
void BarPass(INT window, ObjectRecord* object, bool advance, bool draw, INT first, INT offset) {
  AlarmBarState& b = *ScrollStateOf(object);
  const ObjectRect& r = RectOf(object);
  const INT width = r.nRight - r.nLeft + 1;
  const INT step = StepOf();
  // While a gap is last in the row it grows by the same step as the offset, so its right end does
  // not move away from the bar's right edge.
  if (advance && b.nCount > 0 && IsGap(ItemAt(b, b.nCount - 1)))
    b.anGapWidth[std::clamp(ItemAt(b, b.nCount - 1) / kGapCodeStep - 1, 0, kBarItems - 1)] += step;
  if (advance) {
    // Items that have left the bar are dropped; the next starts at the edge.
    while (b.nCount > 0 && ItemWidth(b, ItemAt(b, 0)) - offset <= 0) {
      b.nStart = (b.nStart + 1) % kBarItems;
      --b.nCount;
      offset = 0;
    }
    b.nOffset = offset;
    first = 0;
  }
  const AlarmScanRecord* lastAlarm = nullptr;
  // Stays false while the row shows gaps alone. Without a pending alarm nothing is then appended.
  bool metAlarm = false;
  INT x = r.nLeft - offset;
  for (INT i = first; i - first < kBarItems; ++i) {
    if (i >= b.nCount) {
      if (!advance) break;
      // The row does not reach the right edge yet: one more item.
      bool appended = false;
      if (AlarmScanRecord* pending = PendingTake(b)) {
        appended = AppendAlarm(b, pending);
      } else if (metAlarm) {
        // Continues behind the last alarm of the row through pPrevious, the direction in which
        // BarLoad fills the row. At the end of the list, or if that alarm is no longer active, it
        // starts again at the tail; with no active alarm left, a gap follows.
        const AlarmScanRecord* next = lastAlarm && lastAlarm->bActive ? lastAlarm->pPrevious : nullptr;
        if (!next) next = g_stAlarmHistory.pActiveTail;
        appended = next ? AppendAlarm(b, next) : AppendGap(b, step);
      }
      if (!appended) break;
    }
    const INT item = ItemAt(b, i);
    const INT w = ItemWidth(b, item);
    if (!IsGap(item)) {
      const AlarmScanRecord* alarm = ScanAt(item - kGapLimit);
      metAlarm = true;
      lastAlarm = alarm;
      if (draw && alarm) DrawAlarmText(window, x, r.nTop, x + w - 1, r.nBottom, alarm->wTextItem, 0);
    }
    x += w;
    if (x - r.nLeft < width) continue;
    // This item reaches the right edge.
    if (advance && IsGap(item)) {
      // A gap reaches the edge, so all waiting alarms are lined up behind it. If none waits and
      // this last gap is wider than 400, a new gap goes behind it: only the last item grows, so
      // the old one keeps its width and can now scroll out.
      bool any = false;
      while (AlarmScanRecord* pending = PendingTake(b)) any = AppendAlarm(b, pending) || any;
      if (!any && i == b.nCount - 1 && w > kGapRegrow) AppendGap(b, step);
    } else if (advance && x - w >= r.nLeft && lastAlarm && !lastAlarm->pPrevious) {
      b.nPendingStart = b.nPendingCount = 0;   // they come round through the active list
    }
    break;
  }
}

// The bar has no address: its overlay is the frame and the object number.
void BarOverlay(INT window, INT index, ObjectRecord* object) {
  ObjectOverlay(kOverlayWord, 0, window, index, object, nullptr, RectOf(object));
}

// Advances the row by one step. In draw mode 0 it erases and draws directly; otherwise the pass
// only moves the row, and in mode 1 the area is then redrawn from the saved position.
void BarTick(INT window, INT index, ObjectRecord* object) {
  AlarmBarState& b = *ScrollStateOf(object);
  DisplayRuntime& rt = RuntimeOf(object);
  // Restarting here also gets the timer going on the first tick, which comes from the event
  // BarLoad posted and not from a timer.
  TimerStopSecond(window, index, 0);
  TimerStartSecond(window, index, kTimerPeriodic, rt.bBarPeriod, 0);
  const ObjectRect& r = RectOf(object);
  const BYTE mode = w_stScreenManager.w_bObjectDrawMode;
  if (mode == 0) {
    EraseObject(window, index);
    ClipToObject(window, r);
  }
  BarPass(window, object, true, mode == 0, 0, b.nOffset);
  if (mode == 0) BarOverlay(window, index, object);
  // Saved before the step is added: with offset 12 and step 4, repaints use 12 and the next tick
  // uses 16.
  b.nSavedOffset = b.nOffset;
  b.nSavedFirst = 0;
  b.nOffset += StepOf();
  // Redraw and print refuse the bar until this is set, so it has to come before the redraw below.
  b.bStarted = 1;
  if (mode == 1) {
    rt.bRedrawInPlace = 1;
    RedrawObjectArea(window, index, 0);
    rt.bRedrawInPlace = 0;
  }
  InvalidateArea(window, r.nLeft, r.nTop, r.nRight, r.nBottom);
}

// Fills the row with a gap as wide as the bar followed by the active alarms from the tail of the
// list, so the texts enter from the right. The posted timer event makes the first tick.
void BarLoad(INT window, INT index, ObjectRecord* object) {
  DisplayRuntime& rt = RuntimeOf(object);
  AlarmDisplayRegister(window, index, 0);
  BYTE* block = PoolAllocAligned(GetWindowPool(window), INT(sizeof(AlarmBarState)), alignof(AlarmBarState));
  if (!block) return;
  rt.pBar = new (block) AlarmBarState();
  AlarmBarState& b = *rt.pBar;
  rt.bBarPeriod = SystemParameterByte(sp::kAlarmBarPeriod);
  // At least 1, because the capacity is the modulus of the pending ring. If the allocation below
  // fails it becomes 0; PendingPut then refuses everything and the ring is not indexed.
  b.nPendingCapacity = std::max(AlarmCategoryCount(0), 1);
  b.pnPending = reinterpret_cast<INT*>(PoolAllocAligned(GetWindowPool(window), 4 * b.nPendingCapacity, 4));
  if (!b.pnPending) b.nPendingCapacity = 0;
  const ObjectRect& r = RectOf(object);
  const INT step = StepOf();
  // The gap is rounded down to whole steps: a bar 203 wide with step 4 starts with a gap of 200.
  AppendGap(b, (r.nRight - r.nLeft + 1) / step * step);
  for (AlarmScanRecord* a = g_stAlarmHistory.pActiveTail; a; a = a->pPrevious) AppendAlarm(b, a);
  PostObjectEvent(window, index, OE_TIMER, 0);
}

INT BarHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  DisplayRuntime& rt = RuntimeOf(object);
  AlarmBarState* b = rt.pBar;
  switch (event) {
    case OE_WINDOW_LOAD:
      BarLoad(window, index, object);
      return 1;
    case OE_ALARM_SCAN_TO_DISPLAY: {
      if (!b || !data) return 1;
      TimerStopSecond(window, index, 0);
      TimerStartSecond(window, index, kTimerPeriodic, rt.bBarPeriod, 0);
      AlarmScanRecord* alarm = reinterpret_cast<AlarmScanRecord*>(data);
      // The row itself is not touched here. A new alarm waits for a later tick, and a recovered
      // one is only taken out of the queue.
      if (alarm->bActive) PendingPut(*b, alarm->wOwnIndex);
      else PendingClear(*b, alarm->wOwnIndex);
      return 1;
    }
    case OE_TIMER:
      if (b) BarTick(window, index, object);
      return 1;
    case OE_REDRAW:
      if (!b || !b->bStarted) return 0;
      BarPass(window, object, false, true, b->nSavedFirst, b->nSavedOffset);
      BarOverlay(window, index, object);
      return 1;
    case OE_PRINT_OBJECT_TEXT:
      if (!b || !b->bStarted) return 0;
      ClipPrintWindow(RectOf(object));
      BarPass(kPrintWindow, object, false, true, b->nSavedFirst, b->nSavedOffset);
      return 1;
    case OE_PAGE_CHANGE:
      if (!b || !b->bStarted) return 0;
      rt.nFirstLine = 0;
      for (AlarmScanRecord* a = g_stAlarmHistory.pActiveHead; a;) {
        // The successor is read first, in case a notified display changes the list.
        AlarmScanRecord* next = a->pNext;
        NotifyAlarmDisplays(a);
        a = next;
      }
      return 1;
    default:
      return 0;
  }
}

// ---- Event display touch ----------------------------------------------------------------

void TouchEvents(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  EventListImage& ev = EventsOf(object);
  DisplayRuntime& rt = RuntimeOf(object);
  if (!ev.second.bFlag) {
    KeyReject();
    return;
  }
  if (!data) return;
  const TouchPoint& point = *reinterpret_cast<const TouchPoint*>(data);
  // Touch points are screen coordinates, while the line rectangles are relative to the window.
  const INT x = point.nX - GetWindowX(window), y = point.nY - GetWindowY(window);
  AlarmHistory* touched = nullptr;
  INT line = -1;
  if (x >= ev.list.rect.nLeft && x <= ev.list.rect.nRight) {
    WalkEventLines(object, [&](const EventLine& l) {
      if (y < l.top || y > l.top + l.height - 1) return false;
      touched = l.entry;
      line = l.k;
      return true;
    });
  }
  if (!touched) return;
  const bool doubleTouch = (ev.bOptions & 1) != 0;
  // Option bit 0 demands a double touch for acknowledging, otherwise a single one. The other kind
  // still selects the line and writes the code.
  if ((event == OE_TOUCH_DBCLICK) == doubleTouch) {
    // A recovered event keeps its state but still gets an acknowledge time below, once.
    if (touched->bState == kAlarmOccurred) touched->bState = kAlarmAcknowledged;
    if (!touched->bAcknowledgeSet) {
      AlarmTimeNow(&touched->stAcknowledged);
      touched->bAcknowledgeSet = 1;
      AlarmHistoryWriteBack(touched);
    }
  }
  rt.nSelected = line;
  if (!LinkRefusesWrites() && touched->pObject) {
    WriteWord(rt.write, ev.second.bQualifier, touched->pObject->wEventCode);
    KeyClick();
  } else {
    KeyReject();
  }
  rt.nFirstLine = rt.sScroll;
  DrawListWithErase(window, index, object, 0);
}

}  // namespace

// ---- Handlers ---------------------------------------------------------------------------

INT AlarmDisplayHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 0;
  if (IsBar(object)) return BarHandler(window, index, object, event, data);
  AlarmListImage& list = ListOf(object);
  DisplayRuntime& rt = RuntimeOf(object);
  const bool valid = list.scroll.bFlag != 0;
  switch (event) {
    case OE_WINDOW_LOAD:
      AlarmDisplayRegister(window, index, rt.bKind);
      ClipToObject(window, list.rect);
      DrawList(window, index, object, true);
      return 1;
    case OE_DRAW_PLC_WORD:
      // The first arrival of the scroll word makes the display valid and replaces the far-off
      // first line, so from here on entries appear.
      list.scroll.bFlag = 1;
      rt.nFirstLine = rt.sScroll;
      DrawListWithErase(window, index, object, data);
      return 1;
    case OE_ALARM_SCAN_TO_DISPLAY:
      DrawListWithErase(window, index, object, 0);
      return 1;
    case OE_REDRAW:
      DrawList(window, index, object);
      return 1;
    case OE_PRINT_OBJECT_TEXT:
      ClipPrintWindow(list.rect);
      DrawList(kPrintWindow, index, object);
      return 1;
    case OE_DRAW_PLC_WORD_WRITEBACK:
      return 1;   // the second address has been read back (its flag byte)
    case OE_TOUCH_DOWN:
    case OE_TOUCH_DBCLICK:
      if (rt.bKind == 1) TouchEvents(window, index, object, event, data);
      return 1;
    case kEventDataReady:
      // Until the scroll word has arrived, the display reports that it is not ready by clearing
      // the caller's flag.
      if (!valid && data) *reinterpret_cast<INT*>(data) = 0;
      return 1;
    default:
      return 0;
  }
}

namespace {

struct Notice {
  AlarmScanRecord* scan;
  bool occurred;
};

void NotifyDisplay(INT window, INT index, void* context) {
  const Notice& n = *static_cast<const Notice*>(context);
  ObjectRecord* display = GetWindowObject(window, index);
  if (!display || !IsDisplayType(display->wType)) return;
  DisplayRuntime& rt = RuntimeOf(display);
  if (n.occurred && !IsBar(display) && rt.bKind == 1 && rt.nSelected >= 0) ++rt.nSelected;
  AlarmDisplayHandler(window, index, display, OE_ALARM_SCAN_TO_DISPLAY, LPARAM(n.scan));
}

void Notify(AlarmScanRecord* scan, bool occurred) {
  if (SystemParameterByte(sp::kAlarmIndicator) == 1 && IsWindowOpen(kMonitorWindow)) {
    // The indicator comes behind the popup slots and the optional items: 4 slots with both
    // settings at 1 give object 6.
    const INT at = PopupSlotCount() + SystemParameterByte(sp::kTouchMessages) +
                   SystemParameterByte(sp::kCpuMonitor);
    const INT category = scan->bCategory <= 1 ? scan->bCategory : 0;
    PostObjectEvent(kTaskButtonWindowNumber, at, OE_ALARM_MONITOR_SHOW, g_stAlarmHistory.anActiveCount[category]);
  }
  Notice notice{scan, occurred};
  ForEachAlarmDisplay(scan->bCategory, NotifyDisplay, &notice);
}

// Bits 4 and 5 choose the comparison: 0x00 is below the reference, 0x10 above it, and the
// remaining two settings mean equal.
bool WordCondition(const AlarmScanRecord& s) {
  switch (s.bFlags & 0x30) {
    case 0x00: return s.sWordValue < s.sReference;
    case 0x10: return s.sWordValue > s.sReference;
    default: return s.sWordValue == s.sReference;
  }
}

}  // namespace

void NotifyAlarmDisplays(AlarmScanRecord* scan) {
  // Passes `occurred` as false, so a refresh of existing alarms does not shift the selected line.
  if (scan) Notify(scan, false);
}

INT AlarmScanHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  AlarmScanRecord& s = ScanOf(object);
  switch (event) {
    case OE_WINDOW_LOAD:
      s.nTextWidth = ResourceTextWidth(s.wTextItem);
      s.bFontSize = BYTE(ResourceTextFontSize(s.wTextItem));
      AlarmCategoryCountUp(s.bCategory);
      return 1;
    case OE_DRAW_PLC_BIT: {
      bool occurred = false;
      if (s.bFlags & kAlarmFlagWordMode) {
        const bool condition = WordCondition(s);
        // Acts only on a change of the condition. With "above 100", the values 101, 105 and 99
        // give an occurrence, nothing, and a recovery.
        if (condition && !s.bActive) {
          AlarmOccur(&s, 0, nullptr);
          occurred = true;
        } else if (!condition && s.bActive) {
          AlarmRecover(&s);
        } else {
          return 1;
        }
      } else {
        s.sBitValue = s.bCacheBit;
        // The level that counts as the alarm. With a trigger level of 0, a bit of 0 is an
        // occurrence and a 1 the recovery; other values are ignored.
        const INT on = (s.bFlags & kAlarmFlagTriggerLevel) ? 1 : 0;
        if (s.sBitValue == on) {
          AlarmOccur(&s, 0, nullptr);
          occurred = true;
        } else if (s.sBitValue == 1 - on) {
          AlarmRecover(&s);
        } else {
          return 1;
        }
      }
      Notify(&s, occurred);
      return 1;
    }
    default:
      return 1;
  }
}

namespace {

void OpenAlarmScan(INT, INT index, ObjectRecord* object, const BYTE*, INT) {
  AlarmScanRecord& s = ScanOf(object);
  s.bCategory = object->bVariant == kVariantEvent ? 1 : 0;
  s.wOwnIndex = WORD(index);
  // Neither 0 nor 1, so the scan starts without a known bit.
  s.sBitValue = -1;
}

void OpenAlarmList(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  // Constructed in place, because zeroed memory would not give the defaults: nSelected and
  // nFirstLine do not start at 0.
  DisplayRuntime& rt = *new (reinterpret_cast<BYTE*>(object) + kRuntimeAt) DisplayRuntime();
  rt.bKind = object->bVariant == kVariantEvent ? 1 : 0;
  rt.bBar = IsBar(object) ? 1 : 0;
  if (rt.bKind == 1) PrepareWriteRequest(rt.write, window, index, EventsOf(object).second, true, true);
}

// Tells where arriving data is stored: two bytes into sWordValue in word mode, otherwise one byte
// into bCacheBit. AlarmScanHandler reads by the same flag, so the two must agree. A scan has no
// second address.
BOOL ScanFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  AlarmScanRecord& s = ScanOf(object);
  if (s.bFlags & kAlarmFlagWordMode)
    SetArrivalFields(fields, s.address.bQualifier, &s.address.bFlag, &s.sWordValue, sizeof s.sWordValue);
  else
    SetArrivalFields(fields, s.address.bQualifier, &s.address.bFlag, &s.bCacheBit, 1);
  fields->bActionKind = s.bFlags & kAlarmFlagWordMode;
  return TRUE;
}

// FALSE means that the object has no such address: a bar has none, and only the event variant has
// a second one.
BOOL AlarmListFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (IsBar(object)) return FALSE;
  DisplayRuntime& rt = RuntimeOf(object);
  if (!second) {
    AlarmListImage& list = ListOf(object);
    SetArrivalFields(fields, list.scroll.bQualifier, &list.scroll.bFlag, &rt.sScroll, sizeof rt.sScroll);
    return TRUE;
  }
  if (object->bVariant != kVariantEvent) return FALSE;
  EventListImage& ev = EventsOf(object);
  SetArrivalFields(fields, ev.second.bQualifier, &ev.second.bFlag, &rt.sWriteBack, sizeof rt.sWriteBack, &rt.write);
  return TRUE;
}

void AlarmListLink(ObjectRecord* object, INT second, PlcRequest* range, PollAddressNode* node) {
  if (second && object->bVariant == kVariantEvent && !IsBar(object)) LinkReadRange(RuntimeOf(object).write, range, node);
}

}  // namespace

// Must run before windows with these objects are opened, since the tables supply the record size
// and the open hook. The display size includes the runtime part that OpenAlarmList constructs
// behind the image; without it that construction would write past the block.
void InstallAlarmDisplays() {
  for (INT type : {kTypeAlarmScan, kTypeEventLog}) {
    ObjectHandlerTable[type] = AlarmScanHandler;
    ObjectOpenInitTable[type] = OpenAlarmScan;
    ObjectArrivalFieldsTable[type] = ScanFields;
    ObjectRecordSizeTable[type] = INT(sizeof(AlarmScanRecord));
  }
  for (INT type : {kTypeAlarmDisplay, kTypeAlarmBarTable, kTypeEventDisplay}) {
    ObjectHandlerTable[type] = AlarmDisplayHandler;
    ObjectOpenInitTable[type] = OpenAlarmList;
    ObjectArrivalFieldsTable[type] = AlarmListFields;
    ObjectPollLinkTable[type] = AlarmListLink;
    ObjectRecordSizeTable[type] = INT(kRuntimeAt + sizeof(DisplayRuntime));
  }
}
