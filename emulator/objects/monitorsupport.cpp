/*
 * Serves two monitoring aids: labels drawn over objects on the screen, and a log of handled object
 * events. ObjectOverlay lets a call through once the kernel is ready, and DrawAddressOverlay then
 * checks the shared g_stOverlaySettings and draws frame, address and object number. Events travel
 * through g_stEventRing, which RecordObjectEvent fills at the tail and MonitorListRefresh empties
 * from the head, turning records into text lines for the sink. InitEventNameTable has to run
 * before event names can appear in those lines.
 */
#include "emulator/objects/monitorsupport.h"

#include <cstdio>
#include <mutex>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"

OverlaySettings g_stOverlaySettings;
EventRing g_stEventRing;

// Types 22 and 23 share one key. A type missing here has no switch of its own, and
// OverlayTypeEnabled treats it as enabled.
const OverlayTypeKey kOverlayTypeKeys[] = {
    {"bit_lamp", 6},          {"word_lamp", 7},        {"set_bit", 8},          {"set_word", 9},
    {"toggle_switch", 10},    {"multi_status", 11},    {"m_funckey", 12},       {"numeric_input", 13},
    {"numeric_data", 14},     {"ascii_input", 15},     {"ascii_data", 16},      {"move_shape", 17},
    {"animation", 18},        {"indirect_window", 19}, {"direct_window", 20},   {"alarm_display", 21},
    {"trend_display", 22},    {"trend_display", 23},   {"bar_graph", 24},       {"meter", 25},
    {"alarm_bar", 26},        {"recipe_transfer", 27}, {"event_display", 28},   {"numeric_inputext", 45},
    {"ascii_inputext", 46},   {"xy_display", 47},
};
const INT kOverlayTypeKeyCount = INT(sizeof kOverlayTypeKeys / sizeof kOverlayTypeKeys[0]);

namespace {

constexpr BYTE kScreenColour = 128;
constexpr BYTE kWarningFill = 12;
constexpr BYTE kWarningPattern = 26;

bool HasTypeSwitch(INT type) {
  for (const OverlayTypeKey& key : kOverlayTypeKeys)
    if (key.nType == type) return true;
  return false;
}

void Rectangle(INT window, INT l, INT t, INT r, INT b, BYTE fill, BYTE pattern, BYTE width, BYTE style) {
  PrimitiveRecord p = MakePrimitive(PRIM_RECTANGLE, l, t, r, b);
  p.stRect = {l, t, r, b};
  p.bFillColour = fill;
  p.bPattern = pattern;
  p.bWidth = width;
  p.bLineColour = kOverlayColour;
  p.bStyle = style;
  DrawPrimitive(window, &p, kDrawPlain, 0);
}

void Background(INT window, INT l, INT t, INT r, INT b) {
  if (!g_stOverlaySettings.bTransparent) Rectangle(window, l, t, r, b, kScreenColour, 0, 1, 0);
}

void Text(INT window, INT x, INT y, const ObjectRect& rect, INT font, const std::string& text) {
  StringRecord s;
  s.nX = x;
  s.nY = y;
  s.nRight = rect.nRight;
  s.nBottom = rect.nBottom;
  s.bColour = kOverlayColour;
  s.bStyle = BYTE(font);
  s.bMode = 2;
  s.nLength = INT(text.size());
  DrawTextString(window, &s, reinterpret_cast<const BYTE*>(text.c_str()));
}

}  // namespace

// A null record counts as type 0, which has no key and is therefore enabled. The range test comes
// first so that abType is indexed only inside its bounds.
BOOL OverlayTypeEnabled(const ObjectRecord* record) {
  if (g_stOverlaySettings.bAllObjects) return TRUE;
  const INT type = record ? record->wType : 0;
  if (type < 0 || type >= kObjectTypeCount || !HasTypeSwitch(type)) return TRUE;
  return g_stOverlaySettings.abType[type] != 0;
}

void DrawOverlayFrame(INT window, INT, const KernelRect& rect) {
  if (!g_stOverlaySettings.bObjectFrame) return;
  Rectangle(window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom, kScreenColour, kPatternNone, 1, 0);
}

void DrawAddressOverlay(INT kind, INT line, INT window, INT index, ObjectRecord* record,
                        const PlcAddressRef* address, const ObjectRect& rect) {
  OverlaySettings& s = g_stOverlaySettings;
  // The flag byte supplies the bits above the qualifier's eight: qualifier 3 with flag 1 gives
  // 259. A word has bits 0 to 15, so a bit address beyond 15 leads to the warning.
  const INT bit = address ? INT(address->bQualifier | address->bFlag << 8) : 0;
  const bool warning = kind == 0 && address && bit > 15;
  // Raised ahead of the tests below, so the message comes even for objects whose overlay is
  // switched off.
  if (warning) RaiseSystemMessage(kOverlayWarning, 0);
  if (!s.bCommonWindow && (w_stScreenManager.w_bDrawingCommonPage || window == GetCommonPage())) return;
  if (!OverlayTypeEnabled(record)) return;
  DrawOverlayFrame(window, index, {rect.nLeft, rect.nTop, rect.nRight, rect.nBottom});
  const INT font = s.bSmallFont == 1 ? 0 : 1;
  const INT cw = FontCharWidth(font);
  const INT ch = FontCharHeight(font);
  const INT row = rect.nTop + line * (ch + 2);
  if (s.bPlcAddress && address) {
    INT value = 0;
    WORD station = address->wStation;
    Link().DecodePlcAddress(address->bDeviceType, INT(address->dwAddress), &value, &station);
    const std::string text = Link().FormatPlcAddress(3, address->bDeviceType, value,
                                                     kind == 0 ? bit : address->bQualifier, station);
    const INT n = INT(text.size());
    if (warning) {
      // Background would otherwise paint a solid box over the warning pattern drawn next. The
      // switch belongs to the shared settings, so it stays on for later overlays.
      s.bTransparent = 1;
      Rectangle(window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom, kWarningFill, kWarningPattern, 2, 1);
    }
    Background(window, rect.nLeft, row, rect.nLeft + n * cw + 2, row + ch + 2);
    Text(window, rect.nLeft + 1, row + 1, rect, font, text);
  }
  // Needs no address, so the number also appears when `address` is null. The corner box is three
  // characters wide, and index 7 reads 007.
  if (s.bObjectId) {
    char id[16];
    std::snprintf(id, sizeof id, "%03d", index);
    Background(window, rect.nRight - 3 * cw, rect.nBottom - ch, rect.nRight, rect.nBottom);
    Text(window, rect.nRight - 3 * cw, rect.nBottom - ch, rect, font, id);
  }
}

void ObjectOverlay(INT kind, INT line, INT window, INT index, ObjectRecord* record, const PlcAddressRef* address,
                   const ObjectRect& rect) {
  if (KernelReady) DrawAddressOverlay(kind, line, window, index, record, address, rect);
}

// ---- Event record ring and names -------------------------------------------------

namespace {

// The position in the array is the event code; the empty strings at 0, 8, 9 and 11 hold their
// places so that later names keep their codes.
const char* const kEventNames[65] = {
    "",
    "OE_DRAW_PLC_BIT",
    "OE_TOUCH_DOWN",
    "OE_TOUCH_DOWN_NO_BEEP",
    "OE_REDRAW",
    "OE_TIMER",
    "OE_ASSOCIATE_APPEAR",
    "OE_ASSOCIATE_DISAPPEAR",
    "",
    "",
    "OE_TIMER_PLC_READ",
    "",
    "OE_TOUCH_MOVE",
    "OE_READ_PLC_INSERT",
    "OE_NUMERIC_TIMER",
    "OE_DRAW_PLC_WORD",
    "OE_FUN_TO_INPUT",
    "OE_ALARM_SCAN_TO_DISPLAY",
    "OE_CURSOR_ACTIVE",
    "OE_CURSOR_DEACTIVE",
    "OE_WINDOW_LOAD",
    "OE_STRING",
    "OE_CHANGE_SCREEN",
    "OE_SYSTEM_INITIAL",
    "OE_TOUCH_ADJUST",
    "OE_TOUVH_DOWN_IN_CAPTURE",
    "OE_TASKMANAGER_READRW",
    "OE_TASKMANAGER_KILL",
    "OE_REDRAW_TASKBAR",
    "OE_DRAW_PLC_WORD_WRITEBACK",
    "OE_DRAW_PLC_BIT_WRITEBACK",
    "OE_TOUCH_NO_OBJECT_DOWN_MESSAGE",
    "OE_TOUCH_VALID_DOWN_MESSAGE",
    "OE_TOUCH_INVALID_DOWN_MESSAGE",
    "OE_TOUCH_UP_MESSAGE",
    "OE_CPU_MONITOR_SHOW",
    "OE_ALARM_MONITOR_SHOW",
    "OE_REDRAW_TASKBUTTON",
    "OE_INTERNAL_CHANGE_PAGE",
    "OE_TOUCH_DBCLICK",
    "OE_PAGE_CHANGE",
    "OE_TREND_DRAW",
    "OE_TASKPAGE_HIDDEN",
    "OE_TOUCH_UP",
    "OE_TOUCH_UP_NO_BEEP",
    "OE_ALARM_TEXT_DRAW",
    "OE_REDRAW_TASKBAR_DOWNSTATE",
    "OE_ALARM_DISPLAY_ADD_ALARMSCAN",
    "OE_COMMONPAGE_LOAD",
    "OE_DRAW_PLC_WORD_DATACHANGE",
    "OE_UPDATE_FASTSELECTWINDOW",
    "OE_WINDOW_CLOSE",
    "OE_CHANGE_WINDOW_PENDING",
    "OE_DRAW_PLC_WORD_OFFSET",
    "OE_WRITE_PENDING",
    "OE_WINDOW_INIT",
    "OE_DRAW_PLC_BIT_WINDOW_INIT",
    "OE_DRAW_PLC_WORD_WINDOW_INIT",
    "OE_FUN_TO_INPUT_NO_BEEP",
    "OE_WRITEAGAIN",
    "OE_PRINT_WINDOW",
    "OE_PRINT_OBJECT_TEXT",
    "OE_PRINT_WINDOW_SERVER",
    "OE_PRINT_ALARM",
    "OE_PRINT_REQUEST",
};

const char* s_apNameTable[kEventNameCount] = {};

}  // namespace

// Codes 65 to 90 get an empty name. Resetting the counters is enough to empty the ring, since
// nCount and nReadPosition decide which entries are valid.
void InitEventNameTable() {
  for (INT code = 0; code < kEventNameCount; ++code) s_apNameTable[code] = code < 65 ? kEventNames[code] : "";
  g_stEventRing.nCount = 0;
  g_stEventRing.nReadPosition = 0;
  g_stEventRing.nSequence = 0;
}

const char* EventName(INT code) {
  if (code < 0 || code >= kEventNameCount) return "";
  return s_apNameTable[code] ? s_apNameTable[code] : "";
}

// Takes no lock itself, though MonitorListRefresh empties the same ring under KernelLock(), so the
// caller must hold that lock. A dropped record uses up no sequence number, so the numbers show no
// gap.
void RecordObjectEvent(INT window, INT index, INT event, LPARAM, LPARAM elapsed) {
  EventRing& ring = g_stEventRing;
  if (ring.nCount >= kEventRingSize) return;
  // The tail follows from head and count: with the head at 990 and 20 records waiting, the new one
  // goes to 1010 % 1000 = 10.
  EventRecord& entry = ring.aEntries[(ring.nReadPosition + ring.nCount) % kEventRingSize];
  entry = {ring.nSequence, window, index, event, 0, INT(elapsed)};
  ++ring.nCount;
  ++ring.nSequence;
}

std::string FormatEventRecord(const EventRecord& r) {
  char line[96];
  if (r.nEvent < 0 || r.nEvent >= kEventNameCount)
    std::snprintf(line, sizeof line, "%5d %03d %03d %03d %5d ", r.nSequence, r.nWindow, r.nIndex, r.nElapsed, r.nEvent);
  else
    std::snprintf(line, sizeof line, "%5d %03d %03d %03d %s ", r.nSequence, r.nWindow, r.nIndex, r.nElapsed,
                  EventName(r.nEvent));
  return line;
}

void MonitorListRefresh(MonitorLineSink sink, void* context) {
  EventRing& ring = g_stEventRing;
  for (;;) {
    std::string line;
    DWORD item = 0;
    {
      // The record is turned into local copies under the lock, because its slot may be reused once
      // the lock is released. The lock ends with this block, so it is not held here while the sink
      // works.
      std::lock_guard<std::recursive_mutex> lock(KernelLock());
      if (ring.nCount <= 0) return;
      const EventRecord& r = ring.aEntries[ring.nReadPosition];
      // Without a reader the records are only let go; no line is made.
      if (sink) {
        line = FormatEventRecord(r);
        // Window 10 with index 5 packs to 0x000A0005; the mask keeps a negative index out of the
        // window half.
        item = (DWORD(r.nWindow) << 16) | (DWORD(r.nIndex) & 0xFFFF);
      }
      --ring.nCount;
      ring.nReadPosition = (ring.nReadPosition + 1) % kEventRingSize;
    }
    if (sink) sink(context, line.c_str(), item);
  }
}

// Bounds are inclusive and each range is expected low to high, so 1 to 5 and 5 to 9 overlap. The
// last test catches a first range that encloses the second, as 1 to 10 does 3 to 5, where neither
// end of the first lies inside the second.
BOOL RangesOverlap(INT a1, INT a2, INT b1, INT b2) {
  return (a1 >= b1 && a1 <= b2) || (a2 >= b1 && a2 <= b2) || (a1 < b1 && a2 > b2);
}
