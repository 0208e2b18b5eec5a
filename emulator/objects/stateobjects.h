// What the objects that show a state picture and write PLC values share:
// drawing state n of the picture (bitmap, shape, label) into the object's
// rectangle, the erase-and-draw after new data by the redraw mode, the parts a
// print content code draws, touch feedback, and the write step through the PLC
// command queue.
#pragma once

#include <cstdint>

#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/plcobjectrecords.h"
#include "platform/base/types.h"

inline constexpr BYTE kPartBitmap = 1;
inline constexpr BYTE kPartShape = 2;
inline constexpr BYTE kPartLabel = 4;
inline constexpr BYTE kPartAll = kPartBitmap | kPartShape | kPartLabel;

// The events above 64 these objects take.
inline constexpr INT kEventLinkReset = 66;
inline constexpr INT kEventWindowRestored = 69;
inline constexpr INT kEventWindowMinimized = 70;
inline constexpr INT kEventDataReady = 71;
// Sent by the task bar to the objects of a window it has shown again.
inline constexpr INT kEventShownAgain = 76;
inline constexpr INT kEventBacklightOff = 80;
inline constexpr INT kEventEnterSuccess = 82;
inline constexpr INT kEventEnterFail = 83;
inline constexpr INT kEventBacklightOn = 90;

// The overlay kind of an address: a bit, or a word.
inline constexpr INT kOverlayBit = 0;
inline constexpr INT kOverlayWord = 1;
// The first of the station-enable bits 9100 to 9355.
inline constexpr INT kStationBitFirst = 9100;

// Write states of the objects that write: the address not read yet, ready,
// a write of their own in flight.
enum ObjectWriteState : BYTE { kWriteNotReady = 0, kWriteReady = 1, kWriteInFlight = 2 };

bool IsTouchDownEvent(INT event);

KernelRect ToKernelRect(const ObjectRect& rect);
void ClipToObject(INT window, const ObjectRect& rect);

// Draws state `state` of the pictures into the rectangle: the bitmap, then the
// shape, then the label, each only when `parts` names it. A negative state
// draws nothing.
void DrawStatePicture(INT window, const ObjectRect& rect, const StatePictureIds& ids, INT state,
                      BYTE parts = kPartAll);

// The parts print content code `code` draws: 0 the label, 1 `codeOne`, 2 the
// bitmap and the label, 3 and 4 everything, any other `otherCodes`.
BYTE PrintContentParts(LPARAM code, BYTE codeOne = kPartShape | kPartLabel, BYTE otherCodes = 0);

// Clips the print window to the rectangle (print content draws go there).
void ClipPrintWindow(const ObjectRect& rect);

// Draws an object again after new data or a press, by the redraw mode of the
// screen manager: 0 erases it, clips to it and calls `draw`; 1 redraws every
// object over its area (the object through its own OE_REDRAW); then the area
// is invalidated in every mode. Other modes draw without erasing when
// `drawOtherModes` is set.
template <typename Draw>
void RedrawWithErase(INT window, INT index, const ObjectRect& rect, LPARAM data, Draw draw,
                     bool drawOtherModes = false) {
  switch (w_stScreenManager.w_bObjectDrawMode) {
    case 0:
      EraseObject(window, index);
      ClipToObject(window, rect);
      draw();
      break;
    case 1:
      RedrawObjectArea(window, index, data);
      break;
    default:
      if (drawOtherModes) draw();
      break;
  }
  InvalidateArea(window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
}

// Two-state buttons (set bit, set word, recipe transfer) draw their picture
// in the drawn state, then the address overlay of `kind`.
template <typename Record>
void DrawPicture(INT window, INT index, Record& o, INT kind, BYTE parts = kPartAll) {
  DrawStatePicture(window, o.rect, o.ids, o.cDrawn, parts);
  ObjectOverlay(kind, 0, window, index, &o.head, &o.address, o.rect);
}

template <typename Record>
void Press(INT window, INT index, Record& o, INT kind, INT drawn, LPARAM data) {
  o.cDrawn = static_cast<signed char>(drawn);
  RedrawWithErase(window, index, o.rect, data, [&] { DrawPicture(window, index, o, kind); });
}

// The draw events the buttons share; false for any other event. Print
// content codes past 4 draw `otherPrintParts`.
template <typename Record>
bool DrawEvent(INT window, INT index, Record& o, INT kind, INT event, LPARAM data, BYTE otherPrintParts = 0) {
  switch (event) {
    case OE_REDRAW:
      DrawPicture(window, index, o, kind);
      return true;
    case OE_WINDOW_LOAD:
    case OE_PAGE_CHANGE:
      ClipToObject(window, o.rect);
      DrawPicture(window, index, o, kind);
      return true;
    case OE_PRINT_OBJECT_TEXT:
      ClipPrintWindow(o.rect);
      DrawPicture(kPrintWindow, index, o, kind, PrintContentParts(data, kPartShape | kPartLabel, otherPrintParts));
      return true;
    default:
      return false;
  }
}

// Key feedback: only OE_TOUCH_DOWN sounds.
void TouchFeedback(INT event, bool accepted);
// The link refuses new object writes: not connected, or more than 100 commands wait.
bool LinkRefusesWrites();

// Whether a write is refused because its station is switched off. Only the
// PLC's device types belong to a station: a project that names stations in
// its addresses carries one in a local or recipe address too, yet the panel's
// own memories are written whatever station is off.
bool StationRefusesWrite(const PlcRequest& request);

// Whether a bit address names a station's enable bit (local bits 9100-9355).
// Its bit number (word x 16 + bit) is taken wide: a damaged object file can
// hold a word address whose bit number no INT holds, and that is no station bit.
bool IsStationEnableBit(const PlcAddressRef& address);
// A 1 written to a switched-off station's enable bit asks for the station to
// be switched on again.
void ReenableStationOnWrite(const PlcAddressRef& address, INT value);

// The words from an address value's address to the largest its field holds
// (bits 0-30, or 0-23 below the station in multi-station mode), at least 1:
// how far an object may move on from it before running into the station or
// link bits, which would send the words to another station or link.
int64_t WordsToAddressEnd(DWORD value);

// A write request for one address of the object (`second`: the object's
// second address), kept in its record: the window, write kind, device type,
// address, bit number or word count, the window's pattern id, one node that
// names the object as its owner.
void PrepareWriteRequest(ObjectWriteRequest& write, INT window, INT index, const PlcAddressRef& address, bool word,
                         bool second);
// The write step: queues a copy of the request and stores the value into the
// data area the queue hands back, between one pair of critical-region
// markers. A bit goes as a 16-bit 0 or 1; a word in BCD when bit 7 of the
// qualifier is set, else in the project's byte order over the word count.
void WriteBit(const ObjectWriteRequest& write, INT value);
// Queues a copy of the request (with its window's identity now) and returns
// the data area the caller fills at once; null when nothing was queued.
BYTE* QueueObjectWrite(const ObjectWriteRequest& write);
void WriteWord(const ObjectWriteRequest& write, BYTE qualifier, INT value);
// Links a write request to the range and node that read the same address.
void LinkReadRange(ObjectWriteRequest& write, PlcRequest* range, PollAddressNode* node);
// Fills the data arrival's fields of one address.
void SetArrivalFields(PlcArrivalFields* fields, BYTE qualifier, BYTE* valid, void* cache, INT cacheBytes,
                      const ObjectWriteRequest* write = nullptr);
