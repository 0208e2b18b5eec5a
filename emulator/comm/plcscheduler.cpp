#include "emulator/comm/plcscheduler.h"

#include <algorithm>

#include "emulator/comm/commpause.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/polllist.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"

namespace {

constexpr INT kNotAPlcRequest = 10004;
constexpr INT kNotAPlcRequestParam = 10101;

bool NetworkRequestPending() {
  return g_stLinkHooks.pfnIsNetworkRequestPending && g_stLinkHooks.pfnIsNetworkRequestPending();
}

void TopUpPollQueue() {
  for (INT i = 0; i < kPollReadsPerPass; ++i) {
    if (PlcRequestQueueCount() >= kPollQueueLowWater || GetObjectQueueCount() >= kBusyMessageCount) return;
    INT urgent = 0;
    if (const PlcRequest* range = PollNextNode(&urgent)) PlcRequestQueuePut(*range);
  }
}

// The panel's own requests have a turn among waiting peers' at most once in
// kOwnTurnTicks link ticks (100 ms each).
constexpr DWORD kOwnTurnTicks = 5;

INT PeerRequestsWaiting() {
  return g_stLinkHooks.pfnNetworkRequestsWaiting ? std::max(g_stLinkHooks.pfnNetworkRequestsWaiting(), 1) : 1;
}

// Peers' requests go in rounds: each round takes as many as waited when it
// began, one per peer in their order, and between two rounds the panel's own
// polls and writes, when they wait, have one turn once kOwnTurnTicks have
// passed since their last. An own turn is followed by a round whenever a peer
// waits: one own request takes as long as the PLC does, and a PLC slower than
// kOwnTurnTicks would otherwise find the next own turn due at once (a second
// own turn before the peers, or none for them at all). So with n peers and a
// PLC time t a peer's request is answered within (n + 1) x t of reaching the
// server, and the panel's own requests are neither starved nor take every
// other turn.
PlcRequest TakeRequest() {
  PlcQueues& q = g_stPlcQueues;
  const bool peerWaits =
      linkparam::NetworkRole() != 0 && NetworkRequestPending() && g_stLinkHooks.pfnTakeNetworkRequest;
  const bool ownDue = PendingRequestCount() > 0 && q.nPeerTurnsLeft == 0 && !q.bOwnTurnLast &&
                      g_stLinkState.dwLinkTicks - q.dwOwnTurnTick >= kOwnTurnTicks;
  if (!peerWaits || ownDue) {
    q.nPeerTurnsLeft = 0;
    q.dwOwnTurnTick = g_stLinkState.dwLinkTicks;
    q.bOwnTurnLast = true;
    return TakeNextRequest();
  }
  q.bOwnTurnLast = false;
  if (q.nPeerTurnsLeft == 0) q.nPeerTurnsLeft = PeerRequestsWaiting();
  --q.nPeerTurnsLeft;
  return g_stLinkHooks.pfnTakeNetworkRequest();
}

// A request queued before its station was switched off (multi-station mode)
// is not sent: it would only time out again and hold the other stations up.
// An own write gives its window's outstanding count back and is told, as a
// write that never reached the PLC: "PLC write error ??? real write is:0".
bool GivenUpForItsStation(const PlcRequest& request) {
  if (request.bTarget != 1 || request.bKind >= 2 || StationEnabledOn(request.wLink, request.wStation) == 1) return false;
  if (request.bKind == 1) {
    if (g_stKernelServices.pfnWindowRequestDown) g_stKernelServices.pfnWindowRequestDown(request.nWindow);
    RaiseSystemMessage(kWriteDroppedMessage, 0);
  }
  return true;
}

void Send(PlcRequest request) {
  if (IsEmptyRequest(request)) return;   // nothing to send this pass
  if (request.bTarget != 1) {
    RaiseSystemMessage(kNotAPlcRequest, kNotAPlcRequestParam);
    return;
  }
  SetCurrentRequest(request);
  NewRequestCurrent();
  NetClientNewRequest();
  if (request.bKind >= 2 && linkparam::NetworkRole() == linkparam::kRoleServer)
    g_stLinkState.bNetSequence = request.bSequence;
  SendCurrentRequest();
}

}  // namespace

void PlcRequestScheduler(INT) {
  // Nothing goes out during the pause, nor while the line must fall quiet after a time-out.
  if (SendsHeld() || KernelHalted || !RequestGapElapsed()) return;
  RequestGapReset();
  TopUpPollQueue();
  if (GetLinkState() != LINK_IDLE) return;
  if (PendingRequestCount() == 0 && !NetworkRequestPending() && g_stLinkState.nParked == 0) return;
  PlcQueues& q = g_stPlcQueues;
  if (q.bClosing) return;
  q.bSchedulerBusy = true;
  // With every place aside taken, nothing new goes until a write waiting
  // aside has: a write of its station must not overtake it.
  if (ResumeParkedRequest(GivenUpForItsStation) || g_stLinkState.nParked >= kParkedKept) {
    q.bSchedulerBusy = false;
    return;
  }
  PlcRequest request = TakeRequest();
  while (GivenUpForItsStation(request)) request = TakeRequest();
  Send(request);
  q.bSchedulerBusy = false;
}
