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

LinkState::StationAccount* CurrentAccount();
bool CheckOrGiveUpOwed(LinkState::StationAccount& a);
bool Checked(const LinkState::StationAccount* a);
INT FreeShape(const LinkState::StationAccount& a);
void EndDrain();
bool Counted();
INT PaceTicks(const LinkState::StationAccount* a);

// The wait ends, and whatever waited for the line goes: the station was quiet
// for its reply time-out and its pace.
void EndQuietWait() {
  LinkState& s = g_stLinkState;
  LeaveQuietWait();
  s.nReceivedLength = 0;
  s.nTimeoutCounter = 0;
  if (s.bDraining) {
    LinkState::StationAccount* a = CurrentAccount();
    if (a && CheckOrGiveUpOwed(*a)) return;
    // Both shapes of check owed unanswered: the next try goes without
    // waiting for the station's quiet again (it just had it).
    if (a && Checked(a) && FreeShape(*a) < 0) a->bQuietOwingChecks = 1;
    EndDrain();
    return;
  }
  s.bQuietDone = 1;
  SendHeldRequest();
  s.bQuietDone = 0;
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
  // The station's pace as it stands now: an answer in the wait may have shown it slower.
  const INT extra = std::max(s.nQuietExtraTicks, Counted() ? PaceTicks(CurrentAccount()) : 0);
  const INT wait = limit + extra;
  if (s.nQuietTicks <= wait && s.nQuietWaitTicks <= kQuietWaitTimeouts * (limit + 1) + extra) return;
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

// ---- What each station owes ---------------------------------------------------------

using StationAccount = LinkState::StationAccount;
using OwedFrame = LinkState::OwedFrame;

// The account's clock: the link's 100 ms ticks, in ms.
DWORD LinkMs() { return g_stLinkState.dwLinkTicks * 100; }

INT SlotOf(WORD link, WORD station) {
  if (station >= kStationCount) return -1;
  return (link == 1 ? kStationCount : 0) + station;
}

// The current request's station slot (link 1 from kStationCount), or -1.
INT StationSlot() { return SlotOf(g_stLinkState.stCurrent.wLink, g_stLinkState.stCurrent.wStation); }

StationAccount* AccountOf(WORD link, WORD station) {
  const INT slot = SlotOf(link, station);
  return slot >= 0 ? &g_stLinkState.astAccount[slot] : nullptr;
}

StationAccount* CurrentAccount() { return AccountOf(g_stLinkState.stCurrent.wLink, g_stLinkState.stCurrent.wStation); }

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

INT CheckShapes() {
  const INT shapes = g_stLinkHooks.pfnCheckShapes ? g_stLinkHooks.pfnCheckShapes() : 0;
  return std::clamp(shapes, 0, kCheckShapes);
}

// The station's answers are told apart by checks.
bool Checked(const StationAccount* a) { return a && !a->bNoCheck && CheckShapes() > 0; }

// The request's frames are counted: what goes to a panel device, the
// simulation, a network client or over a socket (each with its own proof) is not.
bool Counted() {
  const LinkState& s = g_stLinkState;
  return s.stCurrent.bDeviceType < kFirstPanelDeviceType && !linkparam::SocketLink() &&
         !(g_stLinkHooks.pfnFramesCounted && !g_stLinkHooks.pfnFramesCounted());
}

DWORD ReplyMs() { return DWORD(std::max(ReplyLimit(), 0)) * 100; }

// The station's pace in 100 ms ticks.
INT PaceTicks(const StationAccount* a) { return a ? INT((a->dwPace + 99) / 100) : 0; }

// The station's answers keep coming at its pace: its last one came within its
// try's reply time-out, the time-out and its pace, counted from when the
// oldest frame it owes went if that was later (a station the link sent
// nothing to for a while was not silent for that while).
bool AnswersKeepComing(const StationAccount* a) {
  if (!a || a->dwOwedAtLastAnswer == 0) return false;
  const DWORD since = a->bOwed > 0 && INT(a->astOwed[0].dwSent - a->dwLastAnswer) > 0 ? a->astOwed[0].dwSent : a->dwLastAnswer;
  return LinkMs() - since <= 2 * ReplyMs() + a->dwPace + 100;
}

// Frames owed before those counted one by one.
INT OldestOwed(const StationAccount& a) {
  INT n = a.wOldestTries;
  for (const WORD checks : a.awOldestChecks) n += checks;
  return n;
}

// The frames owed before those counted one by one were answered or lost.
void ForgetOldestOwed(StationAccount& a) {
  a.wOldestTries = 0;
  std::fill(std::begin(a.awOldestChecks), std::end(a.awOldestChecks), WORD(0));
}

void Owe(StationAccount& a, BYTE shape) {
  if (a.bOwed == kOwedKept) {
    // No more are counted one by one. A station that answered since its
    // oldest owed frame went works off what it owes in order: that frame
    // stays owed as a count of its kind (its answer taken for a newer
    // frame's would show another register's value). One silent since lost it.
    const OwedFrame& f = a.astOwed[0];
    if (INT(a.dwLastAnswer - f.dwSent) > 0) {
      WORD& n = f.bShape == 0 ? a.wOldestTries : a.awOldestChecks[f.bShape - 1];
      if (n < 0xFFFF) ++n;
      a.dwOldestSent = f.dwSent;
    }
    std::copy(a.astOwed + 1, a.astOwed + kOwedKept, a.astOwed);
    --a.bOwed;
  }
  const LinkState& s = g_stLinkState;
  ++a.dwNext;
  const DWORD request = shape != 0 ? 0 : s.bResendTry ? s.dwFirstTry : a.dwNext;
  if (a.bSentSinceAnswer < 0xFF) ++a.bSentSinceAnswer;
  a.bQuietOwingChecks = 0;
  a.astOwed[a.bOwed++] = {a.dwNext, shape, BYTE(shape != 0 && a.bAnswered), LinkMs(), request};
}

// No check is told apart any more for the station: the status bar says so once.
void GiveUpChecks(StationAccount& a, WORD station) {
  if (a.bNoCheck) return;
  a.bNoCheck = 1;
  const std::string text = "PLC station " + std::to_string(station) + " answers no link check";
  Host().SetInfoText(0, text.c_str());
}

// The owed frames before `at` were answered or lost. The station answers in
// order, so an answer paying a frame sent after a check comes from that frame
// or a later one: the check went unanswered. Sent while the station answered
// (not in a silence), it was overtaken; one answer counts once however many
// it overtakes (a busy slave drops whatever comes while it works), and none
// when a try went unanswered beside it (lost in the same silence). A station
// that answers a check of either shape answers checks: its overtaken ones
// were dropped or lost.
void RetireBefore(StationAccount& a, INT at, WORD station, bool byCheck) {
  bool overtaken = false, tryLost = false;
  for (INT i = 0; i < at; ++i) {
    const OwedFrame& f = a.astOwed[i];
    tryLost = tryLost || f.bShape == 0;
    if (f.bShape == 0) continue;
    if (f.bShape - 1 == a.bShape) a.bShape = BYTE((a.bShape + 1) % kCheckShapes);
    overtaken = overtaken || f.bCounts;
  }
  overtaken = overtaken && !tryLost;
  if (byCheck) a.bCheckAnswered = 1;
  if (overtaken && !a.bCheckAnswered && ++a.bOvertaken >= kOvertakenInARow) GiveUpChecks(a, station);
  std::copy(a.astOwed + at, a.astOwed + a.bOwed, a.astOwed);
  a.bOwed = BYTE(a.bOwed - at);
}

// An answer came from the station: it answers, nothing went to it since, and
// a wait for it counts from now (its answers are no noise on the line; a late
// answer of the request in flight after its time-out restarts the count of
// the next).
void AnswerCame(StationAccount& a) {
  LinkState& s = g_stLinkState;
  a.dwLastAnswer = LinkMs();
  a.bAnswered = 1;
  a.bSentSinceAnswer = 0;
  a.bQuietOwingChecks = 0;
  if (&a != CurrentAccount()) return;
  if (s.bQuietWait) s.nQuietWaitTicks = 0;
  if (s.bState != LINK_IDLE) s.nTimeoutCounter = 0;
}

// The oldest owed frame answered now: the pace counts the gap since the answer
// before when both were owed then, and is forgotten by a prompt answer.
void PayOldest(StationAccount& a) {
  const OwedFrame paid = a.astOwed[0];
  const DWORD now = LinkMs();
  if (paid.bShape != 0) {
    a.bOvertaken = 0;
    a.bShape = BYTE(paid.bShape - 1);
  }
  // The answer before came while this frame was owed, and both are told apart
  // (a check's answer, or the next try of the same request's): the station
  // worked on it since that answer. Not when the answer before was taken as
  // prompt for this very try having gone just before it: it may have been
  // this try's answer (the one it paid lost in a silence).
  const bool apart = paid.dwNumber <= a.dwOwedAtLastAnswer && paid.dwNumber != a.dwPromptBy &&
                     (paid.bShape != 0 || paid.dwRequest == a.dwLastPaidRequest);
  // A try answered within a reply time-out of a later try may be that one's
  // answer (the ones between lost): prompt as far as anyone can tell. Not on a
  // line of one station when it is told apart from the answer before: a slave
  // working off its tries in turn answers each its pace after the one before,
  // whenever the link's last try went, and forgetting that pace would have
  // each answer bring more tries to its queue. (On a multi-drop line a read
  // is not tried again but polled anew; tries told apart there are rare and
  // more often one behind after a silence than in turn.)
  const bool inTurn = apart && !linkparam::MultiStation();
  // The newest later try sent within a reply time-out, or 0.
  DWORD later = 0;
  for (INT i = a.bOwed - 1; i > 0 && later == 0; --i)
    if (a.astOwed[i].bShape == 0 && now - a.astOwed[i].dwSent <= ReplyMs()) later = a.astOwed[i].dwNumber;
  const bool promptByLater = paid.bShape == 0 && !inTurn && later != 0 && now - paid.dwSent > ReplyMs();
  const bool prompt = now - paid.dwSent <= ReplyMs() || promptByLater;
  a.dwPromptBy = promptByLater ? later : 0;
  if (prompt) {
    // A check answered at once shows nothing of how long the station works on
    // a read or a write (many answer a diagnostic while one of those waits).
    if (paid.bShape == 0) a.dwPace = 0;
    // The answer before, within a reply time-out, paid an earlier try of this
    // request: it was that try's own answer (no frame is answered twice), and
    // the station took that long over it. Its next request waits that long
    // before its resend: a slave late on every other frame had each resend
    // take its prompt turn and leave the next request the late one.
    if (paid.bShape == 0 && paid.dwRequest == a.dwLastPaidRequest && now - a.dwLastAnswer <= ReplyMs())
      a.dwPace = std::min(a.dwLastAnswer - a.dwLastPaidSent, kPaceMostMs);
  } else {
    // Whichever owed frame it answers, the station worked on it at least since
    // its answer before and since the newest owed frame went; and for as long
    // as since its answer before when told apart.
    const DWORD worked = now - (apart ? a.dwLastAnswer : std::max(a.dwLastAnswer, a.astOwed[a.bOwed - 1].dwSent));
    // Two owed answers within a reply time-out: it works off what it owes
    // quickly now, and the pace it showed before is forgotten.
    a.dwPace = now - a.dwLastAnswer <= ReplyMs() ? worked : std::min(std::max(a.dwPace, worked), kPaceMostMs);
  }
  a.bLateLast = now - paid.dwSent > ReplyMs();
  a.bBehindLast = !prompt;
  a.dwOwedAtLastAnswer = a.astOwed[a.bOwed - 1].dwNumber;
  a.dwLastPaidRequest = paid.dwRequest;
  a.dwLastPaidSent = paid.dwSent;
  AnswerCame(a);
  std::copy(a.astOwed + 1, a.astOwed + a.bOwed, a.astOwed);
  --a.bOwed;
}

// The first owed frame of `shape` (a try: one an answer marked `mark` may
// pay), or -1.
INT FirstOwed(const StationAccount& a, BYTE shape, DWORD mark = 0) {
  for (INT i = 0; i < a.bOwed; ++i)
    if (a.astOwed[i].bShape == shape && (shape != 0 || AnswerMarks(a.astOwed[i].dwMark, mark))) return i;
  return -1;
}

// A shape of check the station owes no answer of, or -1: the one it answered
// last first, the other after one was overtaken.
INT FreeShape(const StationAccount& a) {
  const INT shapes = CheckShapes();
  for (INT i = 0; i < shapes; ++i) {
    const INT shape = (a.bShape + i) % shapes;
    if (FirstOwed(a, BYTE(1 + shape)) < 0 && a.awOldestChecks[shape] == 0) return shape;
  }
  return -1;
}

// The oldest try of a request the station owes, or null.
const OwedFrame* OldestTry(const StationAccount& a) {
  const OwedFrame* end = a.astOwed + a.bOwed;
  const OwedFrame* f = std::find_if(a.astOwed, end, [](const OwedFrame& o) { return o.bShape == 0; });
  return f == end ? nullptr : f;
}

// The station owes a try of a request.
bool OwesTry(const StationAccount& a) { return a.wOldestTries > 0 || OldestTry(a); }

// The next try may not go yet: the station owes frames of something else, or
// owes them past its reply time-out (the tries of the request in flight within
// it are one question with the next).
bool OwesBeforeThisTry(const StationAccount& a) {
  const LinkState& s = g_stLinkState;
  // Tries owed before those counted one by one are of an earlier request.
  if (a.wOldestTries > 0) return true;
  const OwedFrame* oldest = OldestTry(a);
  // Checks alone hold nothing back: no read or write answer is taken for a check's.
  if (!oldest) return false;
  return s.bFirstTryDue || oldest->dwNumber < s.dwFirstTry || LinkMs() - oldest->dwSent > ReplyMs();
}

// A multi-drop line whose frames name their station, the request a read of
// the panel's own: it is not tried again now but comes round with its poll.
bool PolledRoundAgain() {
  const LinkState& s = g_stLinkState;
  return linkparam::MultiStation() && s.stCurrent.bKind == 0 && CheckShapes() > 0 && Counted() && !s.bDraining;
}

// The ms from now until the station's owed frames may be taken as lost when
// no check tells them apart: its newest owed frame went longer ago than the
// latest it has answered and a reply time-out.
// A try of the request in flight, not yet answered: it never holds that
// request's resend (its tries are one question).
bool OwnTry(const StationAccount& a, const OwedFrame& f) {
  const LinkState& s = g_stLinkState;
  return f.bShape == 0 && f.dwRequest == s.dwFirstTry && !s.bDraining && !s.bFirstTryDue && s.bState != LINK_IDLE &&
         &a == CurrentAccount();
}

// How late a station no check tells apart (a family without checks, or a
// station that answers none) may answer a frame before the frame counts as
// lost: the slowest pace. An answer taken for a frame it was not would show
// another register's value, and nothing could tell it.
constexpr DWORD kLostAfterMs = kPaceMostMs;

// When the owed frame `f` may be taken as lost, no check telling answers
// apart: the slowest pace and a reply time-out after it went; for a station
// whose last answer came behind every try it owed then (it works off a queue,
// one answer its pace after the one before), after that answer, as long as
// its answers keep coming.
DWORD LostAtMs(const StationAccount& a, DWORD sent) {
  const DWORD from = a.bBehindLast && INT(a.dwLastAnswer - sent) > 0 ? a.dwLastAnswer : sent;
  return from + kLostAfterMs + ReplyMs();
}

// The ms from now until the station's owed frames (but the request in
// flight's own tries) may be taken as lost when no check tells them apart.
INT MsTillOwedLost(const StationAccount& a) {
  if (Checked(&a)) return 0;
  INT till = OldestOwed(a) > 0 ? INT(LostAtMs(a, a.dwOldestSent) - LinkMs()) : 0;
  for (INT i = 0; i < a.bOwed; ++i)
    if (!OwnTry(a, a.astOwed[i])) till = std::max(till, INT(LostAtMs(a, a.astOwed[i].dwSent) - LinkMs()));
  return till;
}

// A station whose last answer came late, sent frames since that it has not
// answered yet: each goes twice as long after the one before (its pace is not
// known yet, and each frame costs a slave that answers in turn one answer
// more), the whole wait within the slowest pace. The ms beyond its usual quiet.
DWORD BackOffMs(const StationAccount& a) {
  if (!a.bLateLast || a.bSentSinceAnswer < 1) return 0;
  const DWORD base = 2 * ReplyMs() + 100;
  if (base + a.dwPace >= kPaceMostMs) return 0;
  const DWORD steps = std::min<DWORD>(a.bSentSinceAnswer, 6u);
  return std::min(base * ((1u << steps) - 1u), kPaceMostMs - base - a.dwPace);
}

// The ticks a quiet wait for the station's owed answers waits beyond its reply
// time-out: its pace, and without checks until its owed frames may be lost.
INT OwedWaitTicks(const StationAccount* a) {
  if (!a) return 0;
  const INT limit = std::max(ReplyLimit(), 0);
  const INT lost = (MsTillOwedLost(*a) + 99) / 100 - limit;
  return std::max(PaceTicks(a) + INT((BackOffMs(*a) + 99) / 100), lost);
}

// Nothing came from the station, nor went to it, for its reply time-out (the
// last frame's and the quiet after it) and its pace.
bool QuietForItsPace(const StationAccount& a) {
  if (MsTillOwedLost(a) > 0) return false;
  const DWORD last = a.bOwed > 0 ? std::max(a.dwLastAnswer, a.astOwed[a.bOwed - 1].dwSent) : a.dwLastAnswer;
  // One silent since its last frame went is tried again more rarely: on a
  // multi-drop line it costs the others one reply time-out in a few.
  const DWORD quiet = a.bAnswered ? 2 * ReplyMs() + 100 : 3 * (ReplyMs() + 100);
  return INT(LinkMs() - last) >= INT(quiet + a.dwPace + BackOffMs(a));
}

void EndDrain() {
  LinkState& s = g_stLinkState;
  s.bDraining = 0;
  s.bCheckOut = 0;
  LeaveQuietWait();
  s.bSendHeld = 0;
  s.nTimeoutCounter = 0;
  s.bState = LINK_IDLE;
  PlcRequestScheduler(1);
}

void SendTry() {
  LinkState& s = g_stLinkState;
  s.bCheckOut = 0;
  if (StationAccount* a = CurrentAccount(); a && Counted()) {
    Owe(*a, 0);
    if (!s.bResendTry) s.dwFirstTry = a->dwNext;
  }
  s.stCurrent.dwSendTick = Now();
  s.bSentCatchingUp = s.bCatchingUp;
  CountTimeoutFromNow();
  if (g_stLinkHooks.pfnSendPlcRequest) g_stLinkHooks.pfnSendPlcRequest();
}

// A check of `shape` for the current request's station, sent as a read.
void SendCheck(StationAccount& a, INT shape) {
  LinkState& s = g_stLinkState;
  Owe(a, BYTE(1 + shape));
  s.bCheckOut = 1;
  s.bCheckShape = BYTE(shape);
  s.nTimeoutCounter = 0;
  CountTimeoutFromNow();
  if (g_stLinkHooks.pfnSendPlcRequest) g_stLinkHooks.pfnSendPlcRequest();
}

// The station was quiet for its reply time-out and its pace while it owes
// frames: one check of a shape it owes none of (true) while its answers keep
// coming; with no checks, its owed frames are taken as lost.
bool CheckOrGiveUpOwed(StationAccount& a) {
  // Nothing came from it since its last frame went, quiet for its pace: an
  // outage (a check that goes now is not taken as refused when overtaken).
  if (a.bOwed > 0 && INT(a.dwLastAnswer - a.astOwed[a.bOwed - 1].dwSent) < 0) a.bAnswered = 0;
  if (Checked(&a)) {
    // A station silent since its last frame went gets the request's resend
    // (a check lost in the silence would only hold its shape), but no other
    // request while it owes a try of one before: its answer would be taken for
    // that try's, and the new request's for the next one's.
    const LinkState& s = g_stLinkState;
    const bool earlierTry = std::any_of(a.astOwed, a.astOwed + a.bOwed, [&](const OwedFrame& f) {
      return f.bShape == 0 && (s.bFirstTryDue || f.dwRequest != s.dwFirstTry);
    });
    if (!a.bAnswered && !earlierTry) return false;
    const INT shape = FreeShape(a);
    if (shape >= 0) {
      SendCheck(a, shape);
      return true;
    }
    return false;
  }
  // Without checks, the frames it may no longer answer are lost (LostAtMs;
  // the request in flight's own tries stay owed: its resend goes beside
  // them); the newer are still owed.
  if (INT(LinkMs() - LostAtMs(a, a.dwOldestSent)) >= 0) ForgetOldestOwed(a);
  const auto lost = [&a](const OwedFrame& f) { return !OwnTry(a, f) && INT(LinkMs() - LostAtMs(a, f.dwSent)) >= 0; };
  a.bOwed = BYTE(std::remove_if(a.astOwed, a.astOwed + a.bOwed, lost) - a.astOwed);
  return false;
}

// What the station owes changed: when nothing is owed, a drain ends, and a
// request held for the station's answers goes.
void AfterAnswer(StationAccount& a) {
  LinkState& s = g_stLinkState;
  if (&a != CurrentAccount() || OwesTry(a)) return;
  // The line waited idle for the station's answers: the next request goes.
  if (s.bState == LINK_IDLE) {
    if (!s.bQuietWait) return;
    LeaveQuietWait();
    s.bSendHeld = 0;
    PlcRequestScheduler(1);
    return;
  }
  if (s.bDraining) {
    EndDrain();
    return;
  }
  // The check, or the wait, held the request: it goes now.
  if (s.bCheckOut || (s.bSendHeld && !s.bRetryPending)) {
    EndRequestTry();
    s.bCheckOut = 0;
    LeaveQuietWait();
    s.bSendHeld = 0;
    s.nTimeoutCounter = 0;
    SendCurrentRequest();
  }
}

// The request in flight is an own write that may wait aside while its station
// owes answers (see ResumeParkedRequest).
bool Parkable() {
  const LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  return linkparam::MultiStation() && CheckShapes() > 0 && Counted() && !s.bDraining && (r.bKind & 1) &&
         r.bTarget == 1 && r.bDeviceType < kFirstModuleStepType && s.nParked < kParkedKept && SlotOf(r.wLink, r.wStation) >= 0;
}

// The write waits aside, the link is free for the other stations.
void Park() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  INT at = s.nParked;
  if (s.bResumed)
    for (INT i = 0; i < s.nParked && at == s.nParked; ++i)
      if (s.astParked[i].stRequest.wStation == r.wStation && s.astParked[i].stRequest.wLink == r.wLink) at = i;
  std::copy_backward(s.astParked + at, s.astParked + s.nParked, s.astParked + s.nParked + 1);
  ++s.nParked;
  s.astParked[at] = {r, s.dwFirstTry, s.bFirstTryDue, s.bTimedOut};
  EndRequestTry();
  s.bCheckOut = 0;
  LeaveQuietWait();
  s.bSendHeld = 0;
  s.nTimeoutCounter = 0;
  s.nRetryCounter = 0;
  s.bState = LINK_IDLE;
}

// The check in flight went unanswered at its time-out: it counts toward no
// retry, message or total; the next frame waits for the line to be quiet. On a
// multi-drop line its station is switched off as one whose requests time out is.
void CheckTimedOut() {
  LinkState& s = g_stLinkState;
  BeginQuietWait(OwedWaitTicks(CurrentAccount()), true);
  s.bTimeoutStepFree = s.nProtocolStep == 0;
  s.bSendHeld = !s.bDraining;
  s.bCheckOut = 0;
  if (!linkparam::MultiStation()) return;
  const INT slot = StationSlot();
  if (slot < 0) return;
  BYTE& failures = s.abStationFailures[slot];
  if (failures < kStationFailuresBeforeOff) {
    ++failures;
    if (PolledRoundAgain()) {
      LeaveQuietWait();
      s.bSendHeld = 0;
      PlcRequestDropped();
    } else if (Parkable()) {
      Park();
    }
    return;
  }
  failures = 0;
  LeaveQuietWait();
  s.bSendHeld = 0;
  SwitchStationOff();
  s.nTimeoutCounter = 0;
  s.nRetryCounter = 0;
  if (s.bDraining) {
    EndDrain();
    return;
  }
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
  s.bResumed = 0;
  s.bTimedOut = 0;
  s.bFirstTryDue = 1;
  s.bCheckOut = 0;
  s.bDraining = 0;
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

bool AnswerMarks(DWORD tryMark, DWORD answerMark) {
  if (tryMark == 0 || answerMark == 0) return true;
  if (answerMark & kMarkKindOnly) return ((tryMark ^ answerMark) & ~kMarkKindOnly & 0xFFFF0000u) == 0;
  return tryMark == answerMark;
}

void MarkTrySent(DWORD mark) {
  StationAccount* a = CurrentAccount();
  if (!a || a->bOwed == 0 || !Counted() || g_stLinkState.bCheckOut) return;
  OwedFrame& f = a->astOwed[a->bOwed - 1];
  if (f.bShape == 0 && f.dwNumber == a->dwNext) f.dwMark = mark;
}

bool OwedAnswerCame(INT station, INT shape, DWORD mark) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  StationAccount* a = station >= 0 ? AccountOf(r.wLink, WORD(station)) : CurrentAccount();
  // A station beyond the table has no account: its answer is the request's.
  if (!a) return shape < 0 && (station < 0 || WORD(station) == r.wStation) && s.bState != LINK_IDLE && !s.bDraining;
  // Frames owed before those counted one by one are answered first: an
  // answer of a kind they hold is one of theirs; of a kind they hold none of,
  // it shows them answered or lost.
  if (OldestOwed(*a) > 0) {
    WORD& oldest = shape < 0 ? a->wOldestTries : a->awOldestChecks[std::min(shape, kCheckShapes - 1)];
    if (oldest == 0) {
      ForgetOldestOwed(*a);
    } else {
      --oldest;
      AnswerCame(*a);
      return false;
    }
  }
  // Nothing owed at all: a frame that went past the count (a module's own
  // step) was answered, the request's if it is in flight.
  if (a->bOwed == 0) return shape < 0 && a == CurrentAccount() && s.bState != LINK_IDLE && !s.bDraining;
  INT at = FirstOwed(*a, BYTE(shape < 0 ? 0 : 1 + std::min(shape, kCheckShapes - 1)), mark);
  // An answer that fits no owed try is the oldest one's as far as anyone can
  // tell: its module judges it (a reply of the wrong function is that
  // request's fault, told and tried again).
  if (at < 0 && shape < 0) at = FirstOwed(*a, 0);
  // Nothing of that shape is owed: an answer no frame of the link's asked for.
  if (at < 0) return false;
  const WORD named = WORD(station >= 0 ? station : r.wStation);
  RetireBefore(*a, at, named, shape >= 0);
  const DWORD number = a->astOwed[0].dwNumber;
  // A try of a write waiting aside: it reached its station.
  if (shape < 0)
    for (INT i = 0; i < s.nParked; ++i) {
      LinkState::ParkedRequest& p = s.astParked[i];
      if (p.dwFirstTry == a->astOwed[0].dwRequest && AccountOf(p.stRequest.wLink, p.stRequest.wStation) == a)
        p.bAnswered = 1;
    }
  // Answered within its reply time-out: the station answers in time.
  if (LinkMs() - a->astOwed[0].dwSent <= ReplyMs()) s.abStationFailures[a - s.astAccount] = 0;
  PayOldest(*a);
  const bool ours = shape < 0 && a == CurrentAccount() && s.bState != LINK_IDLE && !s.bDraining &&
                    number >= s.dwFirstTry && !s.bFirstTryDue;
  if (!ours) AfterAnswer(*a);
  return ours;
}

bool ReplyCompleted() {
  StationAccount* a = CurrentAccount();
  if (!a || !Counted()) return true;
  if (a->bOwed == 0 && OldestOwed(*a) == 0) return !g_stLinkState.bDraining;
  return OwedAnswerCame(-1, -1);
}

bool Draining() { return g_stLinkState.bDraining != 0; }

bool DrainOwed() {
  LinkState& s = g_stLinkState;
  StationAccount* a = CurrentAccount();
  // On a multi-drop line the station's next request waits instead, and the
  // others are polled meanwhile.
  if (!a || !OwesTry(*a) || !Counted() || s.bState == LINK_IDLE || linkparam::MultiStation()) return false;
  s.bDraining = 1;
  s.bCheckOut = 0;
  s.nTimeoutCounter = 0;
  BeginQuietWait(OwedWaitTicks(a), false);
  return true;
}

bool TimedOutAnswerTaken() {
  const LinkState& s = g_stLinkState;
  return s.bQuietWait && s.bQuietWaitAfterTimeout && s.bTimeoutStepFree && s.bSendHeld && s.nProtocolStep == 0 &&
         !s.bDraining;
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
  StationAccount* a = CurrentAccount();
  const bool quiet = s.bQuietDone || (a && a->bQuietOwingChecks);
  s.bQuietDone = 0;
  if (a && Counted() && OwesBeforeThisTry(*a)) {
    // The station owes frames: nothing new until they are answered or it has
    // been quiet for its reply time-out and its pace.
    if (!quiet && !QuietForItsPace(*a)) {
      // On a multi-drop line a read of it waits for its poll to come round
      // again: the other stations are polled meanwhile.
      if (PolledRoundAgain() && s.bFirstTryDue) {
        PlcRequestDropped();
        return;
      }
      // A write of it waits aside.
      if (Parkable()) {
        Park();
        return;
      }
      BeginQuietWait(OwedWaitTicks(a), false);
      s.bSendHeld = 1;
      return;
    }
    if (CheckOrGiveUpOwed(*a)) return;
    // Both shapes of check owed unanswered: the request's try goes; its
    // answer retires the checks before the try it pays off.
  }
  s.bResendTry = !s.bFirstTryDue;
  // A write that waited aside builds its frame afresh: what a module kept of
  // its first try belongs to another request by now.
  s.bResending = s.bResendTry && !s.bRebuild;
  s.bRebuild = 0;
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
  // it sends next waits for the line to be quiet for the station's reply
  // time-out and its pace (the timed-out try's answer that comes in the wait
  // is taken).
  EndRequestTry();
  StationAccount* account = CurrentAccount();
  // A frame the station has answered nothing since, sent longer ago than the
  // slowest pace and a reply time-out (LostAtMs), went in a silence and was lost. Not
  // where checks tell answers apart: no owed frame is taken as lost by time
  // there (a late answer of a try would be taken for a newer try's, of a
  // check for a newer check's of its shape); a check's answer retires them.
  if (account) {
    INT lost = 0;
    while (lost < account->bOwed && !Checked(account) && INT(LinkMs() - LostAtMs(*account, account->astOwed[lost].dwSent)) > 0 &&
           INT(account->dwLastAnswer - account->astOwed[lost].dwSent) < 0)
      ++lost;
    std::copy(account->astOwed + lost, account->astOwed + account->bOwed, account->astOwed);
    account->bOwed = BYTE(account->bOwed - lost);
  }
  if (s.bCheckOut) {
    CheckTimedOut();
    return true;
  }
  const bool paced = AnswersKeepComing(account);
  BeginQuietWait(OwedWaitTicks(account), true);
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
    // The others are polled at once: its late answers name it.
    if (CheckShapes() > 0 && Counted()) LeaveQuietWait();
    s.nTimeoutCounter = 0;
    s.nRetryCounter = 0;
    PlcRequestDropped();
    return true;
  }
  if (multiStation) ++failures;
  // On a multi-drop line a read of a station late or silent waits for its
  // poll to come round again: the other stations are polled meanwhile, and
  // the station's late answer, which names it, is counted off what it owes.
  if (PolledRoundAgain()) {
    if (failures == 1) RaiseSystemMessage(kNoResponse, 0);
    LeaveQuietWait();
    s.bSendHeld = 0;
    s.nRetryCounter = 0;
    PlcRequestDropped();
    return true;
  }
  // A write of it waits aside, to go again once the station may be sent to.
  if (Parkable()) {
    if (failures == 1) RaiseSystemMessage(kNoResponse, 0);
    Park();
    return true;
  }
  const INT retries = std::int8_t(SystemParameterByte(linkparam::kRetryCount));
  if (++s.nRetryCounter > retries) {
    s.nRetryCounter = 0;
    // Without a retry count (the compiler leaves the byte 0) there is no last
    // retry to warn at: the first time-out warns, or a PLC that stopped
    // answering would go unnoticed.
    if (retries <= 0) RaiseSystemMessage(kNoResponse, 0);
    // A station whose answers keep coming is late, not lost: no re-attach,
    // nothing dropped, and its writes reach it in the order they were made.
    if (paced) {
      PlcRequestFailed();
      return true;
    }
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
  s.nReceivedLength = 0;
  // A bad reply while the link waits for what its station owes is one of those
  // answers garbled: nothing to try again.
  if (s.bDraining) return;
  s.bRetryPending = 1;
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
  s.bCheckOut = 0;
  s.bDraining = 0;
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
  g_stLinkState.bCheckOut = 0;
  g_stLinkState.bDraining = 0;
  EndRequestTry();
}

void SetRequestInFlightAside() { SetAside(g_stLinkState.stCurrent); }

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

bool ResumeParkedRequest(bool (*givenUp)(const PlcRequest& request)) {
  LinkState& s = g_stLinkState;
  for (INT i = 0; i < s.nParked;) {
    const LinkState::ParkedRequest p = s.astParked[i];
    const StationAccount* a = AccountOf(p.stRequest.wLink, p.stRequest.wStation);
    const bool dropped = givenUp(p.stRequest);
    if (!dropped && a && OwesTry(*a) && !QuietForItsPace(*a)) {
      ++i;
      continue;
    }
    std::copy(s.astParked + i + 1, s.astParked + s.nParked, s.astParked + i);
    --s.nParked;
    if (dropped) continue;
    SetCurrentRequest(p.stRequest);
    NewRequestCurrent();
    // Answered while it waited: done, not sent again (a write executed
    // again after a newer one would leave the older value).
    if (p.bAnswered) {
      PlcRequestSucceeded();
      s.bState = LINK_IDLE;
      continue;
    }
    s.dwFirstTry = p.dwFirstTry;
    s.bResumed = 1;
    s.bRebuild = 1;
    s.bFirstTryDue = p.bFirstTryDue;
    s.bTimedOut = p.bTimedOut;
    SendCurrentRequest();
    return true;
  }
  return false;
}

INT DropParkedRequests() {
  LinkState& s = g_stLinkState;
  INT own = 0;
  for (INT i = 0; i < s.nParked; ++i) {
    const PlcRequest& r = s.astParked[i].stRequest;
    // A peer's write is answered at once, or its panel would wait out its time-out.
    if (r.bKind != 1) {
      if (g_stLinkHooks.pfnRefusePeer) g_stLinkHooks.pfnRefusePeer(r);
      continue;
    }
    ++own;
    if (g_stKernelServices.pfnWindowRequestDown) g_stKernelServices.pfnWindowRequestDown(r.nWindow);
  }
  s.nParked = 0;
  return own;
}

bool ParkAheadOfItsStation(const PlcRequest& r) {
  LinkState& s = g_stLinkState;
  if (s.nParked >= kParkedKept) return false;
  INT at = 0;
  while (at < s.nParked && !(s.astParked[at].stRequest.wStation == r.wStation && s.astParked[at].stRequest.wLink == r.wLink))
    ++at;
  if (at == s.nParked) return false;
  std::copy_backward(s.astParked + at, s.astParked + s.nParked, s.astParked + s.nParked + 1);
  ++s.nParked;
  s.astParked[at] = {r, 0, 1, 0};
  return true;
}
