/*
 * Turns queued or directly passed print requests into timed bands on the printer, one print at a
 * time. PrintQueuePut copies a request into the ring, an OE_PRINT_REQUEST event makes StartRequest
 * take the oldest one and draw it into the print window, and NextBand then re-arms a timer until
 * the bands run out and FinishPrint posts the next OE_PRINT_REQUEST. The server record in window 7
 * carries the state between these events, with nBandIndex and bBusy marking a print under way.
 * OE_WINDOW_LOAD has to come first, because it allocates the ring and resets that state.
 */
#include "emulator/objects/printserver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/printeroutput.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"
#include "emulator/objects/objecttables.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kServerObjectType = 41;
constexpr DWORD kParamPrintCapacity = 100;   // signed byte
constexpr INT kLocalQueuedPrints = 9036;
constexpr INT kMessagePrinterPoolOverflow = 10030;
constexpr INT kBandPeriodTicks = 5;          // 0.5 s
constexpr INT kTimerModeRepeatless = 2;
// Counted in groups of 8 rows, so 3 groups make the 24 rows by which NextBand advances. It has to
// change together with kPrintBandRows, or bands would overlap or leave gaps.
constexpr INT kRowsPerBand = 3;
constexpr INT kAlarmLineScanType = 29;
constexpr INT kAlarmLineEventType = 31;

// Alarm line prefix options (system parameter byte +94).
constexpr BYTE kPrefixSequence = 0x01;
constexpr BYTE kPrefixTime = 0x02;
constexpr BYTE kPrefixTimeShifted = 0x20;
constexpr BYTE kPrefixDate = 0x40;
constexpr BYTE kPrefixYear = 0x80;

// The cast relies on head being the first member of PrintServerRecord, and on the caller knowing
// that the object is of type 41.
PrintServerRecord& ServerOf(ObjectRecord* object) { return *reinterpret_cast<PrintServerRecord*>(object); }

bool IsWindowType(BYTE type) { return type <= 4 || (type >= kPrintMarkedWindowType && type <= 14); }
bool OutlineOnlyType(BYTE type) { return type == 1 || type == 3 || type == 11 || type == 13; }

void AskForNextRequest() { PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0); }

// The window this print held its PLC draw events for takes them again.
void ClearMark(PrintServerRecord& s) {
  // The mark is shared with the whole screen manager, so it is reset only while it still names
  // this print's window. A mark set since then for another window stays.
  if (s.nMarkedWindow >= 0 && w_stScreenManager.w_dwPrintingWindow == s.nMarkedWindow)
    w_stScreenManager.w_dwPrintingWindow = -1;
  s.nMarkedWindow = -1;
}

void Init(PrintServerRecord& s) {
  // A capacity read as a negative byte takes nothing.
  const INT capacity = std::max<INT>(SystemParameterSignedByte(kParamPrintCapacity), 0);
  s.bCapacity = BYTE(capacity);
  s.pRing = capacity > 0 ? reinterpret_cast<PrintRequest*>(PoolAllocAligned(
                               POOL_GENERAL, capacity * INT(sizeof(PrintRequest)), alignof(PrintRequest)))
                         : nullptr;
  // With a capacity of 0 PrintQueuePut refuses requests, so a failed allocation ends in refusals
  // and not in writes through a null ring. Direct requests still work, since they bypass the ring.
  if (!s.pRing) s.bCapacity = 0;
  PrintQueueClear(&s);
  // The sequence has to be stored before the PrinterRelease call at the end of Init, which is
  // handed the same bytes.
  PrinterStoreEndSequence(s.abSequence);
  s.bRasterBegun = 0;
  s.bSecondFlag = 0;
  s.nBandIndex = 0;
  s.nBandCount = 0;
  s.nRowsPerBand = kRowsPerBand;
  s.bBusy = 0;
  s.bWindowPrint = 0;
  s.nMarkedWindow = -1;
  PrinterRelease(s.abSequence);
}

// The alarm scan object of window 0 at `index`, or null.
AlarmScanRecord* AlarmAt(INT index) {
  ObjectRecord* object = GetWindowObject(0, index);
  if (!object || (object->wType != kAlarmLineScanType && object->wType != kAlarmLineEventType)) return nullptr;
  return reinterpret_cast<AlarmScanRecord*>(object);
}

// The index of an alarm scan object in window 0, or -1.
INT AlarmIndexOf(const AlarmScanRecord* alarm) {
  if (!alarm) return -1;
  for (INT i = 0; i < GetWindowObjectCount(0); ++i)
    if (GetWindowObject(0, i) == &alarm->head) return i;
  return -1;
}

}  // namespace

// Builds the parts in a fixed order. With sequence number 12 and options 0x43 (sequence, time,
// date), an alarm that came on at 14:07:09 with month 3 and day 5 gives "12  ! 03/05 14:07:09 ".
// The year bit has an effect only together with the date bit.
std::string AlarmLinePrefix(const PrintRequest& r, BYTE options) {
  std::string prefix;
  char field[64];
  if (options & kPrefixSequence) {
    std::snprintf(field, sizeof field, "%d ", r.nSequence);
    prefix += field;
  }
  prefix += r.bAlarmOff ? std::string{' ', '\x01', ' '} : std::string(" ! ");
  if (options & kPrefixDate) {
    if (options & kPrefixYear) std::snprintf(field, sizeof field, "%02d/%02d/%02d ", r.wYear, r.wMonth, r.bDay);
    else std::snprintf(field, sizeof field, "%02d/%02d ", r.wMonth, r.bDay);
    prefix += field;
  }
  if (options & kPrefixTime) {
    if (options & kPrefixTimeShifted) std::snprintf(field, sizeof field, "%02d:%02d:%02d ", r.bDay, r.bHour, r.bMinute);
    else std::snprintf(field, sizeof field, "%02d:%02d:%02d ", r.bHour, r.bMinute, r.bSecond);
    prefix += field;
  }
  return prefix;
}

namespace {

// Draws the alarm line into rows 0-23 of the print window; false when the
// request names no alarm scan object.
bool DrawAlarmLine(PrintServerRecord& s, const PrintRequest& r) {
  const AlarmScanRecord* alarm = AlarmAt(r.nTarget);
  if (!alarm) return false;
  const INT right = GetWindowWidth(kPrintWindow) - 1;
  const INT bottom = kPrintBandRows - 1;
  FillWindowBackground(kPrintWindow, 0, 0, right, bottom);
  SetClipRect(kPrintWindow, 0, 0, right, bottom);
  const INT item = alarm->wTextItem;
  const INT font = alarm->bFontSize;
  const std::string prefix = AlarmLinePrefix(r, SystemParameterByte(sp::kPrintOptions));
  StringRecord text;
  text.nX = 0;
  text.nY = 0;
  text.nRight = right;
  text.nBottom = bottom;
  text.bColour = BYTE(ResourceTextColor(item));
  text.bStyle = BYTE(font);
  text.bMode = SystemParameterByte(sp::kDoubleByteText);
  text.nLength = INT(prefix.size());
  DrawTextString(kPrintWindow, &text, reinterpret_cast<const BYTE*>(prefix.data()));
  // The alarm text starts where the prefix ends: 21 prefix characters in a font 8 dots wide put it
  // at x = 168. This works because the prefix holds single-byte characters.
  DrawAlarmTextExpanded(kPrintWindow, FontCharWidth(font) * INT(prefix.size()), 0, right, bottom, item, 0);
  s.bFont16 = FontCharHeight(font) == 16;
  return true;
}

// Renders the window of a window request into the print window.
void RenderWindow(PrintServerRecord& s, const PrintRequest& r) {
  ClearWindow(kPrintWindow);
  if (OutlineOnlyType(r.bType)) SetOutlineOnly(1);
  // The remainder strips the marked-window offset, so type 13 is rendered as type 3. The outline
  // setting is global and is therefore switched off again straight after rendering.
  RenderWindowToPrint(r.nTarget, r.bType % kPrintMarkedWindowType);
  SetOutlineOnly(0);
  if (r.bType >= kPrintMarkedWindowType) {
    w_stScreenManager.w_dwPrintingWindow = r.nTarget;
    s.nMarkedWindow = r.nTarget;
  }
  // Rounds up so that a partial last band is printed too: with 24-row bands a height of 240 gives
  // 10 bands, and 250 gives 11.
  s.nBandCount = (GetWindowHeight(r.nTarget) + kPrintBandRows - 1) / kPrintBandRows;
  s.bWindowPrint = 1;
}

// Starts `given` (event 73) or the oldest queued request (event 64).
INT StartRequest(INT window, INT index, PrintServerRecord& s, const PrintRequest* given) {
  // A queued request is left in the ring while a print runs. FinishPrint posts OE_PRINT_REQUEST
  // when it is done, which brings the request up again.
  if (s.bBusy || s.nBandIndex != 0) return 1;
  PrintRequest r;
  if (given) {
    r = *given;
  } else {
    const PrintRequest* oldest = PrintQueueGet(&s);
    if (!oldest) return 1;
    // Copied, because PrintQueueGet has already released the slot and a later PrintQueuePut may
    // overwrite it.
    r = *oldest;
  }
  s.nRequesterWindow = r.nRequesterWindow;
  s.nRequesterIndex = r.nRequesterIndex;
  s.nReplyEvent = r.nReplyEvent;
  s.bCurrentType = r.bType;
  s.bFont16 = 0;
  s.nRowsPerBand = kRowsPerBand;
  bool ready = true;
  if (IsWindowType(r.bType)) {
    ready = IsWindowOpen(r.nTarget) && r.nTarget != kPrintWindow;
    if (ready) RenderWindow(s, r);
  } else if (r.bType == kPrintEject) {
    s.nBandCount = 1;
  } else if (r.bType == kPrintAlarmLine) {
    ready = DrawAlarmLine(s, r);
    s.nBandCount = 1;
  } else {
    ready = false;   // a type the server does not know is dropped
  }
  // A request that cannot be drawn has already left the ring. Asking for the next one here keeps
  // the requests behind it from being stuck, as no FinishPrint will follow.
  if (!ready) {
    ClearMark(s);
    AskForNextRequest();
    return 0;
  }
  s.nBandIndex = 1;
  s.bBusy = 1;
  PostObjectEvent(window, index, OE_PRINT_WINDOW_SERVER, 0);
  return 1;
}

// Ends the page, tells a window print's requester if it asked for that, and returns the server to
// idle. The band index and busy flag must both be cleared before the next request is handled,
// because StartRequest turns requests away while either is set.
void FinishPrint(PrintServerRecord& s) {
  if (s.bWindowPrint) {
    PrinterFinishPage(s.abSequence, s.bCurrentType < kPrintMarkedWindowType ? 1 : 0);
    if (s.nReplyEvent == kEventPrintDone) {
      SendObjectEvent(s.nRequesterWindow, s.nRequesterIndex, kEventPrintFinished, 0);
      PostPriorityEvent(s.nRequesterWindow, s.nRequesterIndex, kEventPrintDone, 0);
    }
    s.bWindowPrint = 0;
  } else {
    PrinterFinishPage(s.abSequence, 2);
  }
  PrinterRelease(s.abSequence);
  ClearMark(s);
  s.bRasterBegun = 0;
  s.nBandIndex = 0;
  s.bBusy = 0;
  AskForNextRequest();
}

// Handles one step of the running print. The timer is also started after the last band, so with 10
// bands the page is ended by the step that finds nBandIndex at 11, one period after band 10. An
// event that arrives while the server is idle finds index 0 and does nothing.
void NextBand(INT window, INT index, PrintServerRecord& s) {
  if (s.nBandIndex == 0) return;
  if (s.nBandIndex > s.nBandCount) {
    FinishPrint(s);
    return;
  }
  if (s.bCurrentType == kPrintEject) {
    PrinterFormFeed();
  } else {
    // Raster output begins with the first drawn band and once per print, so a form feed request
    // does not start it.
    if (!s.bRasterBegun) {
      PrinterBeginRaster(s.abSequence);
      s.bRasterBegun = 1;
    }
    PrinterPrintLine((s.nBandIndex - 1) * kPrintBandRows, s.nRowsPerBand, s.bFont16);
  }
  ++s.nBandIndex;
  TimerStartSecond(window, index, kTimerModeRepeatless, kBandPeriodTicks, 0);
}

// An alarm line for `alarm`, queued; false when it was not.
bool QueueAlarmLine(const AlarmScanRecord* alarm, const AlarmTime& time, BYTE off) {
  PrintServerRecord* server = PrintServer();
  // The request names the alarm object by its index in window 0, so an object that is not found
  // there cannot be queued.
  const INT index = AlarmIndexOf(alarm);
  if (!server || index < 0) return false;
  PrintRequest r;
  r.bType = kPrintAlarmLine;
  r.wYear = time.wYear;
  r.wMonth = time.wMonth;
  r.bDay = time.bDay;
  r.bHour = time.bHour;
  r.bMinute = time.bMinute;
  r.bSecond = time.bSecond;
  r.nTarget = index;
  r.bAlarmOff = off;
  return PrintQueuePut(server, r) == 1;
}

bool AlarmPrintQueuePut(const AlarmPrintRequest& request) {
  return QueueAlarmLine(request.pObject, request.stTime, request.bRecovery);
}

}  // namespace

// Both the open window and the type are checked before the cast, so callers get null instead of
// some other object's record.
PrintServerRecord* PrintServer() {
  ObjectRecord* object = IsWindowOpen(kPrintWindow) ? GetWindowObject(kPrintWindow, 0) : nullptr;
  return object && object->wType == kServerObjectType ? &ServerOf(object) : nullptr;
}

INT PrintQueuePut(PrintServerRecord* server, const PrintRequest& request) {
  // Tested before the null check, so off-line simulation reports success even without a print
  // server.
  if (Host().RunMode() == kRunModeOffline) return 1;
  if (!server) return 0;
  LocalWriteWord(kLocalQueuedPrints, server->cCount);
  if (server->cCount >= server->bCapacity || !server->pRing) {
    RaiseSystemMessage(kMessagePrinterPoolOverflow, 0);
    return 0;
  }
  // Types 0-4 need an empty ring, while types 10-14 may wait behind other entries. A print already
  // running does not count here, since its request has left the ring.
  if (request.bType < kPrintEject && server->cCount != 0) return 0;
  // The free slot lies cCount places after the head, wrapping at the end: with capacity 4, head 3
  // and 2 entries it is slot 1.
  PrintRequest& entry = server->pRing[(server->cHead + server->cCount) % server->bCapacity];
  entry = request;
  // Numbered once the request is accepted, so a refused alarm line uses up no sequence number.
  if (request.bType == kPrintAlarmLine) entry.nSequence = NextAlarmPrintSequence();
  ++server->cCount;
  return 1;
}

// The returned pointer refers to a slot that already counts as free, so the caller must copy the
// request before anything else is queued.
const PrintRequest* PrintQueueGet(PrintServerRecord* server) {
  if (!server || server->cCount <= 0 || !server->pRing || server->bCapacity == 0) return nullptr;
  const PrintRequest* oldest = &server->pRing[server->cHead];
  server->cHead = static_cast<signed char>((server->cHead + 1) % server->bCapacity);
  --server->cCount;
  return oldest;
}

INT PrintQueueCount(const PrintServerRecord* server) { return server ? server->cCount : 0; }

void PrintQueueClear(PrintServerRecord* server) {
  if (!server) return;
  server->cHead = 0;
  server->cCount = 0;
}

INT PrintWindowRequest(const PrintRequest& request) {
  PrintServerRecord* server = PrintServer();
  if (!server) return 0;
  // Calls the handler directly instead of posting, so the request has to stay valid only for the
  // duration of this call.
  return PrintServerHandler(kPrintWindow, 0, &server->head, kEventPrintDirect,
                            reinterpret_cast<LPARAM>(&request));
}

INT PrintServerHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  PrintServerRecord& s = ServerOf(object);
  switch (event) {
    case OE_WINDOW_LOAD:
      Init(s);
      return 1;
    case OE_PRINT_REQUEST:
      return StartRequest(window, index, s, nullptr);
    case kEventPrintDirect:
      // A busy flag without a running print is stale; a running print keeps it.
      if (s.nBandIndex == 0) s.bBusy = 0;
      if (!data) return 1;
      return StartRequest(window, index, s, reinterpret_cast<const PrintRequest*>(data));
    case OE_PRINT_WINDOW_SERVER:
    case OE_TIMER:
      NextBand(window, index, s);
      return 1;
    case OE_PRINT_ALARM: {
      AlarmTime now;
      AlarmTimeNow(&now);
      // This event reports an alarm that came on, stamped with the current time. Lines that arrive
      // through AlarmPrintQueuePut bring their own time and on/off state.
      QueueAlarmLine(reinterpret_cast<const AlarmScanRecord*>(data), now, 0);
      AskForNextRequest();
      return 1;
    }
    default:
      return 1;
  }
}

void InstallPrintServer() {
  ObjectHandlerTable[kServerObjectType] = PrintServerHandler;
  ObjectRecordSizeTable[kServerObjectType] = INT(sizeof(PrintServerRecord));
  g_pfnAlarmPrintQueuePut = AlarmPrintQueuePut;
}
