/*
 * Turns touches, timer ticks and window, panel or link events into PLC writes for object types 8
 * and 9. InstallSetObjects enters the functions in the kernel's tables by type; the open functions
 * build each record's write request, and the handlers then dispatch events on that record. A touch
 * write moves the write state from ready to in flight, and the write-back event makes it ready
 * again and sends what was queued meanwhile. Periodic, window-open and event modes write without
 * marking the state. What has to last between events lives in the object's record.
 */
#include "emulator/objects/setobjects.h"

#include <climits>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"

namespace {

constexpr INT kTypeSetBit = 8;
constexpr INT kTypeSetWord = 9;
// Stands in wCurrent until the first read arrives. It is neither 0 nor 1, and Inverse turns it
// into 0.
constexpr WORD kUnknownBit = 0xFFFF;

// ---- Set bit ----------------------------------------------------------------

SetBitRecord& SetBitOf(ObjectRecord* object) { return *reinterpret_cast<SetBitRecord*>(object); }

bool OnStationBit(const SetBitRecord& o) { return IsStationEnableBit(o.address); }
bool StationOff(const SetBitRecord& o) { return StationRefusesWrite(o.write.stRequest); }

// The write step; a 1 written to a switched-off station's enable bit asks for
// the station to be switched on again.
void WriteSetBit(SetBitRecord& o, INT value) {
  WriteBit(o.write, value);
  ReenableStationOnWrite(o.address, value);
}

INT Inverse(WORD bit) { return bit == 0 ? 1 : 0; }

// The value a touch writes in modes 0 to 3, from `bit`.
INT TouchValue(const SetBitRecord& o, WORD bit) {
  // Mode 3 is a momentary button: the press writes 1 here and SetBitTouchUp writes the 0.
  switch (o.bMode) {
    case 0: return 1;
    case 1: return 0;
    case 2: return Inverse(bit);
    default: return 1;
  }
}

INT SetBitTouchDown(INT window, INT index, SetBitRecord& o, INT event, LPARAM data) {
  const bool stationBit = OnStationBit(o);
  // A switched-off station refuses the touch before the button is drawn pressed. Its own enable
  // bit passes this test and the next, because writing 1 to that bit is how the station is asked
  // for again.
  if (StationOff(o) && !stationBit) {
    TouchFeedback(event, false);
    return 0;
  }
  Press(window, index, o, kOverlayBit, 1, data);
  // Modes above 3 write on timers or events, so a touch on them shows the press but sends nothing.
  if (o.bMode > 3) return 0;
  if ((LinkRefusesWrites() || o.bWriteState == kWriteNotReady) && !stationBit) {
    TouchFeedback(event, false);
    return 0;
  }
  TouchFeedback(event, true);
  if (o.bWriteState == kWriteReady) {
    // A momentary touch spans two writes. The pending write opened here is closed in
    // SetBitWriteBack, once the 0 of the release has come back.
    if (o.bMode == 3) WritePendingBegin(window);
    WriteSetBit(o, TouchValue(o, o.wCurrent));
    o.bWriteState = kWriteInFlight;
  } else if (o.bWriteState == kWriteInFlight) {
    ++o.nQueuedTouches;
  }
  return 1;
}

INT SetBitTouchUp(INT window, INT index, SetBitRecord& o, LPARAM data) {
  if (StationOff(o) && !OnStationBit(o)) return 0;
  Press(window, index, o, kOverlayBit, 0, data);
  if (o.bMode != 3 || LinkRefusesWrites() || o.bWriteState == kWriteNotReady) return 0;
  if (o.bWriteState == kWriteReady) {
    WriteSetBit(o, 0);
    o.bWriteState = kWriteInFlight;
    // Notes that a 0 is on its way, so that its write-back, and not the one of the press, ends the
    // pending write.
    ++o.cReleaseCount;
    return 1;
  }
  // The release joins the same count as waiting presses, so SetBitWriteBack sends it after the
  // press and the order 1, then 0, is kept.
  ++o.nQueuedTouches;
  return 1;
}

void SetBitWriteBack(INT window, SetBitRecord& o) {
  // Must come before the queue is looked at, because a replayed touch sets the state to in flight
  // again. The first read also comes through here, which is how a record leaves the not-ready
  // state.
  o.bWriteState = kWriteReady;
  // The replay below starts from wCurrent, so it is refreshed first. With two mode 2 touches
  // waiting and the bit read as 1, the first sends 0; once 0 is read back, the second sends 1.
  if (o.bArrived) o.wCurrent = o.bCacheBit;
  if (o.nQueuedTouches > 0) {
    INT value = TouchValue(o, o.wCurrent);
    if (o.bMode == 3) {
      // The count mixes presses and releases, so the value is the opposite of what was last read.
      // Press, then release while the 1 is in flight: the write-back reads 1, one touch waits, 0
      // is sent and cReleaseCount becomes 1; the next write-back finds an empty queue and ends the
      // pending write.
      value = o.wCurrent == 0 ? 1 : 0;
      if (value == 0 && o.nQueuedTouches == 1) ++o.cReleaseCount;
    }
    WriteSetBit(o, value);
    o.bWriteState = kWriteInFlight;
    --o.nQueuedTouches;
    return;
  }
  if (o.bMode == 3 && o.cReleaseCount > 0) {
    --o.cReleaseCount;
    WritePendingEnd(window);
  } else if (o.bMode == 4 || o.bMode == 5) {
    // bOpenWrite runs 2, 1, 0: at 2 the first read has just arrived and the write goes out, at 1
    // that write has come back and the window's pending count drops. A write sent straight from
    // SetBitWindowInit starts at 1.
    if (o.bOpenWrite == 2) {
      WriteSetBit(o, o.bMode == 4 ? 1 : 0);
      o.bOpenWrite = 1;
      Link().PlcReplyDistribute(0);
    } else if (o.bOpenWrite == 1) {
      o.bOpenWrite = 0;
      WindowWritePendingDown(window);
    }
  }
}

void SetBitWindowInit(INT window, SetBitRecord& o) {
  if (o.bMode == 3) o.cReleaseCount = 0;
  // A nonzero bOpenWrite means an open write is still under way; a second init must not raise the
  // window's pending count again, since only one write-back lowers it.
  if ((o.bMode != 4 && o.bMode != 5) || o.bOpenWrite != 0) return;
  WindowWritePendingUp(window);
  if (Link().GetBitWriteMode() == 0) {
    WriteSetBit(o, o.bMode == 4 ? 1 : 0);
    o.bOpenWrite = 1;
    Link().PlcReplyDistribute(1);
  } else {
    // The link writes bits only once it has read the word: wait for the first read.
    o.bOpenWrite = 2;
  }
}

void SetBitTimer(INT window, INT index, SetBitRecord& o, INT event) {
  // cWaitCount is the number of retry events still posted. Taking off the one just received lets
  // the code below post another if the write is still not ready.
  if (event == OE_WRITE_PENDING && o.cWaitCount > 0) --o.cWaitCount;
  if (o.bWriteState == kWriteReady) {
    // Mode 6 flips the bit at each tick that finds the state ready. A tick that does not is
    // retried through OE_WRITE_PENDING, with at most one retry posted at a time.
    if (o.bMode == 6) {
      WriteSetBit(o, Inverse(o.wCurrent));
      Link().PlcReplyDistribute(0);
    }
    return;
  }
  if (o.cWaitCount == 0) {
    PostObjectEvent(window, index, OE_WRITE_PENDING, 0);
    ++o.cWaitCount;
  }
}

// The mode that writes 1 at an event; the next mode writes 0.
BYTE SetBitEventMode(INT event) {
  switch (event) {
    case OE_WINDOW_CLOSE: return 7;
    case kEventWindowRestored: return 9;
    case kEventWindowMinimized: return 11;
    case kEventBacklightOff: return 13;
    case kEventEnterSuccess: return 15;
    case kEventBacklightOn: return 17;
    default: return 0;
  }
}

}  // namespace

INT SetBitHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 0;
  SetBitRecord& o = SetBitOf(object);
  if (IsTouchDownEvent(event)) return SetBitTouchDown(window, index, o, event, data);
  // DrawEvent consumes OE_WINDOW_LOAD, so the mode 6 timer has to be started in this branch; the
  // switch below does not see that event.
  if (DrawEvent(window, index, o, kOverlayBit, event, data)) {
    if (event == OE_WINDOW_LOAD && o.bMode == 6) TimerStartSecond(window, index, kTimerPeriodic, o.bByte15, 0);
    return 1;
  }
  switch (event) {
    case OE_TOUCH_UP:
      return SetBitTouchUp(window, index, o, data);
    case OE_DRAW_PLC_BIT:
    case OE_DRAW_PLC_BIT_WRITEBACK:
      SetBitWriteBack(window, o);
      return 1;
    case OE_WINDOW_INIT:
      SetBitWindowInit(window, o);
      return 1;
    case OE_TIMER:
    case OE_WRITE_PENDING:
      SetBitTimer(window, index, o, event);
      return 1;
    case kEventLinkReset:
      o.nQueuedTouches = 0;
      // Runs the write-back by hand so that a state left in flight returns to ready. The queue is
      // emptied first, or old touches would be replayed. A record that has not read its address
      // stays not ready.
      if (o.bWriteState != kWriteNotReady) SetBitHandler(window, index, object, OE_DRAW_PLC_BIT_WRITEBACK, 0);
      return 1;
    default:
      break;
  }
  const BYTE on = SetBitEventMode(event);
  // Event modes come in pairs. For OE_WINDOW_CLOSE `on` is 7: mode 7 writes 1, mode 8 writes 0,
  // and any other mode ignores the event.
  if (on == 0 || (o.bMode != on && o.bMode != on + 1)) return 0;
  WriteSetBit(o, o.bMode == on ? 1 : 0);
  Link().PlcReplyDistribute(0);
  return 1;
}

// ---- Set word ---------------------------------------------------------------

SHORT StepUp(SHORT v, SHORT step) {
  // Summed as INT so that the overflow can be seen: 32760 + 10 = 32770 is above 32767, so 32760
  // comes back unchanged.
  const INT sum = INT(v) + step;
  return sum > SHRT_MAX || sum < SHRT_MIN ? v : SHORT(sum);
}

SHORT StepDown(SHORT v, SHORT step) {
  // A negative step can overflow upwards: 0 - (-32768) = 32768 does not fit, so 0 is returned.
  const INT difference = INT(v) - step;
  return difference > SHRT_MAX || difference < SHRT_MIN ? v : SHORT(difference);
}

namespace {

SetWordRecord& SetWordOf(ObjectRecord* object) { return *reinterpret_cast<SetWordRecord*>(object); }

// The set word keeps its write state in the flag byte of its address, where the set bit has a
// field of its own.
BYTE& WordWriteState(SetWordRecord& o) { return o.address.bFlag; }

void WriteSetWord(SetWordRecord& o, INT value) { WriteWord(o.write, o.address.bQualifier, value); }

void StartJogTimer(INT window, INT index, const SetWordRecord& o, BYTE ticks, LPARAM data) {
  // `data` comes back with the tick and is compared with cTouchSequence there, so it has to be the
  // number of the touch that started the timer.
  TimerStartSecond(window, index, kTimerOneShotConnected, ticks, data);
}

// Touch modes 0 to 4 from the current value; true when a value was written.
bool SetWordTouchWrite(INT window, INT index, SetWordRecord& o) {
  const SHORT v = o.sCurrent, c = o.sConstant, l = o.sLimit;
  INT value = 0;
  switch (o.bMode) {
    case 0:
      value = c;
      break;
    case 1:
      value = StepUp(v, c);
      // A step past the limit is refused, not cut down to it: from 98 with step 5 and limit 100,
      // 103 is over and nothing is written. Mode 2 and mode 4 treat sLimit as the lower bound in
      // the same way.
      if (value > l) return false;
      break;
    case 2:
      value = StepDown(v, c);
      if (value < l) return false;
      break;
    case 3:
      value = StepUp(v, c);
      StartJogTimer(window, index, o, o.bJogDelay, o.cTouchSequence);
      if (value > l) return false;
      break;
    case 4:
      value = StepDown(v, c);
      if (value < l) return false;
      StartJogTimer(window, index, o, o.bJogDelay, o.cTouchSequence);
      break;
    default:
      return false;
  }
  WriteSetWord(o, value);
  WordWriteState(o) = kWriteInFlight;
  return true;
}

INT SetWordTouchDown(INT window, INT index, SetWordRecord& o, INT event, LPARAM data) {
  Press(window, index, o, kOverlayWord, 1, data);
  if (o.bMode > 4) return 0;
  if (LinkRefusesWrites() || WordWriteState(o) == kWriteNotReady) {
    TouchFeedback(event, false);
    return 0;
  }
  TouchFeedback(event, true);
  // Each accepted touch gets a new number before the write, because SetWordTouchWrite hands that
  // number to the JOG timer it starts.
  ++o.cTouchSequence;
  if (WordWriteState(o) == kWriteInFlight) {
    ++o.sQueuedTouches;
    return 1;
  }
  SetWordTouchWrite(window, index, o);
  return 1;
}

INT SetWordTouchUp(INT window, INT index, SetWordRecord& o, LPARAM data) {
  Press(window, index, o, kOverlayWord, 0, data);
  if (o.bMode != 3 && o.bMode != 4) return 0;
  // The timer is stopped under the number it was started with, and only then does the number move
  // on. A tick of touch 4 that was already posted then meets 5 in SetWordTimer and is dropped.
  TimerStopSecond(window, index, o.cTouchSequence);
  ++o.cTouchSequence;
  return 1;
}

void SetWordWriteBack(INT window, INT index, SetWordRecord& o) {
  // Set before the replay, which marks the state in flight again when it writes. No value is
  // copied here, since the arrival stores straight into sCurrent (see SetWordFields).
  WordWriteState(o) = kWriteReady;
  if (o.sQueuedTouches > 0) {
    SetWordTouchWrite(window, index, o);
    --o.sQueuedTouches;
  } else if (o.bMode == 5 && o.bOpenWrite) {
    o.bOpenWrite = 0;
    WindowWritePendingDown(window);
  }
}

// The periodic modes' next value from v.
INT PeriodicValue(SetWordRecord& o) {
  const SHORT v = o.sCurrent, c = o.sConstant, l = o.sLimit;
  switch (o.bMode) {
    case 6: {
      // Mode 6 counts up and restarts at 0: step 3 and limit 10 give 0, 3, 6, 9, 0.
      const SHORT s = StepUp(v, c);
      return s > l ? 0 : s;
    }
    case 7: {
      // Mode 7 counts down and restarts at the limit: step 3 and limit 10 give 10, 7, 4, 1, 10.
      const SHORT d = StepDown(v, c);
      return d < 0 ? l : d;
    }
    case 9:
      // Mode 9 swings between 0 and the limit, and bBounceDown remembers the direction between
      // ticks. With step 3 and limit 10: 0, 3, 6, 9, then 12 is over, so it turns to 7, 4, 1, then
      // -2 is under, so it turns to 3.
      if (!o.bBounceDown) {
        const SHORT s = StepUp(v, c);
        if (s <= l) return s;
        o.bBounceDown = 1;
        return l - c;
      } else {
        const SHORT d = StepDown(v, c);
        if (d >= 0) return d;
        o.bBounceDown = 0;
        return c;
      }
    case 10: {
      // Mode 10 counts by one from sConstant to sLimit, and a value outside that range restarts at
      // sConstant. The sum is an INT, so 32767 + 1 exceeds any limit and wraps.
      const INT up = INT(v) + 1;
      return up < c || up > l ? c : up;
    }
    case 11: {
      // Mode 11 is the reverse: with 2 and 5 as the bounds it gives 5, 4, 3, 2, 5.
      const SHORT down = StepDown(v, 1);
      return down < c || down > l ? l : down;
    }
    default:
      return 0;
  }
}

void SetWordTimer(INT window, INT index, SetWordRecord& o, INT event, LPARAM data) {
  // Cleared before the stale test below. Otherwise a retry left over from an earlier touch would
  // return with the flag still set, and no further retry would be posted.
  if (event == OE_WRITE_PENDING) o.cWaitFlag = 0;
  // Periodic timers are started with data 0, and their modes do not step cTouchSequence, so their
  // ticks match while it is 0.
  if (data != o.cTouchSequence) return;   // a stale JOG timer
  if (WordWriteState(o) != kWriteReady) {
    if (!o.cWaitFlag) {
      PostObjectEvent(window, index, OE_WRITE_PENDING, o.cTouchSequence);
      o.cWaitFlag = 1;
    }
    return;
  }
  switch (o.bMode) {
    case 3:
    case 4: {
      // JOG repeats only while the button is drawn pressed.
      if (o.cDrawn != 1) return;
      // The one-shot timer is armed again before the limit is tested, so a button held at the
      // limit keeps ticking and steps on if the value moves back.
      StartJogTimer(window, index, o, o.bJogSpeed, data);
      const INT value = o.bMode == 3 ? StepUp(o.sCurrent, o.sConstant) : StepDown(o.sCurrent, o.sConstant);
      if (o.bMode == 3 ? value > o.sLimit : value < o.sLimit) return;
      WriteSetWord(o, value);
      WordWriteState(o) = kWriteInFlight;
      return;
    }
    case 6:
    case 7:
      WriteSetWord(o, PeriodicValue(o));
      return;
    case 9:
    case 10:
    case 11:
      WriteSetWord(o, PeriodicValue(o));
      Link().PlcReplyDistribute(0);
      return;
    default:
      return;
  }
}

BYTE SetWordEventMode(INT event) {
  switch (event) {
    case OE_WINDOW_CLOSE: return 8;
    case kEventWindowRestored: return 12;
    case kEventWindowMinimized: return 13;
    case kEventBacklightOff: return 14;
    case kEventEnterSuccess: return 15;
    case kEventEnterFail: return 16;
    default: return 0;
  }
}

}  // namespace

INT SetWordHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 0;
  SetWordRecord& o = SetWordOf(object);
  if (IsTouchDownEvent(event)) return SetWordTouchDown(window, index, o, event, data);
  if (DrawEvent(window, index, o, kOverlayWord, event, data)) {
    const BYTE m = o.bMode;
    if (event == OE_WINDOW_LOAD && (m == 6 || m == 7 || m == 9 || m == 10 || m == 11))
      TimerStartSecond(window, index, kTimerPeriodic, o.bPeriod, 0);
    return 1;
  }
  switch (event) {
    case OE_TOUCH_UP:
      return SetWordTouchUp(window, index, o, data);
    case OE_DRAW_PLC_WORD_WRITEBACK:
      SetWordWriteBack(window, index, o);
      return 1;
    case OE_WINDOW_INIT:
      // As with the set bit, the flag stops a second init from raising the pending count twice.
      // SetWordWriteBack clears it and lowers the count.
      if (o.bMode == 5 && !o.bOpenWrite) {
        o.bOpenWrite = 1;
        WindowWritePendingUp(window);
        WriteSetWord(o, o.sConstant);
        Link().PlcReplyDistribute(1);
      }
      return 1;
    case OE_TIMER:
    case OE_WRITE_PENDING:
      SetWordTimer(window, index, o, event, data);
      return 1;
    case kEventLinkReset:
      o.sQueuedTouches = 0;
      if (WordWriteState(o) != kWriteNotReady) SetWordHandler(window, index, object, OE_DRAW_PLC_WORD_WRITEBACK, 0);
      return 1;
    default:
      break;
  }
  const BYTE mode = SetWordEventMode(event);
  if (mode == 0 || o.bMode != mode) return 0;
  WriteSetWord(o, o.sConstant);
  Link().PlcReplyDistribute(0);
  return 1;
}

namespace {

void OpenSetBit(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  SetBitRecord& o = SetBitOf(object);
  o.wCurrent = kUnknownBit;
  PrepareWriteRequest(o.write, window, index, o.address, false, false);
  if (o.bMode == 4 || o.bMode == 5) o.write.stRequest.nReserved2 = 1;   // marks a window-open write
}

void OpenSetWord(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  SetWordRecord& o = SetWordOf(object);
  o.sCurrent = -1;
  PrepareWriteRequest(o.write, window, index, o.address, true, false);
  if (o.bMode == 5) o.write.stRequest.nReserved2 = 1;
}

BOOL SetBitFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  // Both set objects have a single address, which they read and write, so a question about a
  // second one is answered FALSE.
  if (second) return FALSE;
  SetBitRecord& o = SetBitOf(object);
  // Hands out pointers into the record: the arrival fills bCacheBit and bArrived, and
  // SetBitWriteBack moves the bit to wCurrent.
  SetArrivalFields(fields, o.address.bQualifier, &o.bArrived, &o.bCacheBit, 1, &o.write);
  return TRUE;
}

BOOL SetWordFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  SetWordRecord& o = SetWordOf(object);
  SetArrivalFields(fields, o.address.bQualifier, &o.bArrived, &o.sCurrent, sizeof o.sCurrent, &o.write);
  return TRUE;
}

void SetBitLink(ObjectRecord* object, INT, PlcRequest* range, PollAddressNode* node) {
  LinkReadRange(SetBitOf(object).write, range, node);
}

void SetWordLink(ObjectRecord* object, INT, PlcRequest* range, PollAddressNode* node) {
  LinkReadRange(SetWordOf(object).write, range, node);
}

}  // namespace

// Fills each table for both types. The sizes must be those of the structs that SetBitOf and
// SetWordOf cast to, because the handlers reach past the common ObjectRecord.
void InstallSetObjects() {
  ObjectHandlerTable[kTypeSetBit] = SetBitHandler;
  ObjectHandlerTable[kTypeSetWord] = SetWordHandler;
  ObjectOpenInitTable[kTypeSetBit] = OpenSetBit;
  ObjectOpenInitTable[kTypeSetWord] = OpenSetWord;
  ObjectArrivalFieldsTable[kTypeSetBit] = SetBitFields;
  ObjectArrivalFieldsTable[kTypeSetWord] = SetWordFields;
  ObjectPollLinkTable[kTypeSetBit] = SetBitLink;
  ObjectPollLinkTable[kTypeSetWord] = SetWordLink;
  ObjectRecordSizeTable[kTypeSetBit] = INT(sizeof(SetBitRecord));
  ObjectRecordSizeTable[kTypeSetWord] = INT(sizeof(SetWordRecord));
}
