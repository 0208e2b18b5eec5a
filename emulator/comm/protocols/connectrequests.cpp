#include "emulator/comm/protocols/connectrequests.h"

#include <cstring>
#include <vector>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/writedataring.h"
#include "emulator/kernel/plcconnection.h"

namespace {

constexpr BYTE kClientRole = 2;
constexpr BYTE kConnect = 201;
constexpr BYTE kSecondConnect = 202;

// The record of a connection pseudo-request: a write of no words from no window.
PlcRequest& ConnectRecord(INT slot, BYTE deviceType) {
  PlcRequest& r = g_astModuleRequests[slot];
  r = PlcRequest{};
  r.nWindow = -1;
  r.bKind = 1;
  r.bAccess = 2;
  r.bTarget = 1;
  r.bDeviceType = deviceType;
  r.nCount = 0;
  return r;
}

}  // namespace

void QueueConnectPair() {
  if (GetNetworkRole() == kClientRole) return;
  PlcCommandQueuePut(ConnectRecord(1, kSecondConnect), 0, 1);
  PlcCommandQueuePut(ConnectRecord(0, kConnect), 0, 1);
}

void QueueConnectRequest() {
  if (GetNetworkRole() == kClientRole) return;
  PlcCommandQueuePut(ConnectRecord(0, kConnect), 0, 1);
}

void RequeueCurrentRequest() {
  const PlcRequest current = g_stLinkState.stCurrent;
  const bool write = (current.bKind & 1) && current.bDeviceType < 200;
  const size_t size = write ? WriteDataRing::PieceSize(current.bAccess, current.nCount) : 0;
  // The values are copied first: the area the queue hands out may be the one
  // the request's data lie in.
  std::vector<BYTE> values(size);
  if (size && current.pData) std::memcpy(values.data(), current.pData, size);
  BYTE* area = PlcCommandQueuePut(current, write ? 2 : 0, 1);
  if (size && area && area != current.pData) std::memcpy(area, values.data(), size);
}
