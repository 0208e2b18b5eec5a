// The character protocol modules' reply readers over arbitrary bytes: the
// first byte selects the PLC type (one of the character modules), the next
// ones the request (device type, read or write, access, count, address,
// station, exchange step); the request is sent as the scheduler would, so
// the module sets its expected reply, and the rest is handed to the receive
// dispatcher in chunks among the link's time-outs and retries
// (protocolfuzz::Step).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "formats/systemparameters.h"
#include "fuzz/protocolfuzz.h"

namespace {

WORD g_data[600];

void Install() {
  protocolfuzz::Install();
  g_stKernelServices.pfnIsWindowOpen = [](INT) -> BOOL { return TRUE; };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (Install(), true);
  (void)installed;
  if (size < 8) return 0;
  static const BYTE kTypes[] = {6, 7, 10, 11, 13, 15, 21, 22, 27, 28, 40, 41, 44, 48, 50, 52, 55};
  KernelImageClear();
  SetSystemParameterWord(hmi::sysparam::kPlcType, kTypes[data[0] % sizeof kTypes]);
  SetSystemParameterByte(17, 1);
  LinkStateReset();
  PlcRequestQueueReset();
  PlcCommandQueueReset();
  g_stPlcQueues.writeData.Reset();
  InstallCommKernelLink();
  DriverCommInit();

  PlcRequest r;
  r.nWindow = 0;
  r.bTarget = 1;
  r.bDeviceType = BYTE(data[1] % 20);
  r.bKind = data[2] & 1;
  r.bAccess = (data[2] >> 1) & 1;
  r.nCount = (data[2] & 0x80) ? data[3] : data[3] % 40;
  r.nAddress = data[4] * 37;
  r.wStation = data[5];
  for (size_t i = 0; i < 600; ++i) g_data[i] = WORD(i * 31 + 1);
  r.pData = reinterpret_cast<BYTE*>(g_data);
  SetCurrentRequest(r);
  SendPlcRequest();
  // Replies are read in whatever state the send left, and in both states
  // when it sent nothing.
  const BYTE state = GetLinkState() != LINK_IDLE ? GetLinkState() : BYTE(r.bKind ? LINK_WRITE : LINK_READ);
  SetLinkState(state);
  g_stLinkState.nProtocolStep = data[6] & 1;
  g_stLinkState.nReceivedLength = 0;
  size_t at = 7;
  while (at < size) {
    at = protocolfuzz::Step(data, size, at, [](const uint8_t* bytes, size_t n) { ReceivePlcReply(bytes, INT(n)); });
    // Once the link is free again the request is in flight once more.
    if (protocolfuzz::LinkFree()) {
      SetCurrentRequest(r);
      SetLinkState(state);
    }
  }
  return 0;
}
