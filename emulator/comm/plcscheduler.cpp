#include "emulator/comm/plcscheduler.h"

#include "emulator/comm/commpause.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/polllist.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"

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

PlcRequest TakeRequest() {
  if (linkparam::NetworkRole() != 0 && NetworkRequestPending() && g_stLinkHooks.pfnTakeNetworkRequest)
    return g_stLinkHooks.pfnTakeNetworkRequest();
  return TakeNextRequest();
}

void Send(PlcRequest request) {
  if (IsEmptyRequest(request)) return;   // nothing to send this pass
  if (request.bTarget != 1) {
    RaiseSystemMessage(kNotAPlcRequest, kNotAPlcRequestParam);
    return;
  }
  SetCurrentRequest(request);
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
  if (PendingRequestCount() == 0 && !NetworkRequestPending()) return;
  PlcQueues& q = g_stPlcQueues;
  if (q.bClosing) return;
  q.bSchedulerBusy = true;
  Send(TakeRequest());
  q.bSchedulerBusy = false;
}
