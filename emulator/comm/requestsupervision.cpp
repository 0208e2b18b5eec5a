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

// Multi-station mode gives up on a station that keeps failing.
void SwitchStationOff() {
  const PlcRequest& r = g_stLinkState.stCurrent;
  const INT link = r.wLink == 1 ? 1 : 0;
  if (r.wStation >= kStationCount) return;
  g_abStationEnabled[link * kStationCount + r.wStation] = 0;
  const std::span<WORD> bits = g_stKernelServices.pfnMemoryWords ? g_stKernelServices.pfnMemoryWords(MemoryArea::LocalBits)
                                                                  : std::span<WORD>{};
  const size_t bit = size_t((link ? linklocal::kAuxStationBits : linklocal::kMainStationBits) + r.wStation);
  if (bit / 16 < bits.size()) bits[bit / 16] = WORD(bits[bit / 16] & ~(1u << (bit % 16)));
}

INT ReplyLimit() {
  const LinkState& s = g_stLinkState;
  return s.bAuxCurrent ? GetAuxReplyLimit() : INT(std::int8_t(SystemParameterByte(linkparam::kReplyTimeout)));
}

// A reply time-out leaves the request's answer, or its resend's, possibly on
// its way: nothing goes out until the line has been quiet for a reply
// time-out, so that a late reply can never be taken for a later request's.
void BeginQuietWait() {
  LinkState& s = g_stLinkState;
  s.bQuietWait = 1;
  s.nQuietTicks = 0;
  s.nQuietWaitTicks = 0;
  s.nReceivedLength = 0;
}

// One 100 ms tick of the quiet wait; it ends once no byte came for a reply
// time-out, or when a line that never falls quiet has held it for
// kQuietWaitTimeouts time-outs: then whatever came is thrown away and the
// link goes on.
void QuietWaitTick() {
  LinkState& s = g_stLinkState;
  const INT limit = std::max(ReplyLimit(), 0);
  ++s.nQuietWaitTicks;
  if (++s.nQuietTicks <= limit && s.nQuietWaitTicks <= kQuietWaitTimeouts * (limit + 1)) return;
  s.bQuietWait = 0;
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
  if (!s.bAnswerOwed) return;
  s.bAnswerOwed = 0;
  BeginQuietWait();
}

bool QuietWaitTakes(INT length) {
  LinkState& s = g_stLinkState;
  if (!s.bQuietWait) return false;
  if (length > 0) s.nQuietTicks = 0;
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
  g_stLinkState.bSentCatchingUp = g_stLinkState.bCatchingUp;
  CountTimeoutFromNow();
  if (g_stLinkHooks.pfnSendPlcRequest) g_stLinkHooks.pfnSendPlcRequest();
}

bool PlcReplyTimeoutTick() {
  LinkState& s = g_stLinkState;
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
  BeginQuietWait();

  LocalDword(linklocal::kTimeouts, ++s.dwTimeoutTotal);
  s.nProtocolStep = 0;
  if (g_stLinkHooks.pfnTimeoutDispatch) g_stLinkHooks.pfnTimeoutDispatch();
  PlcRequestQueuePurge();
  // A station that timed out three times in a row is switched off, so that
  // the other stations of a multi-drop line are polled on. This comes before
  // the retry count: the compiler leaves that 0, which would re-attach at
  // every time-out and never reach the switch-off.
  const bool multiStation = linkparam::MultiStation();
  if (multiStation && s.bStationFailures >= kStationFailuresBeforeOff) {
    s.bStationFailures = 0;
    SwitchStationOff();
    s.nTimeoutCounter = 0;
    s.nRetryCounter = 0;
    PlcRequestDropped();
    return true;
  }
  if (multiStation) ++s.bStationFailures;
  // If this request is sent again, the first try's answer may still come.
  s.bAnswerOwed = 1;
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
