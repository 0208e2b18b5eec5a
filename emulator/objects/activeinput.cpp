/*
 * Moves a single entry focus between numeric and ASCII inputs and mirrors it into reserved local
 * memory. Activation first releases the previous holder, then marks the object, publishes limits
 * and placement bits and starts the blink timer. Each blink flips the shared phase and passes it
 * to the handler for the object's type. The window number in the shared state decides whether
 * anything is active, so it is set only after the object has been prepared and cleared only after
 * the cursor has been switched off.
 */
#include "emulator/objects/activeinput.h"

#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/asciiobjects.h"
#include "emulator/objects/inputobjects.h"
#include "emulator/objects/numericinput.h"
#include "emulator/objects/objecttables.h"

ActiveInputState g_stActiveInput;

namespace {

constexpr INT kHighLimitDword = 9002;
constexpr INT kLowLimitDword = 9004;
constexpr INT kLeftBits[] = {9060, 9061};
constexpr INT kLeftUpper = 9062;
constexpr INT kLeftLower = 9063;
constexpr INT kRightBits[] = {9064, 9065};
constexpr INT kRightUpper = 9066;
constexpr INT kRightLower = 9067;
constexpr INT kUpperHalf = 9080;
constexpr INT kLowerHalf = 9081;
// Cleared in this order when the focus goes.
constexpr INT kPlacementBits[] = {9060, 9061, 9062, 9063, 9064, 9065, 9067, 9066, 9068, 9069, 9080, 9081};
constexpr INT kAnyActiveBits[] = {9068, 9069};
// The blink timer: 5 ticks of 100 ms.
constexpr INT kBlinkTicks = 5;

bool IsNumericType(INT type) { return type == kTypeNumericInput || type == kTypeNumericInputExtend; }
bool IsAsciiType(INT type) { return type == kTypeAsciiInput || type == kTypeAsciiInputExtend; }

void ClearLimits() {
  LocalWriteDword(kHighLimitDword, 0);
  LocalWriteDword(kLowLimitDword, 0);
}

// Compares the centre of the object with the middle of the window; a centre exactly on the middle
// counts as left and upper. With half sizes 400 and 240, an object spanning 500 to 599 and 300 to
// 339 has its centre at (549, 319), so 9064, 9065, 9067 and 9081 are set.
void SetPlacementBits(INT window, ObjectRecord* object) {
  KernelRect r{};
  ObjectBoundingRect(object, &r);
  const INT cx = (r.nLeft + r.nRight) / 2;
  const INT cy = (r.nTop + r.nBottom) / 2;
  const INT hw = GetWindowHalfWidth(window);
  const INT hh = GetWindowHalfHeight(window);
  const bool lower = cy > hh;
  if (cx > hw) {
    LocalSetBit(lower ? kRightLower : kRightUpper, 1);
    for (INT bit : kRightBits) LocalSetBit(bit, 1);
    for (INT bit : {9060, 9061, 9062, 9063}) LocalSetBit(bit, 0);
  } else {
    LocalSetBit(lower ? kLeftLower : kLeftUpper, 1);
    for (INT bit : kLeftBits) LocalSetBit(bit, 1);
    for (INT bit : {9064, 9065, 9067, 9066}) LocalSetBit(bit, 0);
  }
  LocalSetBit(kLowerHalf, lower ? 1 : 0);
  LocalSetBit(kUpperHalf, lower ? 0 : 1);
  for (INT bit : kAnyActiveBits) LocalSetBit(bit, 1);
}

// The caller passes the pair of types it accepts, which lets plain and extended inputs share one
// path. The old input loses the focus before the new object is looked up, so an index without an
// object leaves no input active.
BYTE Activate(INT window, INT index, INT numericType, INT asciiType) {
  ActiveInputState& a = g_stActiveInput;
  if (a.nWindow != 0) {
    if (a.nWindow == window && a.nIndex == index) return 0;
    DeactivateInput(a.nWindow, a.nIndex);
  }
  ObjectRecord* object = GetWindowObject(window, index);
  if (!object) return 0;
  const INT type = GetObjectRecordType(object);
  if (type == numericType) {
    NumericInputFields& f = *NumericInputOf(object);
    f.bEntryActive = 1;
    LocalWriteDword(kHighLimitDword, DWORD(f.format.nInputHigh));
    LocalWriteDword(kLowLimitDword, DWORD(f.format.nInputLow));
  } else if (type == asciiType) {
    AsciiInputOf(object)->bEntryActive = 1;
  }
  SetPlacementBits(window, object);
  a.nWindow = window;
  a.nIndex = index;
  TimerStartSecond(window, index, kTimerPeriodic, kBlinkTicks, 0);
  // Starting from phase 0, the first blink turns the phase to 1 and shows the cursor at once,
  // without waiting 500 ms for the timer.
  a.bBlinkPhase = 0;
  ActiveInputBlink();
  return 1;
}

}  // namespace

void InputFocusInit() { g_stActiveInput = ActiveInputState{}; }

BYTE ActivateInput(INT window, INT index) { return Activate(window, index, kTypeNumericInput, kTypeAsciiInput); }

BYTE ActivateInputExtend(INT window, INT index) {
  return Activate(window, index, kTypeNumericInputExtend, kTypeAsciiInputExtend);
}

// Returns the handler's answer, or 0 when nothing is active, the window is not open or the object
// is missing.
BYTE ActiveInputBlink() {
  ActiveInputState& a = g_stActiveInput;
  if (a.nWindow == 0) return 0;
  a.bBlinkPhase = a.bBlinkPhase ? 0 : 1;
  ObjectRecord* object = GetWindowObject(a.nWindow, a.nIndex);
  if (!IsWindowOpen(a.nWindow) || !object) return 0;
  const LPARAM phase = a.bBlinkPhase;
  switch (GetObjectRecordType(object)) {
    case kTypeNumericInput: return BYTE(NumericInputHandler(a.nWindow, a.nIndex, object, OE_NUMERIC_TIMER, phase));
    case kTypeNumericInputExtend:
      return BYTE(NumericInputExtendHandler(a.nWindow, a.nIndex, object, OE_NUMERIC_TIMER, phase));
    case kTypeAsciiInput: return BYTE(AsciiInputHandler(a.nWindow, a.nIndex, object, OE_NUMERIC_TIMER, phase));
    case kTypeAsciiInputExtend:
      return BYTE(AsciiInputExtendHandler(a.nWindow, a.nIndex, object, OE_NUMERIC_TIMER, phase));
    default: return 0;
  }
}

BYTE DeactivateInput(INT window, INT index) {
  ActiveInputState& a = g_stActiveInput;
  if (window == 0 || a.nWindow != window || a.nIndex != index) return 0;
  // Has to happen while the focus is still held: once nWindow is 0, ActiveInputBlink returns early
  // and a shown cursor would stay on the screen.
  if (a.bBlinkPhase == 1) ActiveInputBlink();
  ObjectRecord* object = GetWindowObject(window, index);
  const INT type = GetObjectRecordType(object);
  if (IsNumericType(type)) {
    NumericInputOf(object)->bEntryActive = 0;
    ClearLimits();
  } else if (IsAsciiType(type)) {
    AsciiInputOf(object)->bEntryActive = 0;
  }
  for (INT bit : kPlacementBits) LocalSetBit(bit, 0);
  // Both messages are posted, so they are queued here while the state below is still being
  // cleared.
  PostPriorityMessage({window, index, OE_DRAW_PLC_WORD, 0});
  PostPriorityMessage({window, index, OE_CURSOR_DEACTIVE, 0});
  a.nWindow = 0;
  TimerStopSecond(window, index, 0);
  return 1;
}

// Unlike DeactivateInput it posts nothing and leaves the cursor alone, since the window's picture
// is going anyway. It stops the timers of the whole window, not just the blink timer.
BYTE ReleaseActiveInputOfWindow(INT window) {
  ActiveInputState& a = g_stActiveInput;
  if (a.nWindow == 0 || window != a.nWindow) return 0;
  ObjectRecord* object = GetWindowObject(a.nWindow, a.nIndex);
  const INT type = GetObjectRecordType(object);
  if (IsNumericType(type)) ClearLimits();
  else if (IsAsciiType(type)) AsciiInputOf(object)->bEntryActive = 0;
  TimerStopWindowSeconds(window);
  TimerStopWindowMs(window);
  a.nWindow = 0;
  return 1;
}
