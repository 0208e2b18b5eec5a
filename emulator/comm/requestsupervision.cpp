#include "emulator/comm/requestsupervision.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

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

// Nothing goes out until the line has been quiet for a reply time-out and
// `extra` ticks more.
void BeginQuietWait(INT extra, bool afterTimeout) {
  LinkState& s = g_stLinkState;
  s.bQuietWait = 1;
  s.bQuietWaitAfterTimeout = afterTimeout;
  s.nQuietTicks = 0;
  s.nQuietWaitTicks = 0;
  s.nQuietExtraTicks = extra;
  s.nReceivedLength = 0;
}

void LeaveQuietWait() {
  LinkState& s = g_stLinkState;
  s.bQuietWait = 0;
  s.bQuietWaitAfterTimeout = 0;
  s.nQuietExtraTicks = 0;
}

// The wait ends, and whatever waited for the line goes.
void EndQuietWait() {
  LinkState& s = g_stLinkState;
  LeaveQuietWait();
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
  const INT wait = limit + s.nQuietExtraTicks;
  if (s.nQuietTicks <= wait && s.nQuietWaitTicks <= kQuietWaitTimeouts * (limit + 1) + s.nQuietExtraTicks) return;
  EndQuietWait();
}

// The read set aside that `r` is, or -1.
INT FindSetAside(const PlcRequest& r) {
  const LinkState& s = g_stLinkState;
  for (INT i = 0; i < s.nSetAside; ++i) {
    const LinkState::SetAsideRead& a = s.astSetAside[i];
    if (a.bDeviceType == r.bDeviceType && a.wStation == r.wStation && a.wLink == r.wLink && a.nAddress == r.nAddress &&
        a.nCount == r.nCount)
      return i;
  }
  return -1;
}

// A read of `r`'s station is set aside.
bool StationHasSetAside(const PlcRequest& r) {
  const LinkState& s = g_stLinkState;
  return std::any_of(s.astSetAside, s.astSetAside + s.nSetAside, [&r](const LinkState::SetAsideRead& a) {
    return a.wStation == r.wStation && a.wLink == r.wLink;
  });
}

// Sets the read `r` aside (the oldest goes when all places are taken).
void SetAside(const PlcRequest& r) {
  LinkState& s = g_stLinkState;
  if (r.bKind != 0 || FindSetAside(r) >= 0) return;
  if (s.nSetAside == kSetAsideKept) {
    std::copy(s.astSetAside + 1, s.astSetAside + kSetAsideKept, s.astSetAside);
    --s.nSetAside;
  }
  s.astSetAside[s.nSetAside++] = {r.bDeviceType, r.wStation, r.wLink, r.nAddress, r.nCount};
}

// A read answered is no longer set aside.
void ForgetSetAside(const PlcRequest& r) {
  LinkState& s = g_stLinkState;
  const INT at = FindSetAside(r);
  if (at < 0) return;
  std::copy(s.astSetAside + at + 1, s.astSetAside + s.nSetAside, s.astSetAside + at);
  --s.nSetAside;
}

// ---- Proof of what a station owes ----------------------------------------------

using StationProof = LinkState::StationProof;

INT SlotOf(WORD link, WORD station) {
  if (station >= kStationCount) return -1;
  return (link == 1 ? kStationCount : 0) + station;
}

StationProof* ProofOf(const PlcRequest& r) {
  const INT slot = SlotOf(r.wLink, r.wStation);
  return slot >= 0 ? &g_stLinkState.astProof[slot] : nullptr;
}

INT CheckKinds() {
  const INT kinds = g_stLinkHooks.pfnCheckKinds ? g_stLinkHooks.pfnCheckKinds() : 0;
  return std::clamp(kinds, 0, kCheckKindsMost);
}

// The station's answers are told apart by checks.
bool Checked(const StationProof* p) { return p && !p->bNoCheck && CheckKinds() > 0; }

// The request the link works for: the one a check in flight holds back, or
// the current one.
const PlcRequest& WorkedFor() {
  const LinkState& s = g_stLinkState;
  return s.bCheckCurrent ? s.stHeld : s.stCurrent;
}

void MakeCurrent(const PlcRequest& r) {
  LinkState& s = g_stLinkState;
  s.stCurrent = r;
  s.bCurrentKind = r.bKind;
  s.bDeviceType = r.bDeviceType;
}

// The check in flight gives way to the request it held back.
void ResumeHeldRequest() {
  LinkState& s = g_stLinkState;
  if (!s.bCheckCurrent) return;
  s.bCheckCurrent = 0;
  MakeCurrent(s.stHeld);
}

// A kind may serve the station's check when the station answers it.
bool KindUsable(const StationProof& p, INT kind) { return !(p.bMissed & (1u << kind)); }

// Removes the try numbers below `before` from `n` kept oldest first in
// `numbers`; true when there were any.
bool DropNumbersBefore(DWORD* numbers, BYTE& n, DWORD before) {
  const INT older = INT(std::find_if(numbers, numbers + n, [&](DWORD number) { return number >= before; }) - numbers);
  std::copy(numbers + older, numbers + n, numbers);
  n = BYTE(n - older);
  return older > 0;
}

// Removes the open check tries of `kind` numbered below `before`; true when
// there were any.
bool CloseChecksBefore(StationProof& p, INT kind, DWORD before) {
  return DropNumbersBefore(p.adwOpenChecks[kind], p.abOpenChecks[kind], before);
}

// The kind of the next check try: the one in turn, or the next one the
// station answers. False when it answers none.
bool PickKind(StationProof& p) {
  const INT kinds = CheckKinds();
  for (INT i = 0; i < kinds; ++i) {
    const INT kind = (p.bKind + i) % kinds;
    if (KindUsable(p, kind)) {
      p.bKind = BYTE(kind);
      return true;
    }
  }
  return false;
}

// No kind of check is left for the station: its answers are taken as they
// come, as on a line without checks, and the status bar tells it once.
void GiveUpChecks(StationProof& p, WORD station) {
  p.bNoCheck = 1;
  p.bUnproven = 0;
  const std::string text = "PLC station " + std::to_string(station) + " answers no link check";
  Host().SetInfoText(0, text.c_str());
}

// The station owes answers of checks: a slave working them off answers the
// try in flight after them, and a resend would only give it more to work off.
bool ChecksOwed(const StationProof* p) {
  return p && std::any_of(std::begin(p->abOpenChecks), std::end(p->abOpenChecks), [](BYTE n) { return n > 0; });
}

// An answer the station in slot `slot` owed came: when the link works for
// that station, the slave is working off its tries in turn, and the answer
// of the try in flight comes after it; its time-out counts from now.
void OwedAnswerCame(INT slot) {
  LinkState& s = g_stLinkState;
  if (SlotOf(WorkedFor().wLink, WorkedFor().wStation) == slot && s.bState != LINK_IDLE) s.nTimeoutCounter = 0;
}

// Nothing the station owes from before is outstanding: a new round of checks
// begins, and when its check is in flight the request it held back goes
// (true).
bool Proven(StationProof& p) {
  LinkState& s = g_stLinkState;
  p.bUnproven = 0;
  p.bTries = 0;
  p.dwOpen = 0;
  p.bOpenTries = 0;
  if (!s.bCheckCurrent || ProofOf(s.stHeld) != &p) return false;
  EndRequestTry();
  ResumeHeldRequest();
  LeaveQuietWait();
  s.bSendHeld = 0;
  s.nTimeoutCounter = 0;
  SendCurrentRequest();
  return true;
}

void SendTry() {
  LinkState& s = g_stLinkState;
  if (StationProof* p = ProofOf(s.stCurrent); p && !s.bCheckCurrent) {
    p->dwLastOther = ++s.dwTryNumber;
    // Numbers kept only while every open try's is: the kept ones are the oldest.
    if (p->bOpenTries == p->dwOpen && p->bOpenTries < kOpenTriesKept) p->adwOpenTries[p->bOpenTries++] = p->dwLastOther;
    ++p->dwOpen;
  }
  s.stCurrent.dwSendTick = Now();
  s.bSentCatchingUp = s.bCatchingUp;
  CountTimeoutFromNow();
  if (g_stLinkHooks.pfnSendPlcRequest) g_stLinkHooks.pfnSendPlcRequest();
}

// A try of the check in front of the held request.
void SendCheck() {
  LinkState& s = g_stLinkState;
  StationProof& p = *ProofOf(s.stHeld);
  if (!PickKind(p)) {
    GiveUpChecks(p, s.stHeld.wStation);
    ResumeHeldRequest();
    SendCurrentRequest();
    return;
  }
  // A kind whose answers of kOpenChecksKept tries are owed at once: its
  // oldest is taken as lost.
  BYTE& open = p.abOpenChecks[p.bKind];
  if (open == kOpenChecksKept) CloseChecksBefore(p, p.bKind, p.adwOpenChecks[p.bKind][0] + 1);
  p.adwOpenChecks[p.bKind][open++] = ++s.dwTryNumber;
  PlcRequest check;
  check.nWindow = -1;
  check.bTarget = 1;
  check.bKind = 0;
  check.bDeviceType = kCheckDeviceType;
  check.wStation = s.stHeld.wStation;
  check.wLink = s.stHeld.wLink;
  check.nCount = p.bKind;
  MakeCurrent(check);
  s.bResending = 0;
  SendTry();
}

// The check in flight went unanswered at its time-out: it counts toward no
// retry, message or total, and its next try goes after a longer wait for the
// line. On a multi-drop line its station is switched off as one whose
// requests time out is.
void CheckTimedOut() {
  LinkState& s = g_stLinkState;
  StationProof& p = *ProofOf(s.stHeld);
  // The next try is of the next kind: a kind the station does not answer
  // costs one time-out a round.
  const INT kinds = std::max(CheckKinds(), 1);
  p.bKind = BYTE((p.bKind + 1) % kinds);
  const INT limit = std::max(ReplyLimit(), 0);
  BeginQuietWait(std::min(kCheckWaitMostTicks, limit * p.bTries), true);
  if (p.bTries < 255) ++p.bTries;
  s.bTimeoutStepFree = 0;
  s.bSendHeld = 1;
  if (!linkparam::MultiStation()) return;
  BYTE& failures = s.abStationFailures[SlotOf(s.stHeld.wLink, s.stHeld.wStation)];
  if (failures < kStationFailuresBeforeOff) {
    ++failures;
    return;
  }
  failures = 0;
  ResumeHeldRequest();
  s.bSendHeld = 0;
  SwitchStationOff();
  s.nTimeoutCounter = 0;
  s.nRetryCounter = 0;
  PlcRequestDropped();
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
  if (!s.bQuietWait) return;
  // Taken in the wait after its time-out: the resend it held is not needed.
  LeaveQuietWait();
  s.bSendHeld = 0;
}

void NewRequestCurrent() {
  LinkState& s = g_stLinkState;
  s.bTimedOut = 0;
  s.bFirstTryDue = 1;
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

bool CheckAnswerCame(INT station, INT kind) {
  LinkState& s = g_stLinkState;
  if (station < 0 || kind < 0 || kind >= kCheckKindsMost) return false;
  const INT slot = SlotOf(WorkedFor().wLink, WORD(station));
  if (slot < 0) return false;
  StationProof& p = s.astProof[slot];
  // No try of that kind is open: an answer no try of the link's asked for.
  if (p.abOpenChecks[kind] == 0) return false;
  // It answers the oldest open try of its kind or a later one: every try of
  // the station numbered before that one was answered or lost. Tries of
  // another kind among them are answered never (in turn, their answers would
  // have come first): a kind overtaken so twice is not answered by this
  // station, it seems, and is given up.
  const DWORD answered = p.adwOpenChecks[kind][0];
  CloseChecksBefore(p, kind, answered + 1);
  OwedAnswerCame(slot);
  for (INT k = 0; k < kCheckKindsMost; ++k)
    if (k != kind && CloseChecksBefore(p, k, answered) && ++p.abMisses[k] >= kCheckMissesBeforeMarked)
      p.bMissed = BYTE(p.bMissed | (1u << k));
  p.abMisses[kind] = 0;
  const bool inTime = p.bTries == 0;
  p.bTries = 0;
  if (!p.bUnproven || answered < p.dwLastOther) return false;
  // Answered before its first time-out: the station answers in time.
  if (inTime && s.bCheckCurrent && SlotOf(s.stHeld.wLink, s.stHeld.wStation) == slot) s.abStationFailures[slot] = 0;
  return Proven(p);
}

bool AnswerFrameCame(INT station) {
  const PlcRequest& r = WorkedFor();
  StationProof* p = ProofOf(r);
  if (station >= 0) {
    const INT slot = SlotOf(r.wLink, WORD(station));
    p = slot >= 0 ? &g_stLinkState.astProof[slot] : nullptr;
  }
  if (!p) return false;
  if (p->dwOpen > 0) {
    --p->dwOpen;
    OwedAnswerCame(INT(p - g_stLinkState.astProof));
    // The answer is of its oldest try counted open or a later one (of its
    // last one once none is left open): a slave answers in turn, so the
    // checks sent before that try were answered or lost. Left open, a check
    // the station never heard (or whose answer was not counted) would be
    // owed for ever, and each later check's answer taken as its.
    DWORD answered = 0;
    if (p->bOpenTries > 0) {
      answered = p->adwOpenTries[0];
      DropNumbersBefore(p->adwOpenTries, p->bOpenTries, answered + 1);
    }
    if (p->dwOpen == 0) answered = p->dwLastOther;
    for (INT kind = 0; kind < kCheckKindsMost; ++kind) CloseChecksBefore(*p, kind, answered);
  }
  return p->bUnproven && p->dwOpen == 0 && Proven(*p);
}

bool FrameOwedElsewhere(INT station) {
  const LinkState& s = g_stLinkState;
  if (station >= 0 && linkparam::MultiStation() && WORD(station) != WorkedFor().wStation) return true;
  return s.bCheckCurrent != 0;
}

bool TimedOutAnswerTaken() {
  const LinkState& s = g_stLinkState;
  return s.bQuietWait && s.bQuietWaitAfterTimeout && s.bTimeoutStepFree && s.bSendHeld && s.nProtocolStep == 0 &&
         !s.bCheckCurrent;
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
  LinkState& s = g_stLinkState;
  // Sent once the quiet wait after a time-out or the communication pause is over.
  if (SendsHeld()) {
    s.bSendHeld = 1;
    return;
  }
  s.bSendHeld = 0;
  // Another request of an unproven station waits behind a check.
  if (!s.bCheckCurrent && s.bFirstTryDue && s.stCurrent.bDeviceType < kFirstModuleStepType) {
    const StationProof* p = ProofOf(s.stCurrent);
    if (p && p->bUnproven && Checked(p)) {
      s.stHeld = s.stCurrent;
      s.bCheckCurrent = 1;
      s.bOwedWaited = 0;
    }
  }
  if (s.bCheckCurrent && !s.bOwedWaited && ProofOf(s.stHeld)->dwOpen > 0) {
    // The answers still owed are waited for: the last one proves the station.
    s.bOwedWaited = 1;
    BeginQuietWait(kOwedQuietTicks, true);
    s.bTimeoutStepFree = 0;
    s.bSendHeld = 1;
    return;
  }
  if (s.bCheckCurrent) {
    SendCheck();
    return;
  }
  s.bResending = !s.bFirstTryDue;
  s.bFirstTryDue = 0;
  SendTry();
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
  if (s.bCheckCurrent) {
    CheckTimedOut();
    return true;
  }
  // Whatever the station answers from now on may be this try's. A slave late
  // beyond the time-out answers in the wait, and no resend adds an answer for
  // it to owe: with checks the wait asks for two reply time-outs of quiet
  // (longer while the station owes answers of checks).
  StationProof* proof = ProofOf(s.stCurrent);
  const bool checked = Checked(proof);
  if (checked) proof->bUnproven = 1;
  BeginQuietWait(!checked ? 0 : ChecksOwed(proof) ? kOwedQuietTicks : std::max(ReplyLimit(), 0), true);
  s.bTimeoutStepFree = s.nProtocolStep == 0;

  LocalDword(linklocal::kTimeouts, ++s.dwTimeoutTotal);
  s.nProtocolStep = 0;
  if (g_stLinkHooks.pfnTimeoutDispatch) g_stLinkHooks.pfnTimeoutDispatch();
  PlcRequestQueuePurge();
  // Whatever answer of it comes now is late and keeps its station's count.
  s.bTimedOut = 1;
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

DWORD MsSinceTrySent(DWORD now) {
  const LinkState& s = g_stLinkState;
  if (s.bState == LINK_IDLE) return kLongAgoMs;
  const INT since = INT(now - s.stCurrent.dwSendTick);
  return since <= 0 ? 0 : DWORD(since);
}

void ScheduleRequestRetry() {
  LinkState& s = g_stLinkState;
  if (s.bRetryPending) return;
  s.bRetryPending = 1;
  // What failed its check may have been noise, the try's own answer still to
  // come after it.
  if (StationProof* p = ProofOf(s.stCurrent); Checked(p) && p->dwOpen > 0) p->bUnproven = 1;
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
  if (linkparam::SocketLink() && g_stLinkHooks.pfnReconnectSocket) g_stLinkHooks.pfnReconnectSocket();
  if (g_stKernelServices.pfnMacroAbortAll) g_stKernelServices.pfnMacroAbortAll();
  SendCurrentRequest();
}

void PlcRequestDropped() {
  LinkState& s = g_stLinkState;
  ResumeHeldRequest();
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
  if (r.bKind == 0) ForgetSetAside(r);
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

void RequestInFlightDropped() {
  ResumeHeldRequest();
  EndRequestTry();
}

void SetRequestInFlightAside() { SetAside(WorkedFor()); }

bool RefusalOfSetAsideRead() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  // A check or a module's own step is no read of the station's memory.
  if (r.bKind != 0 || r.bDeviceType >= kFirstModuleStepType) return false;
  // A station that still refuses a read set aside has its other refused
  // reads set aside at their first refusal: no burst and no pause for each.
  if (FindSetAside(r) < 0) {
    if (!StationHasSetAside(r)) return false;
    SetAside(r);
  }
  EndRequestTry();
  EndTimes();
  Log(kStatusFailed);
  s.nReceivedLength = 0;
  s.nTimeoutCounter = 0;
  s.bState = LINK_IDLE;
  PlcRequestScheduler(1);
  return true;
}
