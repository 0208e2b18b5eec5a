// The Modbus RTU masters' reply readers over arbitrary bytes: the built-in
// module of the main link and the auxiliary driver library, through the
// receive dispatcher, and the bytes they say are still due, for a request
// chosen by the first bytes (device type, read or write, count, station),
// the rest handed over in chunks among the link's time-outs and retries
// (protocolfuzz::Step).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "auxdriver/kelvo.h"
#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkstate.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "fuzz/protocolfuzz.h"

namespace {

WORD g_data[600];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  protocolfuzz::InstallOnce();
  if (size < 5) return 0;
  KernelImageClear();
  SetSystemParameterWord(hmi::sysparam::kPlcType, 4);
  LinkStateReset();
  InstallCommKernelLink();
  const bool aux = data[0] & 0x80;
  if (aux) {
    g_stImageTables.wDriverKind = 2;
    SetDriverLibraryNames("Norrel.dll", "NoAuxiliaryDriverHere.dll");
    BindAuxDriver();
    LumoAuxDrv_Entry(&AuxDriverArray());
  }
  DriverCommInit();
  static const BYTE kTypes[] = {1, 2, 3, 4, 5, 9, 11, 12, 13, 7};
  PlcRequest r;
  r.nWindow = -1;
  r.bTarget = 1;
  r.bDeviceType = kTypes[data[0] % sizeof kTypes];
  r.bKind = data[1] & 1;
  r.bAccess = (data[1] >> 1) & 1;
  r.nCount = data[2] % 130;
  r.nAddress = data[3] * 7;
  r.wStation = data[4];
  r.wLink = aux ? 1 : 0;
  for (size_t i = 0; i < 600; ++i) g_data[i] = WORD(i * 31);
  r.pData = reinterpret_cast<BYTE*>(g_data);
  SetCurrentRequest(r);
  SetLinkState(r.bKind ? LINK_WRITE : LINK_READ);
  g_stLinkState.nReceivedLength = 0;
  size_t at = 5;
  while (at < size) {
    at = protocolfuzz::Step(data, size, at, [](const uint8_t* bytes, size_t n) {
      ReceivePlcReply(bytes, INT(n));
      // What the port's reader waits for next stays within the receive frame.
      const INT due = ReplyBytesDue();
      if (due < 0 || g_stLinkState.nReceivedLength + due > kReceiveFrameSize) __builtin_trap();
    });
    // Once the link is free again the request is in flight once more.
    if (protocolfuzz::LinkFree()) {
      SetCurrentRequest(r);
      SetLinkState(r.bKind ? LINK_WRITE : LINK_READ);
    }
  }
  g_stImageTables.wDriverKind = 1;
  return 0;
}
