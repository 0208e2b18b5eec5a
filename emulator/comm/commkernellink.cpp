/*
 * Connects the kernel to the communication code. InstallCommKernelLink registers the one CommLink
 * object as the kernel's link and sets the hooks through which networked peers are served. A
 * kernel call then passes through CommLink to a free function, to an optional driver hook in
 * g_stLinkHooks, or straight to g_stLinkState, whose link state, pause, refresh and station marks
 * are shared with the rest of the link code. Driver hooks may be null, so the class tests each
 * before calling it and otherwise does nothing or uses a built-in answer.
 */
#include "emulator/comm/commkernellink.h"

#include <algorithm>

#include "emulator/comm/bcdcodec.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/commpause.h"
#include "emulator/comm/dataarrival.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/internalanswer.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/comm/polllist.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr BYTE kInfoBlockDeviceType = 210;

// Bit-write mode of the built-in modules: 1 writes the whole word that holds the bit.
INT BuiltInBitWriteMode() {
  // Consulted by QueryBitWriteMode only while no driver hook answers; PLC types not listed give
  // mode 0.
  switch (SystemParameterWord(sp::kPlcType)) {
    case 13: case 16: case 29: case 45: case 60: return 1;
    default: return 0;
  }
}

// Many methods bear the name of the free function they forward to. The leading :: is needed there:
// without it the name would resolve to the method itself, which would call itself endlessly or not
// compile.
class CommLink final : public KernelLink {
 public:
  void LinkReceiveInit() override { ::LinkReceiveInit(); }
  void NetReceiveRingInit() override { ::NetReceiveRingInit(); }
  void LinkStateReset() override { ::LinkStateReset(); }
  void CommPauseStart() override { ::CommPauseStart(); }
  // State of the link layer that nothing reads.
  void AuxReceiveInit() override {}
  void AuxReceiveCountInit() override {}
  void LinkTimingInit() override {}
  void PlcRequestQueueReset() override { ::PlcRequestQueueReset(); }
  void PlcCommandQueueReset() override { ::PlcCommandQueueReset(); }
  // Both queues are worked on, and the result is the sum of what the two calls return.
  INT DropWaitingCommands() override { return ::PlcCommandQueueKeepModuleSteps() + DropParkedRequests(); }
  void PollListInit() override { ::PollListInit(); }
  void ClearModuleRequests() override { ::ClearModuleRequests(); }
  void InitDataArrivalTable() override { ::InitDataArrivalTable(); }
  void ReceiveHookReset() override { ::ReceiveHookReset(); }

  void BindPlcDriver() override {
    if (g_stLinkHooks.pfnBindPlcDriver) g_stLinkHooks.pfnBindPlcDriver();
  }
  void BindAuxDriver() override {
    if (g_stLinkHooks.pfnBindAuxDriver) g_stLinkHooks.pfnBindAuxDriver();
  }
  // The request gap is reset and the driver's init hook run before the first request is queued.
  // With a non-zero kPanelNetwork byte or a run mode other than 0, nothing is queued here.
  void CommInit() override {
    // Panel memory keeps its words in the PLC's byte order from here on.
    SetMemoryByteOrderFlag(&g_dwPlcByteOrder);
    RequestGapReset();
    if (g_stLinkHooks.pfnDriverCommInit) g_stLinkHooks.pfnDriverCommInit();
    // On-line through a panel the first request reads its information block.
    if (SystemParameterByte(sp::kPanelNetwork) == 0 && Host().RunMode() == 0) {
      PlcRequest r{};
      r.nWindow = -1;
      r.bKind = 1;
      r.bTarget = 1;
      r.bDeviceType = kInfoBlockDeviceType;
      ::PlcCommandQueuePut(r, 1, 1);
    }
  }
  INT QueryBitWriteMode() override {
    // A driver's hook takes precedence over the built-in table by PLC type.
    return g_stLinkHooks.pfnQueryBitWriteMode ? g_stLinkHooks.pfnQueryBitWriteMode() : BuiltInBitWriteMode();
  }
  void SetBitWriteMode(INT mode) override { ::SetBitWriteMode(mode); }
  void SetPlcPortMode(INT mode) override { ::SetPlcPortMode(mode); }
  void SetPlcPortParams(INT a, INT b, INT c, INT d) override { ::SetPlcPortParams(a, b, c, d); }

  BOOL RegisterWindowReads(INT window, INT pool) override { return ::RegisterWindowReads(window, pool); }
  BOOL UnregisterWindowReads(INT window) override { return ::UnregisterWindowReads(window); }
  void PlcRequestQueuePurge() override { ::PlcRequestQueuePurge(); }
  void PollRestartAtWindow(INT window) override { ::PollRestartAtWindow(window); }
  void DetachRequestFromWindow(INT window) override { ::DetachRequestFromWindow(window); }
  // Only sets a mark. While it stands LinkQuietMs returns 1, so the kernel thread does not sleep
  // past the refresh.
  void RequestInternalRefresh() override { g_stLinkState.bRefreshDue = 1; }

  bool CommPauseActive() override { return ::CommPauseActive(); }
  void ResponseErrorCountInc() override { ::ResponseErrorCountInc(); }
  DWORD ResponseErrorCount() override { return ::ResponseErrorCount(); }
  void ResponseErrorCountReset() override { ::ResponseErrorCountReset(); }

  void CommPauseUpdate() override { ::CommPauseUpdate(); }
  void CommPauseReset() override { ::CommPauseReset(); }
  void PlcReplyDistribute(INT force) override { ::PlcReplyDistribute(force); }
  void PlcRequestScheduler(INT flag) override { ::PlcRequestScheduler(flag); }
  void NetLinkPoll() override { ::NetLinkPoll(); }

  void RequestGapTick() override { ::RequestGapTick(); }
  void CommTick() override {
    if (g_stLinkHooks.pfnCommTick) g_stLinkHooks.pfnCommTick();
  }
  void CommPauseTick() override { ::CommPauseTick(); }
  void OfflineReplyTick() override {
    if (g_stLinkHooks.pfnOfflineReplyTick) g_stLinkHooks.pfnOfflineReplyTick();
  }
  void PlcReplyTimeoutTick() override { ::PlcReplyTimeoutTick(); }
  // Tells the kernel how many milliseconds may pass before the link needs its next scan. 1 means
  // that work is waiting now; otherwise the result is the nearest deadline found, or
  // kKernelQuietForever when there is none. The early returns come first because nothing computed
  // later could shorten the wait further.
  DWORD LinkQuietMs() override {
    const LinkState& s = g_stLinkState;
    // Internal readers and requests are answered, a peer's request taken, by the next scan.
    if (s.bRefreshDue || InternalRequestCount() > 0) return 1;
    if (g_stLinkHooks.pfnIsNetworkRequestPending && g_stLinkHooks.pfnIsNetworkRequestPending()) return 1;
    // Off-line nothing reaches a line, so a driver's tick may run late.
    if (!g_bOfflineSimulation && CommTickRuns()) return 1;
    // Otherwise the link's next step has its own time: the simulated reply
    // at the end of its count-down, the end of a pause, the next request once
    // parameter 214's gap has passed. A request in flight ends with its reply
    // (the hand-over wakes the kernel thread), its retry timer or a time-out
    // at a 100 ms step, which the kernel thread's sleep keeps to; so does the
    // quiet wait after a time-out, which holds the next request.
    DWORD quiet = kKernelQuietForever;
    // A count-down of 0 or less means no simulated reply is due and sets no deadline.
    if (OfflineReplyCountdown() > 0) quiet = DWORD(OfflineReplyCountdown());
    if (s.bPause) {
      // The lower bound of 1 keeps a count-down that has run out from giving 0, or a negative one
      // from turning into a huge DWORD. With a reply due in 50 and a pause of 20 the result is 20.
      quiet = std::min(quiet, DWORD(std::max(s.nPauseCountdown, 1)));
    } else if (s.bState == LINK_IDLE && !s.bRetryPending && !s.bQuietWait && PendingRequestCount() > 0) {
      // Reached only outside a pause, so the gap counts only when a request could really start. An
      // idle link with no pending request adds no deadline.
      quiet = std::min(quiet, RequestGapRemainingMs());
    }
    return quiet;
  }

  BYTE GetLinkState() override { return ::GetLinkState(); }
  void SetLinkState(BYTE state) override { ::SetLinkState(state); }
  // Frees the link from its current request and returns true only when that was a write with bKind
  // 1, so the caller learns that one of the panel's own writes was lost.
  bool DropRequestInFlight() override {
    LinkState& s = g_stLinkState;
    // Worked out before anything is dropped, since setting the state to LINK_IDLE below would make
    // the test false.
    const bool ownWrite = s.bState == LINK_WRITE && s.stCurrent.bKind == 1;
    s.bSendHeld = 0;
    // A read dropped in the pause the PLC's refusals started is set aside.
    if (::CommPauseActive()) SetRequestInFlightAside();
    // Called while the link still has its old state; LINK_IDLE is set only afterwards.
    RequestInFlightDropped();
    ::SetLinkState(LINK_IDLE);
    // Whoever drops an own write tells of it: a client panel does not again
    // when its next request becomes current.
    if (ownWrite) NetClientWriteTold();
    return ownWrite;
  }
  BYTE InFlightDeviceType() override { return g_stLinkState.bDeviceType; }
  void ClearInFlightDeviceType() override { g_stLinkState.bDeviceType = 0; }
  BYTE DriverStartError() override { return g_stLinkState.bDriverStartError; }
  void SendPanelDeviceQuery() override {
    // Without a panel link the query is silently left out.
    if (CPanelLink* link = PanelLink()) link->SendPanelDeviceQuery();
  }
  void ScheduleRequestRetry() override { ::ScheduleRequestRetry(); }
  INT EncodeStationAddress(INT address, INT station) override {
    // Preset with the plain address, so that is what comes back if the encoder leaves the value
    // alone.
    INT value = address;
    ::EncodeStationAddress(address, &value, station);
    return value;
  }

  void PollListReindexAll() override { ::PollListReindexAll(); }
  void PollListReindexWindow(INT mode, INT window) override { ::PollListReindexWindow(mode, window); }
  // Enables the station at once and also leaves the mark that TakeStationReenable collects.
  // Numbers outside the table are ignored.
  void EnableStation(INT station) override {
    if (station < 0 || station >= 2 * kStationCount) return;
    g_abStationEnabled[station] = 1;
    g_stLinkState.abStationReenable[station] = 1;
  }
  void SetLinkCycleDivider(INT divider) override { ::SetLinkCycleDivider(divider); }

  void DriverNotify(INT code, INT event, LPARAM data) override {
    // This code is reserved for the link's own retry timer: its event goes to RetryTimerFired and
    // never reaches the driver hook.
    if (code == kRetryTimerOwner) {
      RetryTimerFired(data);
      return;
    }
    if (g_stLinkHooks.pfnDriverNotify) g_stLinkHooks.pfnDriverNotify(code, event, data);
  }

  BYTE* PlcCommandQueuePut(const PlcRequest& request, INT kind, INT atHead) override {
    return ::PlcCommandQueuePut(request, kind, atHead);
  }
  bool PlcCommandQueueBusy() override { return ::PlcCommandQueueBusy(); }
  INT PlcCommandQueueCount() override { return ::PlcCommandQueueCount(); }
  INT RequestNodeRead(PlcRequest* request) override { return RequestObjectRead(request); }

  BYTE StationEnabled(const PlcRequest& request) override { return ::StationEnabled(request); }
  bool IsStationBitAddress(INT deviceType, INT bitAddress) override {
    return ::IsStationBitAddress(deviceType, bitAddress);
  }
  INT GetBitWriteMode() override { return ::GetBitWriteMode(); }
  void ReenableStation(INT slot) override {
    // Leaves only the mark, and only for a station now disabled; unlike EnableStation it does not
    // change the enabled flag.
    if (slot >= 0 && slot < 2 * kStationCount && !g_abStationEnabled[slot]) g_stLinkState.abStationReenable[slot] = 1;
  }
  // Collects the mark once: the first call after it was set returns true and clears it, and the
  // next returns false until it is set again.
  bool TakeStationReenable(INT slot) override {
    if (slot < 0 || slot >= kStationSlots || !g_stLinkState.abStationReenable[slot]) return false;
    g_stLinkState.abStationReenable[slot] = 0;
    return true;
  }
  void BinToBcd16(INT size, const BYTE* source, BYTE* destination) override {
    ::BinToBcd16(0, size, source, destination);
  }
  // The owner comes from PLC channel 0, and it matters here: BinToBcd32 follows the reversed byte
  // order only for a non-zero owner. The 16-bit call ignores its owner, so 0 serves there.
  void BinToBcd32(INT size, const BYTE* source, BYTE* destination) override {
    ::BinToBcd32(GetPlcChannel(0), size, source, destination);
  }
  INT PlcMaxWriteWords(INT deviceType) override {
    // The range check guards the table index; an unknown device type gets a limit of 0 words.
    return deviceType >= 0 && deviceType < kDeviceTypeCount ? ::PlcMaxWriteWords()[deviceType] : 0;
  }
  void ConvertByteOrder(INT whole, BYTE* destination, const BYTE* source, INT length) override {
    // A negative length would become a huge size_t, so only positive lengths are passed on.
    if (length > 0) ::ConvertByteOrder(0, whole, destination, source, size_t(length));
  }
  void PlcRequestQueuePut(const PlcRequest& request) override { ::PlcRequestQueuePut(request); }
  void ServeInternalRequest(const PlcRequest& request) override { ::ServeInternalRequest(request); }
  bool IsPlcDeviceType(INT deviceType) override { return ::IsPlcDeviceType(deviceType); }
  INT PlcMaxReadWords(INT deviceType) override {
    return deviceType >= 0 && deviceType < kDeviceTypeCount ? ::PlcMaxReadWords()[deviceType] : 0;
  }
  // The size is fixed at 2, so the size check cannot fail and the result can be dropped.
  void Bcd16ToBin(const BYTE* source, BYTE* destination) override { ::Bcd16ToBin(0, 2, source, destination); }
  INT SendPrinterData(const BYTE* bytes, INT n) override {
    CPanelLink* link = PanelLink();
    // Returns 0 when there is no panel link to send through.
    return link ? link->SendPrinterData(bytes, n) : 0;
  }
  INT DecodePlcAddress(INT deviceType, INT value, INT* address, WORD* station) override {
    return ::DecodePlcAddress(deviceType, value, address, station);
  }
  std::string FormatPlcAddress(INT form, INT deviceType, INT address, INT bitOrCount, INT station) override {
    return ::FormatPlcAddress(form, 1, FindAddressType(deviceType), address, bitOrCount, station);
  }
};

}  // namespace

KernelLink& CommKernelLink() {
  // Built on the first call and kept until the program ends, so the pointer given to SetKernelLink
  // stays valid.
  static CommLink link;
  return link;
}

// Must run before the kernel uses its link.
void InstallCommKernelLink() {
  SetKernelLink(&CommKernelLink());
  InstallDriverDispatch();
  // Set after InstallDriverDispatch, so these entries stand even if that call writes to the same
  // table.
  LinkHooks& h = g_stLinkHooks;
  h.pfnIsNetworkRequestPending = [] { return BOOL(IsNetworkRequestPending()); };
  h.pfnTakeNetworkRequest = TakeNetworkRequest;
  h.pfnNetworkRequestsWaiting = NetworkRequestsWaiting;
  h.pfnAnswerPeer = AnswerPeer;
  h.pfnRefusePeer = RefusePeer;
  h.pfnReconnectSocket = [] {
    // The link is looked up at each call rather than kept, so the hook copes with a panel link
    // that is absent or replaced later.
    if (CPanelLink* link = PanelLink()) link->RetryConnect();
  };
}
