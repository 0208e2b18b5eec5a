#include "emulator/comm/requestsupervision.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "emulator/comm/commpause.h"
#include "emulator/comm/dataarrival.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelservices.h"

namespace {

constexpr INT kNoResponse = 10000;
constexpr INT kStatusSucceeded = 0;
constexpr INT kStatusFailed = 1;

DWORD Now() { return Host().Clock().TickCount(); }

// The time-out count of the current request begins now: the 100 ms ticks the
// kernel thread still owes for the time before are not its own.
void CountTimeoutFromNow() {
  DWORD ms = 0;
  KernelOwedTicks(&ms, &g_stLinkState.dwUncountedTicks);
}

void LocalDword(INT word, DWORD value) {
  if (g_stKernelServices.pfnLocalWriteDword) g_stKernelServices.pfnLocalWriteDword(word, value);
}

void Log(INT status) {
  if (g_stLinkHooks.pfnCommLogAdd) g_stLinkHooks.pfnCommLogAdd(status, g_stLinkState.stCurrent);
}

void EndTimes() {
  PlcRequest& r = g_stLinkState.stCurrent;
  r.dwEndTick = Now();
  r.dwElapsed = r.dwEndTick - r.dwSendTick;
}

// The current request's station slot (link 1 from kStationCount), or -1.
INT StationSlot() {
  const PlcRequest& r = g_stLinkState.stCurrent;
  if (r.wStation >= kStationCount) return -1;
  return (r.wLink == 1 ? kStationCount : 0) + r.wStation;
}

// Multi-station mode gives up on a station that keeps failing.
void SwitchStationOff() {
  const PlcRequest& r = g_stLinkState.stCurrent;
  const INT link = r.wLink == 1 ? 1 : 0;
  const INT slot = StationSlot();
  if (slot < 0) return;
  g_abStationEnabled[slot] = 0;
  const std::span<WORD> bits = g_stKernelServices.pfnMemoryWords ? g_stKernelServices.pfnMemoryWords(MemoryArea::LocalBits)
                                                                  : std::span<WORD>{};
  const size_t bit = size_t((link ? linklocal::kAuxStationBits : linklocal::kMainStationBits) + r.wStation);
  if (bit / 16 < bits.size()) bits[bit / 16] = WORD(bits[bit / 16] & ~(1u << (bit % 16)));
}

INT ReplyLimit() {
  const LinkState& s = g_stLinkState;
  return s.bAuxCurrent ? GetAuxReplyLimit() : INT(std::int8_t(SystemParameterByte(linkparam::kReplyTimeout)));
}

// A try of the current request went out at link tick `tick`: its answer may
// come. A try gone out longer ago than the longest lateness counted is owed
// nothing more.
void OweAnswer(DWORD tick) {
  LinkState& s = g_stLinkState;
  const DWORD* fresh = std::find_if(s.adwOwedTrySent, s.adwOwedTrySent + s.nOwedTries,
                                    [&](DWORD sent) { return tick - sent <= kOwedAnswerWaitMaxTicks; });
  const INT stale = INT(fresh - s.adwOwedTrySent);
  std::copy(s.adwOwedTrySent + stale, s.adwOwedTrySent + s.nOwedTries, s.adwOwedTrySent);
  s.nOwedTries -= stale;
  s.nOwedEarlier = std::max(s.nOwedEarlier - stale, 0);
  if (s.nOwedTries == kOwedTriesKept) {
    s.nOwedEarlier = std::max(s.nOwedEarlier - 1, 0);
    // The oldest try is forgotten: one answer fewer is waited for.
    std::copy(s.adwOwedTrySent + 1, s.adwOwedTrySent + kOwedTriesKept, s.adwOwedTrySent);
    --s.nOwedTries;
  }
  s.adwOwedTrySent[s.nOwedTries++] = tick;
}

// The oldest try's answer came (a slave answers its tries in turn): the
// link tick that try went out at.
DWORD AnswerCame() {
  LinkState& s = g_stLinkState;
  if (s.nOwedTries == 0) return s.dwLinkTicks;
  const DWORD sent = s.adwOwedTrySent[0];
  std::copy(s.adwOwedTrySent + 1, s.adwOwedTrySent + s.nOwedTries, s.adwOwedTrySent);
  --s.nOwedTries;
  s.nOwedEarlier = std::max(s.nOwedEarlier - 1, 0);
  return sent;
}

// A reply time-out leaves the request's answer, or its resend's, possibly on
// its way: nothing goes out until the line has been quiet for a reply
// time-out, so that a late reply can never be taken for a later request's.
// With `owedTicks` the wait is for the answers still owed after one was taken:
// each may come up to that many ticks after the last byte.
void BeginQuietWait(INT owedTicks = 0, bool afterTimeout = false) {
  LinkState& s = g_stLinkState;
  s.bQuietWait = 1;
  s.bQuietWaitAfterTimeout = afterTimeout;
  s.bQuietWaitHeard = 0;
  s.nQuietTicks = 0;
  s.nQuietWaitTicks = 0;
  s.bQuietWaitBytes = 0;
  s.nOwedAnswerTicks = owedTicks;
  s.nReceivedLength = 0;
}

// One 100 ms tick of the quiet wait. Bytes followed by a reply time-out of
// quiet were an answer of an earlier try: it is dropped and owed no more.
// The wait ends once no byte came for a reply time-out, or, while it waits
// for answers still owed, for as long as the slave has shown itself late;
// a line that never falls quiet holds it kQuietWaitTimeouts time-outs more
// at the most. Then whatever came is thrown away and the link goes on.
void QuietWaitTick() {
  LinkState& s = g_stLinkState;
  const INT limit = std::max(ReplyLimit(), 0);
  ++s.nQuietWaitTicks;
  ++s.nQuietTicks;
  if (s.bQuietWaitBytes && s.nQuietTicks > limit) {
    s.bQuietWaitBytes = 0;
    s.nQuietWaitTicks = 0;
    s.nReceivedLength = 0;
    AnswerCame();
  }
  const INT owed = s.nOwedTries > 0 ? s.nOwedAnswerTicks : 0;
  const bool quiet = !s.bQuietWaitBytes && s.nQuietTicks > std::max(limit, owed);
  if (!quiet && s.nQuietWaitTicks <= kQuietWaitTimeouts * (limit + 1) + owed) return;
  if (s.nOwedTries > 0 && s.nOwedAnswerTicks > 0) {
    // A slave that has shown itself late and was quiet for longer than that
    // in two waits of a kind in a row (for the answers still owed after one
    // was taken: it lost one; after a time-out: it fell silent) answers none
    // of the tries before any more (or every later answer would be counted as
    // the one before's), and its lateness no longer lengthens the wait after
    // a time-out (a silent slave costs what it did).
    INT& silent = s.anSilentOwedWaits[s.bQuietWaitAfterTimeout ? 1 : 0];
    silent = s.bQuietWaitHeard ? 0 : silent + 1;
    if (silent >= kSilentOwedWaits) {
      s.anSilentOwedWaits[0] = s.anSilentOwedWaits[1] = 0;
      s.nOwedTries = s.nOwedEarlier = 0;
      s.dwLatenessShown = 0;
      const INT slot = StationSlot();
      if (slot >= 0) s.abStationLateness[slot] = 0;
    }
  }
  s.bQuietWait = 0;
  s.bQuietWaitAfterTimeout = 0;
  s.nOwedAnswerTicks = 0;
  s.nReceivedLength = 0;
  s.nTimeoutCounter = 0;
  SendHeldRequest();
  // A request given up (re-attach, station switched off) leaves the link to the next one.
  if (s.bState == LINK_IDLE) PlcRequestScheduler(1);
}

}  // namespace

bool SendsHeld() { return g_stLinkState.bQuietWait || CommPauseActive(); }

void SendHeldRequest() {
  LinkState& s = g_stLinkState;
  if (!s.bSendHeld || SendsHeld()) return;
  s.bSendHeld = 0;
  SendCurrentRequest();
}

void AnswerTaken() {
  LinkState& s = g_stLinkState;
  if (s.bQuietWait) {
    // Taken in the wait after its time-out: the resend it held is not needed.
    s.bQuietWait = 0;
    s.bQuietWaitAfterTimeout = 0;
    s.nOwedAnswerTicks = 0;
    s.bSendHeld = 0;
  }
  const INT slot = StationSlot();
  // Ticks from the try to its answer, the part of a tick before the try's
  // send counted whole; a slave that answered in time has shown no lateness.
  const DWORD late = s.dwLinkTicks - AnswerCame() + 1;
  if (!s.bTimedOut && s.nOwedEarlier == 0) {
    // In time, and no earlier request's answer still owed: a slave that
    // answers its tries in turn has none left to answer.
    s.dwLatenessShown = 0;
    s.nOwedTries = 0;
    s.anSilentOwedWaits[0] = s.anSilentOwedWaits[1] = 0;
    if (slot >= 0) s.abStationLateness[slot] = 0;
    return;
  }
  s.dwLatenessShown = std::min(std::max(s.dwLatenessShown, late), kOwedAnswerWaitMaxTicks);
  if (slot >= 0) s.abStationLateness[slot] = BYTE(std::max<DWORD>(s.abStationLateness[slot], s.dwLatenessShown));
  if (s.nOwedTries == 0) return;
  BeginQuietWait(INT(s.dwLatenessShown) + std::max(ReplyLimit(), 0));
}

void NewRequestCurrent() {
  LinkState& s = g_stLinkState;
  s.bTimedOut = 0;
  // The answers the last request still owes are counted on only from a slave
  // that has shown itself late: one that answered in time answers no more.
  if (s.dwLatenessShown == 0) s.nOwedTries = 0;
  s.nOwedEarlier = s.nOwedTries;
}

void StationBytesCame() {
  LinkState& s = g_stLinkState;
  const INT slot = StationSlot();
  if (!s.bTimedOut && slot >= 0) s.abStationFailures[slot] = 0;
}

bool QuietWaitTakes(INT length, bool framesParsed) {
  LinkState& s = g_stLinkState;
  if (length > 0) s.nSilentTimeouts = 0;
  if (!s.bQuietWait) return false;
  if (length > 0) {
    s.nQuietTicks = 0;
    s.bQuietWaitBytes = 1;
    s.bQuietWaitHeard = 1;
  }
  // After a time-out whose request is to go out again, its answer is read:
  // taken when it is this request's, dropped when an earlier one's.
  return !(framesParsed && s.bQuietWaitAfterTimeout && s.bTimeoutStepFree && s.bSendHeld && s.nProtocolStep == 0);
}

bool EarlierAnswerDropped() {
  LinkState& s = g_stLinkState;
  if (s.nOwedEarlier == 0) return false;
  AnswerCame();
  s.nReceivedLength = 0;
  s.bQuietWaitBytes = 0;
  return true;
}

void EndRequestTry() {
  LinkState& s = g_stLinkState;
  s.bRetryPending = 0;
  ++s.dwTrySerial;
}

LPARAM RetryTimerData() { return LPARAM(g_stLinkState.dwTrySerial); }

bool RetryTimerCurrent(LPARAM data) { return g_stLinkState.bRetryPending && data == RetryTimerData(); }

void SendCurrentRequest() {
  // Sent once the quiet wait after a time-out or the communication pause is over.
  if (SendsHeld()) {
    g_stLinkState.bSendHeld = 1;
    return;
  }
  g_stLinkState.bSendHeld = 0;
  g_stLinkState.stCurrent.dwSendTick = Now();
  OweAnswer(g_stLinkState.dwLinkTicks);
  g_stLinkState.bSentCatchingUp = g_stLinkState.bCatchingUp;
  CountTimeoutFromNow();
  if (g_stLinkHooks.pfnSendPlcRequest) g_stLinkHooks.pfnSendPlcRequest();
}

bool PlcReplyTimeoutTick() {
  LinkState& s = g_stLinkState;
  ++s.dwLinkTicks;
  if (++s.nRefreshCounter >= s.nRefreshPeriod) {
    s.nRefreshCounter = 0;
    s.bRefreshDue = 1;
  }
  if (s.bQuietWait) {
    QuietWaitTick();
    return false;
  }
  // A resend of the late pass's own would otherwise be timed out by ticks of
  // the stall before it and go out a second time in the same pass.
  if (s.dwUncountedTicks > 0) {
    --s.dwUncountedTicks;
    return false;
  }
  if (s.bCatchingUp && s.bSentCatchingUp) return false;
  if (++s.nTimeoutCounter <= ReplyLimit()) return false;
  s.nTimeoutCounter = 0;
  if (s.bState == LINK_IDLE) return false;

  // The try ended without its reply: its retry timer is spent, and whatever
  // it sends next waits for the line to fall quiet.
  EndRequestTry();
  // A slave that has shown itself late is given that long for the answer of
  // the try that timed out: it is taken when it comes (QuietWaitTakes), and no
  // resend adds to the answers it owes.
  const INT slot = StationSlot();
  const DWORD lateness = std::max<DWORD>(s.dwLatenessShown, slot >= 0 ? s.abStationLateness[slot] : 0);
  BeginQuietWait(lateness > 0 ? INT(lateness) + std::max(ReplyLimit(), 0) : 0, true);
  s.bTimeoutStepFree = s.nProtocolStep == 0;

  LocalDword(linklocal::kTimeouts, ++s.dwTimeoutTotal);
  s.nProtocolStep = 0;
  if (g_stLinkHooks.pfnTimeoutDispatch) g_stLinkHooks.pfnTimeoutDispatch();
  PlcRequestQueuePurge();
  // Whatever answer of it comes now is late and keeps its station's count.
  s.bTimedOut = 1;
  if (++s.nSilentTimeouts > kSilentTimeoutsOwing) s.nOwedTries = s.nOwedEarlier = 0;
  // A station that timed out three times in a row is switched off, so that
  // the other stations of a multi-drop line are polled on. This comes before
  // the retry count: the compiler leaves that 0, which would re-attach at
  // every time-out and never reach the switch-off.
  const bool multiStation = linkparam::MultiStation();
  BYTE noCount = 0;
  BYTE& failures = slot >= 0 ? s.abStationFailures[slot] : noCount;
  if (multiStation && failures >= kStationFailuresBeforeOff) {
    failures = 0;
    SwitchStationOff();
    s.nTimeoutCounter = 0;
    s.nRetryCounter = 0;
    PlcRequestDropped();
    return true;
  }
  if (multiStation) ++failures;
  const INT retries = std::int8_t(SystemParameterByte(linkparam::kRetryCount));
  if (++s.nRetryCounter > retries) {
    s.nRetryCounter = 0;
    // Without a retry count (the compiler leaves the byte 0) there is no last
    // retry to warn at: the first time-out warns, or a PLC that stopped
    // answering would go unnoticed.
    if (retries <= 0) RaiseSystemMessage(kNoResponse, 0);
    if (g_stLinkHooks.pfnPlcAttach) g_stLinkHooks.pfnPlcAttach();
    return true;
  }
  if (s.nRetryCounter == retries) RaiseSystemMessage(kNoResponse, 0);
  PlcRequestFailed();
  return true;
}

void BeginCatchUp() { g_stLinkState.bCatchingUp = 1; }

void EndCatchUp() {
  g_stLinkState.bCatchingUp = 0;
  g_stLinkState.bSentCatchingUp = 0;
}

void CountTimeoutFromFrameOut(DWORD steps) {
  LinkState& s = g_stLinkState;
  if (s.bState == LINK_IDLE) return;
  s.dwUncountedTicks = std::max(s.dwUncountedTicks, steps);
}

void ScheduleRequestRetry() {
  LinkState& s = g_stLinkState;
  if (s.bRetryPending) return;
  s.bRetryPending = 1;
  // The bad reply was the try's answer: no other comes for it.
  AnswerCame();
  s.nReceivedLength = 0;
  s.nTimeoutCounter = 0;
  CountTimeoutFromNow();
  if (g_stKernelServices.pfnTimerStartMs)
    g_stKernelServices.pfnTimerStartMs(kRetryTimerOwner, 0, 1, kRetryDelayMs, RetryTimerData());
}

void PlcRequestFailed() {
  LinkState& s = g_stLinkState;
  EndRequestTry();
  EndTimes();
  Log(kStatusFailed);
  PlcRequest& r = s.stCurrent;
  if (r.bKind >= 2) {
    r.bKind &= 1;
    s.bState = LINK_IDLE;
    PlcRequestScheduler(0);
    return;
  }
  if (linkparam::SocketLink() && g_stLinkHooks.pfnReconnectSocket) {
    // No answer of a try before comes over the new connection.
    s.nOwedTries = s.nOwedEarlier = 0;
    g_stLinkHooks.pfnReconnectSocket();
  }
  if (g_stKernelServices.pfnMacroAbortAll) g_stKernelServices.pfnMacroAbortAll();
  SendCurrentRequest();
}

void PlcRequestDropped() {
  LinkState& s = g_stLinkState;
  EndRequestTry();
  EndTimes();
  Log(kStatusFailed);
  const PlcRequest& r = s.stCurrent;
  if (r.bKind == 1 && g_stKernelServices.pfnWindowRequestDown) g_stKernelServices.pfnWindowRequestDown(r.nWindow);
  // A peer's request is answered at once, or its panel would wait out its time-out.
  if (r.bKind >= 2 && g_stLinkHooks.pfnRefusePeer) g_stLinkHooks.pfnRefusePeer(r);
  s.bState = LINK_IDLE;
}

void PlcRequestSucceeded() {
  LinkState& s = g_stLinkState;
  EndTimes();
  PlcRequest& r = s.stCurrent;
  if (r.dwElapsed == 0) {
    // Replies that take no time at all would let the kernel thread spin.
    if (++s.nZeroTimeSuccesses > kZeroTimeSuccessLimit) {
      Host().Clock().Sleep(kZeroTimePauseMs);
      s.nZeroTimeSuccesses = 0;
    }
  } else {
    s.nZeroTimeSuccesses = 0;
  }
  Log(kStatusSucceeded);
  if (r.bKind == 2 || r.bKind == 3) {
    if (g_stLinkHooks.pfnAnswerPeer) g_stLinkHooks.pfnAnswerPeer(r);
    return;
  }
  if (r.nWindow != 0 && (!WindowStillCurrent(r) || r.bDeviceType >= kDeliverBelowDeviceType)) return;
  if ((r.bKind & 1) == 0) {
    if (r.pData) {
      const INT words = std::clamp(std::min(r.nCount, s.nReplyWords), 0, kReplyDataWords);
      std::memcpy(r.pData, s.awReplyData, size_t(words) * 2);
    }
    LocalDword(linklocal::kReadSuccesses, ++s.dwReadSuccess);
  } else {
    LocalDword(linklocal::kWriteSuccesses, ++s.dwWriteSuccess);
    if (g_stKernelServices.pfnWindowRequestDown) g_stKernelServices.pfnWindowRequestDown(r.nWindow);
  }
  PlcDataDeliver();
}
