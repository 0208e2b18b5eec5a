/*
 * Runs two switches that show one address and write another: a toggle for a bit and a multistate
 * switch for a word. A touch writes a value worked out from the last one seen at the write
 * address, while the picture follows the read address and changes only when its data arrives. A
 * touch that comes during a write is counted, and the write-back event sends the toggle's touches
 * one by one but the multistate's in a single step. The open functions, field functions and link
 * functions treat the write address as the object's second one.
 */
#include "emulator/objects/switches.h"

#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"

namespace {

constexpr INT kTypeToggle = 10;
constexpr INT kTypeMultiStatus = 11;

// ---- Toggle switch ----------------------------------------------------------

ToggleSwitchRecord& Toggle(ObjectRecord* object) { return *reinterpret_cast<ToggleSwitchRecord*>(object); }

bool WritesStationBit(const ToggleSwitchRecord& o) { return IsStationEnableBit(o.write); }

void DrawToggle(INT window, INT index, ToggleSwitchRecord& o, BYTE parts = kPartAll) {
  DrawStatePicture(window, o.rect, o.ids, o.sReadBit, parts);
  // Two overlays are drawn, number 0 for the read address and number 1 for the write address, as
  // either may need one of its own.
  ObjectOverlay(kOverlayBit, 0, window, index, &o.head, &o.read, o.rect);
  ObjectOverlay(kOverlayBit, 1, window, index, &o.head, &o.write, o.rect);
}

// Queues a value; a 1 on a switched-off station's enable bit asks for the
// station to be switched on again.
void WriteToggle(ToggleSwitchRecord& o, INT value) {
  WriteBit(o.writeRequest, value);
  o.bWriteState = kWriteInFlight;
  ReenableStationOnWrite(o.write, value);
}

// The last value seen at the write address: later reads store it silently.
void TakeWriteBack(ToggleSwitchRecord& o) {
  // Until something has arrived sWriteBack keeps the -1 from OpenToggle.
  if (o.bWriteArrived) o.sWriteBack = o.bWriteCache;
}

// The value of a touch by mode; -1 for modes that write nothing.
INT ToggleValue(ToggleSwitchRecord& o) {
  TakeWriteBack(o);
  switch (o.bMode) {
    case 0: return 1;
    case 1: return 0;
    // Any value but 0 inverts to 0, the starting -1 included.
    case 2: return o.sWriteBack == 0 ? 1 : 0;
    case 3: return 1;
    default: return -1;
  }
}

INT ToggleTouchDown(INT window, ToggleSwitchRecord& o, INT event) {
  const bool open = !LinkRefusesWrites() && !StationRefusesWrite(o.writeRequest.stRequest) &&
                    o.bWriteState != kWriteNotReady;
  // A station-enable bit is let through even when the link or its station refuses, because the 1
  // written to it is what asks for the station again.
  if (!open && !WritesStationBit(o)) {
    TouchFeedback(event, false);
    return 0;
  }
  TouchFeedback(event, true);
  o.bReleasePending = 0;
  if (o.bWriteState == kWriteReady) {
    const INT value = ToggleValue(o);
    // A mode without a touch value still counts as an accepted touch, with its click, but queues
    // nothing.
    if (value < 0) return 1;
    // Opened at the press and closed in ToggleWriteBack after the 0 of the release, so the
    // momentary pair counts as one pending write.
    if (o.bMode == 3) WritePendingBegin(window);
    WriteToggle(o, value);
  } else if (o.bWriteState == kWriteInFlight) {
    ++o.nPendingTouches;
  }
  return 1;
}

INT ToggleTouchUp(ToggleSwitchRecord& o) {
  if (LinkRefusesWrites() || o.bWriteState == kWriteNotReady) return 0;
  if (o.bMode != 3) return 1;
  if (o.bWriteState == kWriteReady) {
    WriteToggle(o, 0);
    o.bReleasePending = 1;
  } else {
    // The press is still in flight, so the release waits behind it in the count that presses also
    // use.
    ++o.nPendingTouches;
  }
  return 1;
}

void ToggleWriteBack(INT window, ToggleSwitchRecord& o) {
  // Set first, since WriteToggle below puts the state back to in flight when a waiting touch is
  // sent.
  o.bWriteState = kWriteReady;
  TakeWriteBack(o);
  if (o.nPendingTouches > 0) {
    INT value = ToggleValue(o);
    if (o.bMode == 3) {
      // Presses and releases share one count, so the next value is the opposite of the one read
      // back. With the 1 in flight and one release waiting, 1 is read, 0 is sent and
      // bReleasePending is set; the write-back of that 0 finds nothing waiting and ends the
      // pending write.
      value = o.sWriteBack == 0 ? 1 : 0;
      if (value == 0 && o.nPendingTouches == 1) o.bReleasePending = 1;
    }
    if (value >= 0) WriteToggle(o, value);
    --o.nPendingTouches;
  } else if (o.bReleasePending == 1) {
    o.bReleasePending = 0;
    WritePendingEnd(window);
  }
}

}  // namespace

INT ToggleSwitchHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  ToggleSwitchRecord& o = Toggle(object);
  if (IsTouchDownEvent(event)) return ToggleTouchDown(window, o, event);
  switch (event) {
    case OE_TOUCH_UP:
      return ToggleTouchUp(o);
    case OE_DRAW_PLC_BIT:
      o.sReadBit = o.bReadCache;
      // Set before the redraw: in redraw mode 1 the object is drawn through its own OE_REDRAW,
      // which does nothing while bDrawn is 0.
      o.bDrawn = 1;
      RedrawWithErase(window, index, o.rect, data, [&] { DrawToggle(window, index, o); });
      break;
    case OE_DRAW_PLC_BIT_WRITEBACK:
      ToggleWriteBack(window, o);
      break;
    case OE_REDRAW:
      if (o.bDrawn) DrawToggle(window, index, o);
      break;
    case OE_PAGE_CHANGE:
      if (!o.bDrawn) break;
      ClipToObject(window, o.rect);
      DrawToggle(window, index, o);
      break;
    case OE_PRINT_OBJECT_TEXT:
      ClipPrintWindow(o.rect);
      if (o.bWriteState == kWriteReady) DrawToggle(kPrintWindow, index, o, PrintContentParts(data));
      break;
    case kEventLinkReset:
      o.nPendingTouches = 0;
      // Acts as if the write had come back, so a state left in flight becomes ready. The count is
      // cleared first so that no touch from before the reset is sent.
      if (o.bWriteState != kWriteNotReady) ToggleSwitchHandler(window, index, object, OE_DRAW_PLC_BIT_WRITEBACK, 0);
      break;
    case kEventDataReady:
      // `data` holds the address of an INT. A switch that has not drawn yet clears it; one that
      // has leaves it alone.
      if (!o.bDrawn && data) *reinterpret_cast<INT*>(data) = 0;
      break;
    default:
      break;
  }
  return 1;
}

// ---- Multistate switch ------------------------------------------------------

INT MultiStatusStep(INT mode, INT v, INT steps, INT states) {
  switch (mode) {
    case 0:
      // Keeps the remainders below from dividing by zero.
      if (states < 1) return 0;
      // The second remainder handles a negative sum, because % keeps the sign of its left side.
      // State 2 with 3 steps of 4 states gives 5 % 4 = 1.
      return ((v + steps) % states + states) % states;
    case 1: {
      if (states < 1) return 0;
      // State 1 less 3 steps of 4 states is -2, its remainder is -2, and adding 4 gives state 2.
      const INT down = (v - steps) % states;
      return down < 0 ? down + states : down;
    }
    default:
      return v;
  }
}

namespace {

MultiStatusRecord& Multi(ObjectRecord* object) { return *reinterpret_cast<MultiStatusRecord*>(object); }

// The flag bytes of the two addresses differ in meaning: the one at the write address holds the
// write state, the one at the read address says whether a value has arrived.
BYTE& MultiWriteState(MultiStatusRecord& o) { return o.write.bFlag; }
bool MultiValid(const MultiStatusRecord& o) { return o.read.bFlag != 0; }
// Read as a signed byte, so a count above 127 turns negative and InRange then accepts no value.
INT StateCount(const MultiStatusRecord& o) { return static_cast<signed char>(o.bByte21); }
bool InRange(const MultiStatusRecord& o) { return o.sReadValue >= 0 && o.sReadValue < StateCount(o); }

void DrawMulti(INT window, INT index, MultiStatusRecord& o, BYTE parts = kPartAll) {
  // A value without a state shows no picture, but the overlays of both addresses are still drawn.
  if (InRange(o)) DrawStatePicture(window, o.rect, o.ids, o.sReadValue, parts);
  ObjectOverlay(kOverlayWord, 0, window, index, &o.head, &o.read, o.rect);
  ObjectOverlay(kOverlayWord, 1, window, index, &o.head, &o.write, o.rect);
}

void WriteMulti(MultiStatusRecord& o, INT value) {
  WriteWord(o.writeRequest, o.write.bQualifier, value);
  MultiWriteState(o) = kWriteInFlight;
}

// One touch: step up wraps to 0 at the state count, step down from 0 to the last state.
INT OneStep(const MultiStatusRecord& o) {
  const INT v = o.sWriteBack, n = StateCount(o);
  switch (o.bMode) {
    // The >= also catches values past the end: with 4 states a value of 9 goes to 0. The starting
    // -1 steps up to 0.
    case 0: return v + 1 >= n ? 0 : v + 1;
    case 1: return v > 0 ? v - 1 : n - 1;
    default: return v;
  }
}

INT MultiTouchDown(MultiStatusRecord& o, INT event) {
  if (LinkRefusesWrites() || MultiWriteState(o) == kWriteNotReady) {
    TouchFeedback(event, false);
    return 0;
  }
  TouchFeedback(event, true);
  if (MultiWriteState(o) == kWriteReady) WriteMulti(o, OneStep(o));
  else ++o.sPendingTouches;
  return 1;
}

void MultiWriteBack(MultiStatusRecord& o) {
  MultiWriteState(o) = kWriteReady;
  if (o.sPendingTouches <= 0) return;
  // Folds all waiting touches into one write. In mode 0 with 4 states, value 3 and 2 touches
  // waiting, 1 is sent. The arrival has stored the new sWriteBack itself (see MultiFields).
  const INT value = MultiStatusStep(o.bMode, o.sWriteBack, o.sPendingTouches, StateCount(o));
  o.sPendingTouches = 0;
  WriteMulti(o, value);
}

}  // namespace

INT MultiStatusHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  MultiStatusRecord& o = Multi(object);
  if (IsTouchDownEvent(event)) return MultiTouchDown(o, event);
  switch (event) {
    case OE_DRAW_PLC_WORD:
      // As in the toggle, the flag must be set before the redraw, because OE_REDRAW draws nothing
      // without it.
      o.read.bFlag = 1;
      RedrawWithErase(window, index, o.rect, data, [&] { DrawMulti(window, index, o); });
      break;
    case OE_DRAW_PLC_WORD_WRITEBACK:
      MultiWriteBack(o);
      break;
    case OE_REDRAW:
      if (MultiValid(o)) DrawMulti(window, index, o);
      break;
    case OE_PRINT_OBJECT_TEXT:
      ClipPrintWindow(o.rect);
      // A print needs a value that has a state; DrawMulti alone would still put the overlays on
      // the page.
      if (MultiValid(o) && InRange(o)) DrawMulti(kPrintWindow, index, o, PrintContentParts(data, kPartAll));
      break;
    case kEventLinkReset:
      o.sPendingTouches = 0;
      if (MultiWriteState(o) != kWriteNotReady) MultiStatusHandler(window, index, object, OE_DRAW_PLC_WORD_WRITEBACK, 0);
      break;
    case kEventDataReady:
      if (!MultiValid(o) && data) *reinterpret_cast<INT*>(data) = 0;
      break;
    default:
      break;
  }
  return 1;
}

namespace {

void OpenToggle(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  ToggleSwitchRecord& o = Toggle(object);
  // No bit has this value and DrawStatePicture skips negative states, so no picture shows before
  // the first read.
  o.sReadBit = -1;
  o.sWriteBack = -1;
  PrepareWriteRequest(o.writeRequest, window, index, o.write, false, true);
}

void OpenMulti(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  MultiStatusRecord& o = Multi(object);
  o.sReadValue = -1;
  o.sWriteBack = -1;
  PrepareWriteRequest(o.writeRequest, window, index, o.write, true, true);
}

BOOL ToggleFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  ToggleSwitchRecord& o = Toggle(object);
  if (second) SetArrivalFields(fields, o.write.bQualifier, &o.bWriteArrived, &o.bWriteCache, 1, &o.writeRequest);
  else SetArrivalFields(fields, o.read.bQualifier, &o.bReadArrived, &o.bReadCache, 1);
  return TRUE;
}

BOOL MultiFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  MultiStatusRecord& o = Multi(object);
  if (second)
    SetArrivalFields(fields, o.write.bQualifier, &o.bWriteArrived, &o.sWriteBack, sizeof o.sWriteBack,
                     &o.writeRequest);
  else
    SetArrivalFields(fields, o.read.bQualifier, &o.read.bFlag, &o.sReadValue, sizeof o.sReadValue);
  return TRUE;
}

void ToggleLink(ObjectRecord* object, INT second, PlcRequest* range, PollAddressNode* node) {
  // Only the write address has a request to link; for the read address there is nothing to keep.
  if (second) LinkReadRange(Toggle(object).writeRequest, range, node);
}

void MultiLink(ObjectRecord* object, INT second, PlcRequest* range, PollAddressNode* node) {
  if (second) LinkReadRange(Multi(object).writeRequest, range, node);
}

}  // namespace

// Registers both types in the tables. Each record size has to belong to the struct that Toggle or
// Multi casts the object to.
void InstallSwitches() {
  ObjectHandlerTable[kTypeToggle] = ToggleSwitchHandler;
  ObjectHandlerTable[kTypeMultiStatus] = MultiStatusHandler;
  ObjectOpenInitTable[kTypeToggle] = OpenToggle;
  ObjectOpenInitTable[kTypeMultiStatus] = OpenMulti;
  ObjectArrivalFieldsTable[kTypeToggle] = ToggleFields;
  ObjectArrivalFieldsTable[kTypeMultiStatus] = MultiFields;
  ObjectPollLinkTable[kTypeToggle] = ToggleLink;
  ObjectPollLinkTable[kTypeMultiStatus] = MultiLink;
  ObjectRecordSizeTable[kTypeToggle] = INT(sizeof(ToggleSwitchRecord));
  ObjectRecordSizeTable[kTypeMultiStatus] = INT(sizeof(MultiStatusRecord));
}
