// A PLC communication that records every call the kernel makes, keeps the
// requests queued through it, and lets tests deliver replies: a delivered
// reply reaches the reply handler at the next PlcReplyDistribute, as the real
// reply distribution would hand it on.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "emulator/kernel/kernellink.h"

struct QueuedPlcRequest {
  PlcRequest stRequest;
  INT nKind = 0;
  INT nAtHead = 0;
  std::vector<BYTE> abData;    // the data area handed back to the caller
};

class FakeKernelLink : public KernelLink {
 public:
  void LinkReceiveInit() override { Record("LinkReceiveInit"); }
  void NetReceiveRingInit() override { Record("NetReceiveRingInit"); }
  void LinkStateReset() override { Record("LinkStateReset"); }
  void CommPauseStart() override { Record("CommPauseStart"); }
  void AuxReceiveInit() override { Record("AuxReceiveInit"); }
  void AuxReceiveCountInit() override { Record("AuxReceiveCountInit"); }
  void PlcRequestQueueReset() override { Record("PlcRequestQueueReset"); }
  void PlcCommandQueueReset() override;
  void PollListInit() override { Record("PollListInit"); }
  void ClearModuleRequests() override { Record("ClearModuleRequests"); }
  void LinkTimingInit() override { Record("LinkTimingInit"); }
  void InitDataArrivalTable() override { Record("InitDataArrivalTable"); }
  void ReceiveHookReset() override { Record("ReceiveHookReset"); }

  void BindPlcDriver() override { Record("BindPlcDriver"); }
  void BindAuxDriver() override { Record("BindAuxDriver"); }
  void CommInit() override { Record("CommInit"); }
  INT QueryBitWriteMode() override;
  void SetBitWriteMode(INT mode) override;
  void SetPlcPortMode(INT mode) override;
  void SetPlcPortParams(INT a, INT b, INT c, INT d) override;

  BOOL RegisterWindowReads(INT window, INT pool) override;
  BOOL UnregisterWindowReads(INT window) override;
  void PlcRequestQueuePurge() override { Record("PlcRequestQueuePurge"); }
  void PollRestartAtWindow(INT window) override { Record("PollRestartAtWindow " + std::to_string(window)); }
  void DetachRequestFromWindow(INT window) override { Record("DetachRequestFromWindow " + std::to_string(window)); }
  void RequestInternalRefresh() override { Record("RequestInternalRefresh"); }
  INT DropWaitingCommands() override;

  bool CommPauseActive() override { return commPauseActive; }
  void ResponseErrorCountInc() override { ++responseErrors; }
  DWORD ResponseErrorCount() override { return responseErrors; }
  void ResponseErrorCountReset() override { responseErrors = 0; }

  void CommPauseUpdate() override { Record("CommPauseUpdate"); }
  void CommPauseReset() override { Record("CommPauseReset"); }
  void PlcReplyDistribute(INT force) override;
  void PlcRequestScheduler(INT flag) override { Record("PlcRequestScheduler"); }
  void NetLinkPoll() override { Record("NetLinkPoll"); }

  void RequestGapTick() override { Record("RequestGapTick"); }
  void CommTick() override { Record("CommTick"); }
  void CommPauseTick() override { Record("CommPauseTick"); }
  void OfflineReplyTick() override { Record("OfflineReplyTick"); }
  void PlcReplyTimeoutTick() override { Record("PlcReplyTimeoutTick"); }

  BYTE GetLinkState() override { return linkState; }
  void SetLinkState(BYTE state) override { linkState = state; }
  BYTE InFlightDeviceType() override { return inFlightDeviceType; }
  void ClearInFlightDeviceType() override { inFlightDeviceType = 0; }
  BYTE DriverStartError() override { return driverStartError; }
  void SendPanelDeviceQuery() override { Record("SendPanelDeviceQuery"); }
  void ScheduleRequestRetry() override { Record("ScheduleRequestRetry"); }
  INT EncodeStationAddress(INT address, INT station) override { return address + stationAddressStep * station; }

  void PollListReindexAll() override { Record("PollListReindexAll"); }
  void PollListReindexWindow(INT mode, INT window) override;
  void EnableStation(INT station) override;
  void SetLinkCycleDivider(INT divider) override;
  INT RequestNodeRead(PlcRequest* request) override {
    Record("RequestNodeRead");
    nodeReads.push_back(request);
    return 1;
  }

  void DriverNotify(INT code, INT event, LPARAM data) override;

  BYTE* PlcCommandQueuePut(const PlcRequest& request, INT kind, INT atHead) override;
  bool PlcCommandQueueBusy() override { return PlcCommandQueueCount() > 100; }
  INT PlcCommandQueueCount() override { return INT(queued.size()); }

  BYTE StationEnabled(const PlcRequest& request) override;
  bool IsStationBitAddress(INT deviceType, INT bitAddress) override {
    return deviceType == 0 && bitAddress >= 9100 && bitAddress <= 9355;
  }
  INT GetBitWriteMode() override { return bitWriteModeAnswer; }
  void ReenableStation(INT slot) override;
  // Takes the slot out of reenabledStations.
  bool TakeStationReenable(INT slot) override;
  // Little-endian BCD digits and a plain copy: the panel's own byte order.
  void BinToBcd16(INT size, const BYTE* source, BYTE* destination) override;
  void BinToBcd32(INT size, const BYTE* source, BYTE* destination) override;
  INT PlcMaxWriteWords(INT) override { return maxWriteWords; }
  void ConvertByteOrder(INT whole, BYTE* destination, const BYTE* source, INT length) override;
  // The value as it stands, station 0; "T<device type>:<address>" with ".<bit or count>" in
  // form 0 and " <address>" after the device type in form 3.
  INT DecodePlcAddress(INT deviceType, INT value, INT* address, WORD* station) override;
  std::string FormatPlcAddress(INT form, INT deviceType, INT address, INT bitOrCount, INT station) override;

  // Reads put on the poll queue and requests answered at once are kept in
  // order; device types 0, 8, 120, 121, 140 and 141 are the panel's own
  // memory; every device type has the same read limit.
  void PlcRequestQueuePut(const PlcRequest& request) override;
  void ServeInternalRequest(const PlcRequest& request) override;
  bool IsPlcDeviceType(INT deviceType) override;
  INT PlcMaxReadWords(INT) override { return maxReadWords; }
  // Little-endian BCD digits, as BinToBcd16 writes them.
  void Bcd16ToBin(const BYTE* source, BYTE* destination) override;
  // Every printer block, as it reached the link.
  INT SendPrinterData(const BYTE* bytes, INT n) override {
    printed.emplace_back(bytes, bytes + (bytes && n > 0 ? n : 0));
    return 1;
  }

  // Hands `data` to the reply handler as the reply to queued request `which`
  // at the next reply distribution.
  void DeliverReply(size_t which, std::vector<BYTE> data);

  // Calls in order, and how often each was made.
  std::vector<std::string> calls;
  std::map<std::string, int> callCounts;
  int CountOf(const std::string& name) const;

  std::deque<QueuedPlcRequest> queued;
  std::vector<PlcRequest> polled;        // PlcRequestQueuePut
  std::vector<PlcRequest> served;        // ServeInternalRequest
  std::vector<std::vector<BYTE>> printed;   // SendPrinterData
  INT maxReadWords = 32;                 // what PlcMaxReadWords answers for every device type
  std::vector<std::vector<INT>> notifications;   // {code, event, data}
  BYTE linkState = 0;
  BYTE inFlightDeviceType = 0;
  BYTE driverStartError = 0;
  INT stationAddressStep = 0;   // what EncodeStationAddress adds per station
  std::vector<INT> enabledStations;
  std::vector<INT> disabledStations;     // station numbers StationEnabled answers 0 for
  INT maxWriteWords = 32;                // what PlcMaxWriteWords answers for every device type
  std::vector<INT> reenabledStations;    // slots ReenableStation raised
  INT cycleDivider = 1;
  std::vector<std::pair<INT, INT>> reindexedWindows;   // {mode, window}
  std::vector<PlcRequest*> nodeReads;                 // RequestNodeRead calls
  INT bitWriteModeAnswer = 0;
  bool commPauseActive = false;
  DWORD responseErrors = 0;
  INT bitWriteMode = -1;
  std::function<void(const PlcRequest&, const std::vector<BYTE>&)> onReply;

 private:
  void Record(const std::string& call);

  struct PendingReply {
    size_t nWhich;
    std::vector<BYTE> abData;
  };
  std::vector<PendingReply> m_aPending;
};
