/*
 * Shows a PLC bit or word as one of an object's state pictures, with optional blinking for the
 * bit. The Fields functions give the data arrival its storage; the draw events turn the stored
 * value into a shown state, which redraws, page changes and prints reuse. A blinking bit lamp
 * keeps itself going: BitArrived starts a one-shot timer, and its OE_TIMER event reaches
 * BlinkTick, which starts the next one until the bit falls.
 */
#include "emulator/objects/lamps.h"

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"

namespace {

constexpr INT kTypeBitLamp = 6;
constexpr INT kTypeWordLamp = 7;

// ---- Bit lamp ---------------------------------------------------------------

BitLampRecord& BitLampOf(ObjectRecord* object) { return *reinterpret_cast<BitLampRecord*>(object); }

void DrawBitLamp(INT window, INT index, BitLampRecord& lamp, INT state, BYTE parts) {
  DrawStatePicture(window, lamp.rect, lamp.ids, state, parts);
  ObjectOverlay(kOverlayBit, 0, window, index, &lamp.head, &lamp.address, lamp.rect);
}

void RedrawBitLamp(INT window, INT index, BitLampRecord& lamp, LPARAM data) {
  RedrawWithErase(window, index, lamp.rect, data, [&] { DrawBitLamp(window, index, lamp, lamp.nShownState, kPartAll); });
}

// The period in 100 ms steps. Zero becomes 1 because the callers divide by it.
INT BlinkPeriod(const BitLampRecord& lamp) { return lamp.bByte15 ? lamp.bByte15 : 1; }

// Every blink delay ends on a multiple of the period on the shared 100 ms
// counter, so lamps of one period blink in step. A timer started while the
// kernel thread still owes 100 ms ticks counts from the time now, not from
// the counter's value: the delay is reckoned from the counter as it will
// stand once those ticks have run.
void StartBlinkTimer(INT window, INT index, const BitLampRecord& lamp) {
  const INT p = BlinkPeriod(lamp);
  DWORD ms = 0, hundreds = 0;
  KernelOwedTicks(&ms, &hundreds);
  // The delay lies between 1 and p, never 0. With p 5, counter 1003 and no owed ticks it is 5 - 3
  // = 2, ending at 1005; with 2 owed ticks it is 5 - 0 = 5, ending at 1010.
  TimerStartSecond(window, index, kTimerOneShotConnected, p - INT((Get100msCounter() + hundreds) % DWORD(p)), 0);
}

// The picture of the lit half: mode 1 blinks the state 0 picture, mode 2 the state 1 picture.
INT LitState(const BitLampRecord& lamp) { return lamp.bMode == 1 ? 0 : 1; }

void BitArrived(INT window, INT index, BitLampRecord& lamp, LPARAM data) {
  // The arrival writes to bCacheBit; sBitValue is the lamp's own copy, taken over here.
  lamp.sBitValue = lamp.bCacheBit;
  switch (lamp.bMode) {
    case 0:
      lamp.nShownState = lamp.sBitValue;
      break;
    case 1:
    case 2:
      if (lamp.sBitValue == 0) {
        lamp.nShownState = 0;
        lamp.bBlinking = 0;   // a running timer is left to expire
      } else {
        StartBlinkTimer(window, index, lamp);
        lamp.bBlinking = 1;
        // The lamp lights at once, whatever the shared counter says, and falls into step at the
        // next tick. With p 5 and a bit arriving at 1007, the timer ends at 1010, where 1010 / 5 =
        // 202 is even and stays lit; at 1015 the phase is 1.
        lamp.sPhase = 0;
        lamp.nShownState = LitState(lamp);
      }
      break;
    default:
      break;
  }
  lamp.bDrawn = 1;
  RedrawBitLamp(window, index, lamp, data);
}

void BlinkTick(INT window, INT index, BitLampRecord& lamp, LPARAM data) {
  // Catches the timer still running after the bit fell: it neither draws nor starts another, which
  // ends the chain.
  if (!lamp.bBlinking) return;
  StartBlinkTimer(window, index, lamp);
  const INT p = BlinkPeriod(lamp);
  // Computed from the shared counter instead of toggled, so a late tick cannot leave the lamp out
  // of phase with others of the same period.
  lamp.sPhase = SHORT((Get100msCounter() / DWORD(p)) % 2);
  // State -1 stands for the dark half.
  lamp.nShownState = lamp.sPhase == 0 ? LitState(lamp) : -1;
  RedrawBitLamp(window, index, lamp, data);
}

}  // namespace

// Returns 1 for every event, handled or not, and for a null object. bDrawn, set by the first
// arrival, keeps redraws, page changes and prints from showing a state before there is one.
INT BitLampHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  BitLampRecord& lamp = BitLampOf(object);
  switch (event) {
    case OE_DRAW_PLC_BIT:
      BitArrived(window, index, lamp, data);
      break;
    case OE_REDRAW:
      if (lamp.bDrawn) DrawBitLamp(window, index, lamp, lamp.nShownState, kPartAll);
      break;
    case OE_TIMER:
      BlinkTick(window, index, lamp, data);
      break;
    case OE_WINDOW_LOAD:
      lamp.sPhase = 0;
      lamp.nShownState = 0;
      // Keeps a period of 0 out of the record from here on.
      if (lamp.bByte15 == 0) lamp.bByte15 = 1;
      break;
    case OE_PAGE_CHANGE:
      if (!lamp.bDrawn) break;
      ClipToObject(window, lamp.rect);
      DrawBitLamp(window, index, lamp, lamp.nShownState, kPartAll);
      break;
    case OE_PRINT_OBJECT_TEXT: {
      ClipPrintWindow(lamp.rect);
      if (!lamp.bDrawn) break;
      // Code 2 shows the PLC bit, not the blink phase.
      const INT state = data == 2 ? lamp.sBitValue : lamp.nShownState;
      DrawBitLamp(kPrintWindow, index, lamp, state, PrintContentParts(data));
      break;
    }
    case kEventLinkReset:
      // The next arrival counts as a change and starts the blinking again.
      if (lamp.bMode == 1 || lamp.bMode == 2) {
        lamp.sBitValue = -1;
        lamp.bArrived = 0;
      }
      break;
    case kEventDataReady:
      if (!lamp.bDrawn && data) *reinterpret_cast<INT*>(data) = 0;
      break;
    default:
      break;
  }
  return 1;
}

// ---- Word lamp --------------------------------------------------------------

namespace {

WordLampRecord& WordLampOf(ObjectRecord* object) { return *reinterpret_cast<WordLampRecord*>(object); }

void DrawWordLamp(INT window, INT index, WordLampRecord& lamp, BYTE parts) {
  const INT state = lamp.sShownState;
  // Here bByte15 is the number of states, not a blink period as in the bit lamp. With 4 states,
  // values 0 to 3 draw a picture, while 4 or -1 leave just the address overlay.
  if (state >= 0 && state < static_cast<signed char>(lamp.bByte15))
    DrawStatePicture(window, lamp.rect, lamp.ids, state, parts);
  ObjectOverlay(kOverlayWord, 0, window, index, &lamp.head, &lamp.address, lamp.rect);
}

}  // namespace

INT WordLampHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  WordLampRecord& lamp = WordLampOf(object);
  // This handler never sets the flag itself; WordLampFields passes its address to the data
  // arrival.
  const bool valid = lamp.address.bFlag != 0;
  switch (event) {
    case OE_DRAW_PLC_WORD:
      // Later drawings use this copy, so a newer sPlcValue shows no sooner than the next
      // OE_DRAW_PLC_WORD.
      lamp.sShownState = lamp.sPlcValue;
      RedrawWithErase(window, index, lamp.rect, data, [&] { DrawWordLamp(window, index, lamp, kPartAll); });
      break;
    case OE_REDRAW:
      if (valid) DrawWordLamp(window, index, lamp, kPartAll);
      break;
    case OE_PAGE_CHANGE:
      if (!valid) break;
      ClipToObject(window, lamp.rect);
      DrawWordLamp(window, index, lamp, kPartAll);
      break;
    case OE_PRINT_OBJECT_TEXT:
      ClipPrintWindow(lamp.rect);
      if (valid) DrawWordLamp(kPrintWindow, index, lamp, PrintContentParts(data));
      break;
    case kEventDataReady:
      if (!valid && data) *reinterpret_cast<INT*>(data) = 0;
      break;
    default:
      break;
  }
  return 1;
}

namespace {

// -1 is neither bit value, so it cannot be taken for a received 0 or 1.
void OpenBitLamp(INT, INT, ObjectRecord* object, const BYTE*, INT) { BitLampOf(object).sBitValue = -1; }
void OpenWordLamp(INT, INT, ObjectRecord* object, const BYTE*, INT) { WordLampOf(object).sPlcValue = -1; }

// The arrival flag here is bArrived, apart from bDrawn, so a link reset can clear it without
// making the lamp forget its picture.
BOOL BitLampFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  BitLampRecord& lamp = BitLampOf(object);
  SetArrivalFields(fields, lamp.address.bQualifier, &lamp.bArrived, &lamp.bCacheBit, 1);
  return TRUE;
}

BOOL WordLampFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  WordLampRecord& lamp = WordLampOf(object);
  SetArrivalFields(fields, lamp.address.bQualifier, &lamp.address.bFlag, &lamp.sPlcValue, sizeof lamp.sPlcValue);
  return TRUE;
}

}  // namespace

void InstallLamps() {
  ObjectHandlerTable[kTypeBitLamp] = BitLampHandler;
  ObjectHandlerTable[kTypeWordLamp] = WordLampHandler;
  ObjectOpenInitTable[kTypeBitLamp] = OpenBitLamp;
  ObjectOpenInitTable[kTypeWordLamp] = OpenWordLamp;
  ObjectArrivalFieldsTable[kTypeBitLamp] = BitLampFields;
  ObjectArrivalFieldsTable[kTypeWordLamp] = WordLampFields;
  ObjectRecordSizeTable[kTypeBitLamp] = INT(sizeof(BitLampRecord));
  ObjectRecordSizeTable[kTypeWordLamp] = INT(sizeof(WordLampRecord));
}
