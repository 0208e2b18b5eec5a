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

// Removes `count` owed tries from `from` on.
void RemoveTries(INT from, INT count) {
  LinkState& s = g_stLinkState;
  std::copy(s.astOwedTries + from + count, s.astOwedTries + s.nOwedTries, s.astOwedTries + from);
  s.nOwedTries -= count;
  s.nOwedEarlier -= std::clamp(s.nOwedEarlier - from, 0, count);
}

// A try of the current request went out at link tick `tick`: its answer may
// come. A try gone out longer ago than the longest lateness counted is owed
// nothing more; the oldest is forgotten when the list is full.
void OweAnswer(DWORD tick) {
  LinkState& s = g_stLinkState;
  const auto* fresh = std::find_if(s.astOwedTries, s.astOwedTries + s.nOwedTries,
                                   [&](const LinkState::OwedTry& t) { return tick - t.dwSent <= kOwedAnswerWaitMaxTicks; });
  const INT stale = INT(fresh - s.astOwedTries);
  RemoveTries(0, stale + (s.nOwedTries - stale == kOwedTriesKept ? 1 : 0));
  s.astOwedTries[s.nOwedTries++] = {tick, s.stCurrent.wStation};
}

// Whether an owed try is one of `station`'s: on a multi-drop line each
// station answers its own tries in turn; on a line of one slave every try is.
bool TryOf(const LinkState::OwedTry& t, WORD station) {
  return !linkparam::MultiStation() || t.wStation == station;
}

// The oldest of `station`'s tries from `from` on, or -1.
INT OldestTryOf(WORD station, INT from) {
  const LinkState& s = g_stLinkState;
  for (INT i = from; i < s.nOwedTries; ++i)
    if (TryOf(s.astOwedTries[i], station)) return i;
  return -1;
}

// The answer of `station`'s oldest try came (it answers its tries in turn):
// the link tick that try went out at.
DWORD AnswerCame(WORD station) {
  LinkState& s = g_stLinkState;
  const INT oldest = OldestTryOf(station, 0);
  if (oldest < 0) return s.dwLinkTicks;
  const DWORD sent = s.astOwedTries[oldest].dwSent;
  RemoveTries(oldest, 1);
  return sent;
}

// The tries of requests before the current one are owed nothing more: on a
// multi-drop line those of the current request's station (each station
// answers its own in turn), else all.
void ForgetEarlierTries(WORD station) {
  LinkState& s = g_stLinkState;
  for (INT i = s.nOwedEarlier - 1; i >= 0; --i)
    if (TryOf(s.astOwedTries[i], station)) RemoveTries(i, 1);
}

// Ticks from the try sent at `sent` to an answer now, the part of a tick
// before the try's send counted whole.
DWORD TicksSince(DWORD sent) { return g_stLinkState.dwLinkTicks - sent + 1; }

// The tries of requests given up before the current one are owed their
// answers as long as any lateness is counted (kOwedAnswerWaitMaxTicks): how
// late a slave will be this time is not known from how late it was before,
// and an answer of a request given up taken for a later one would show
// another register's value. What a lost try costs is one answer counted off
// it and the current request asked again at once (AskAgainAfterDrop).
void ExpireEarlierTries() {
  LinkState& s = g_stLinkState;
  for (INT i = 0; i < s.nOwedEarlier; ++i)
    if (TicksSince(s.astOwedTries[i].dwSent) > kOwedAnswerWaitMaxTicks) RemoveTries(i--, 1);
}

// The lateness the slave of the current request has shown.
DWORD LatenessShown() {
  const LinkState& s = g_stLinkState;
  const INT slot = StationSlot();
  return std::max<DWORD>(s.dwLatenessShown, slot >= 0 ? s.abStationLateness[slot] : 0);
}

// The slave answered `late` ticks after a try: it has shown itself that late.
void ShowLateness(DWORD late) {
  LinkState& s = g_stLinkState;
  s.dwLatenessShown = std::min(std::max(s.dwLatenessShown, late), kOwedAnswerWaitMaxTicks);
  const INT slot = StationSlot();
  if (slot >= 0) s.abStationLateness[slot] = BYTE(std::max<DWORD>(s.abStationLateness[slot], s.dwLatenessShown));
}

// Nothing goes out until the line has been quiet for a reply time-out, or
// for `ticks` when that is longer.
void BeginQuietWait(INT ticks, bool afterTimeout) {
  LinkState& s = g_stLinkState;
  s.bQuietWait = 1;
  s.bQuietWaitAfterTimeout = afterTimeout;
  s.nQuietTicks = 0;
  s.nQuietWaitTicks = 0;
  s.nOwedAnswerTicks = ticks;
  s.nReceivedLength = 0;
}

// An answer of the try sent at `sent` came while later tries of its request
// (those from `next` on) are still owed theirs: the next one is waited for as
// long as this one was late plus a reply time-out of quiet (a slave that
// answers in turn, as late on the next try, answers it no later). A slave
// that had shown no lateness, had two tries or more after this one out and
// answered within a reply time-out of the newest (or after more than
// kSilentTimeoutsOwing silent time-outs) is most likely back from a silence
// with the newest try's answer: the next is waited for only as long as the
// two tries were apart plus a reply time-out, kBackAnswerMarginTicks at the
// most (a slave as late on each try answers the next that soon after this
// one, give or take its jitter).
void WaitForNextOwedAnswer(DWORD sent, INT next, WORD station) {
  LinkState& s = g_stLinkState;
  const INT limit = std::max(ReplyLimit(), 0);
  INT newestAt = next, after = 0;
  for (INT i = next; i < s.nOwedTries; ++i)
    if (TryOf(s.astOwedTries[i], station)) newestAt = i, ++after;
  const DWORD newest = s.astOwedTries[newestAt].dwSent;
  const bool back = LatenessShown() == 0 && after >= 2 &&
                    (TicksSince(newest) <= DWORD(limit) + 1 || s.nSilentTimeouts > kSilentTimeoutsOwing);
  const DWORD ticks = back ? s.astOwedTries[next].dwSent - sent : TicksSince(sent);
  const INT margin = back ? std::min(limit, kBackAnswerMarginTicks) : limit;
  s.nOwedEarlier = s.nOwedTries;
  s.wWaitStation = station;
  BeginQuietWait(INT(std::min(ticks, kOwedAnswerWaitMaxTicks)) + margin, false);
}

// The wait ends, and whatever waited for the line goes. An answer wait gave
// up: the guess that the answer taken was its oldest try's was wrong (it was a
// later one's, and the tries before it were lost), and those tries are owed
// nothing. The tries of a request given up at a time-out (re-attached, its
// station switched off) stay owed: their answers, should they still come in a
// wait, are counted off and not taken for a later request's.
void EndQuietWait() {
  LinkState& s = g_stLinkState;
  if (!s.bQuietWaitAfterTimeout) ForgetEarlierTries(s.wWaitStation);
  s.bQuietWait = 0;
  s.bQuietWaitAfterTimeout = 0;
  s.nOwedAnswerTicks = 0;
  s.nReceivedLength = 0;
  s.nTimeoutCounter = 0;
  SendHeldRequest();
  // A request given up (re-attach, station switched off) leaves the link to the next one.
  if (s.bState == LINK_IDLE) PlcRequestScheduler(1);
}

// One 100 ms tick of the quiet wait: it ends once no byte came for as long as
// it waits, or after kQuietWaitTimeouts time-outs more of a line that never
// falls quiet.
void QuietWaitTick() {
  LinkState& s = g_stLinkState;
  const INT limit = std::max(ReplyLimit(), 0);
  ++s.nQuietWaitTicks;
  ++s.nQuietTicks;
  const INT wait = std::max(limit, s.nOwedAnswerTicks);
  if (s.nQuietTicks <= wait && s.nQuietWaitTicks <= kQuietWaitTimeouts * (limit + 1) + s.nOwedAnswerTicks) return;
  EndQuietWait();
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
  // The answer is the current request's: the earlier requests' tries before
  // it were lost (a slave answers in turn), and it ends its oldest own.
  const WORD station = s.stCurrent.wStation;
  ForgetEarlierTries(station);
  const INT own = s.nOwedEarlier;
  DWORD sent = s.dwLinkTicks;
  if (s.nOwedTries > own) {
    sent = s.astOwedTries[own].dwSent;
    RemoveTries(own, 1);
  }
  const DWORD late = TicksSince(sent);
  if (s.nOwedTries > own) {
    WaitForNextOwedAnswer(sent, own, station);
    // The slave is taken to be that late until it answers a request in time.
    ShowLateness(late);
    s.nSilentTimeouts = 0;
    return;
  }
  s.nSilentTimeouts = 0;
  if (s.bTimedOut) {
    ShowLateness(late);
    return;
  }
  // In time, with no other try owed an answer: the slave is in step.
  s.dwLatenessShown = 0;
  const INT slot = StationSlot();
  if (slot >= 0) s.abStationLateness[slot] = 0;
}

void NewRequestCurrent() {
  LinkState& s = g_stLinkState;
  s.bTimedOut = 0;
  s.nOwedEarlier = s.nOwedTries;
}

void StationBytesCame() {
  LinkState& s = g_stLinkState;
  const INT slot = StationSlot();
  if (!s.bTimedOut && slot >= 0) s.abStationFailures[slot] = 0;
}

bool QuietWaitDrops(INT length) {
  LinkState& s = g_stLinkState;
  if (!s.bQuietWait) return false;
  if (length > 0) s.nQuietTicks = 0;
  return true;
}

bool EarlierAnswerDropped() {
  LinkState& s = g_stLinkState;
  ExpireEarlierTries();
  const INT oldest = OldestTryOf(s.stCurrent.wStation, 0);
  if (oldest < 0 || oldest >= s.nOwedEarlier) return false;
  RemoveTries(oldest, 1);
  return true;
}

void AskAgainAfterDrop() {
  LinkState& s = g_stLinkState;
  if (s.bState == LINK_IDLE || s.bQuietWait || s.bRetryPending || s.nProtocolStep != 0) return;
  if ((s.stCurrent.bKind & 1) != 0) return;
  EndRequestTry();
  s.nTimeoutCounter = 0;
  SendCurrentRequest();
}

bool AnotherStationsAnswerDropped(WORD station) {
  LinkState& s = g_stLinkState;
  if (!linkparam::MultiStation()) return false;
  const bool answerWait = s.bQuietWait && !s.bQuietWaitAfterTimeout;
  if (station == (answerWait ? s.wWaitStation : s.stCurrent.wStation)) return false;
  AnswerCame(station);
  return true;
}

bool FrameBeforeAnotherDropped() {
  LinkState& s = g_stLinkState;
  if (s.nOwedTries - s.nOwedEarlier >= 2) return false;
  const INT oldest = OldestTryOf(s.stCurrent.wStation, 0);
  if (oldest >= 0 && oldest < s.nOwedEarlier) RemoveTries(oldest, 1);
  // Bytes came: a wait goes on from them.
  s.nSilentTimeouts = 0;
  return true;
}

bool TimedOutAnswerTaken() {
  LinkState& s = g_stLinkState;
  if (!s.bQuietWait || !s.bQuietWaitAfterTimeout || !s.bTimeoutStepFree || !s.bSendHeld || s.nProtocolStep != 0)
    return false;
  ExpireEarlierTries();
  return s.nOwedEarlier == 0;
}

bool FrameTakenInWait() {
  LinkState& s = g_stLinkState;
  if (TimedOutAnswerTaken()) return true;
  s.nSilentTimeouts = 0;
  if (!s.bQuietWaitAfterTimeout) {
    // The answer wait: the oldest owed answer of the request answered, counted off.
    const DWORD sent = AnswerCame(s.wWaitStation);
    const INT next = OldestTryOf(s.wWaitStation, 0);
    if (next < 0 || next >= s.nOwedEarlier) EndQuietWait();
    else WaitForNextOwedAnswer(sent, next, s.wWaitStation);
    return false;
  }
  // After a time-out: the answer a request given up before still owes comes
  // first; else it answered a try of the request given up at the time-out.
  ExpireEarlierTries();
  AnswerCame(s.stCurrent.wStation);
  return false;
}

void EndRequestTry() {
  LinkState& s = g_stLinkState;
  s.bRetryPending = 0;
  ++s.dwTrySerial;
}

LPARAM RetryTimerData() { return LPARAM(g_stLinkState.dwTrySerial); }

bool RetryTimerCurrent(LPARAM data) { return g_stLinkState.bRetryPending && data == RetryTimerData(); }

void RetryTimerFired(LPARAM data) {
  // A retry belongs to the try it was started for: once that try has ended
  // (its request answered, failed, dropped or timed out) its timer is spent,
  // and the request in flight now is not failed by it.
  if (RetryTimerCurrent(data)) PlcRequestFailed();
}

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
  const DWORD lateness = LatenessShown();
  BeginQuietWait(lateness > 0 ? INT(lateness) + std::max(ReplyLimit(), 0) : 0, true);
  s.bTimeoutStepFree = s.nProtocolStep == 0;

  LocalDword(linklocal::kTimeouts, ++s.dwTimeoutTotal);
  s.nProtocolStep = 0;
  if (g_stLinkHooks.pfnTimeoutDispatch) g_stLinkHooks.pfnTimeoutDispatch();
  PlcRequestQueuePurge();
  // Whatever answer of it comes now is late and keeps its station's count.
  s.bTimedOut = 1;
  ++s.nSilentTimeouts;
  // A station that timed out three times in a row is switched off, so that
  // the other stations of a multi-drop line are polled on. This comes before
  // the retry count: the compiler leaves that 0, which would re-attach at
  // every time-out and never reach the switch-off.
  const bool multiStation = linkparam::MultiStation();
  const INT slot = StationSlot();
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
  s.nSilentTimeouts = 0;
  ForgetEarlierTries(s.stCurrent.wStation);
  if (s.nOwedTries > s.nOwedEarlier) RemoveTries(s.nOwedEarlier, 1);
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
