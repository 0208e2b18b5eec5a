// A PLC communication that records every call the kernel makes, keeps the
// requests queued through it, and lets tests deliver replies: a delivered
// reply reaches the reply handler at the next PlcReplyDistribute, as the real
// reply distribution would hand it on.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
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

  bool CommPauseActive() override { return commPauseActive; }
  void ResponseErrorCountInc() override { ++responseErrors; }
  DWORD ResponseErrorCount() override { return responseErrors; }
  void ResponseErrorCountReset() override { responseErrors = 0; }

  void CommPauseUpdate() override { Record("CommPauseUpdate"); }
  void CommPauseReset() override { Record("CommPauseReset"); }
  void PlcReplyDistribute(INT force) override;
  void PlcRequestScheduler(INT flag) override { Record("PlcRequestScheduler"); }
  void NetLinkPoll() override { Record("NetLinkPoll"); }

  void DriverNotify(INT code, INT event, LPARAM data) override;

  BYTE* PlcCommandQueuePut(const PlcRequest& request, INT kind, INT atHead) override;
  bool PlcCommandQueueBusy() override { return PlcCommandQueueCount() > 100; }
  INT PlcCommandQueueCount() override { return INT(queued.size()); }

  // Hands `data` to the reply handler as the reply to queued request `which`
  // at the next reply distribution.
  void DeliverReply(size_t which, std::vector<BYTE> data);

  // Calls in order, and how often each was made.
  std::vector<std::string> calls;
  std::map<std::string, int> callCounts;
  int CountOf(const std::string& name) const;

  std::deque<QueuedPlcRequest> queued;
  std::vector<std::vector<INT>> notifications;   // {code, event, data}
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
