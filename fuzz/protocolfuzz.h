// What the fuzz targets of the built-in protocol modules share: a kernel with
// recording-free services, the project's PLC type set and its module's init
// run, a request in flight chosen by the first input bytes, and the rest of
// the input handed to the receive dispatcher in chunks (one byte at a time
// for byte-wise modules), as the port would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "formats/systemparameters.h"

namespace protocolfuzz {

inline void Install() {
  static FakeKernelHost host;
  SetKernelHost(&host);
  PoolInit(6, 1);
  LocalMemoryReset();
  g_stKernelServices.pfnRaiseSystemMessage = [](INT, INT) {};
  g_stKernelServices.pfnTimerStartMs = [](INT, INT, INT, INT, LPARAM) {};
}

// The link reset and the module init of `plcType`.
inline void Begin(INT plcType) {
  static const bool installed = (Install(), true);
  (void)installed;
  ObjectMessageInit();
  KernelImageClear();
  SetSystemParameterWord(hmi::sysparam::kPlcType, WORD(plcType));
  SetSystemParameterByte(hmi::sysparam::kPlcStation, 1);
  LinkStateReset();
  g_nByteWiseReceive = 0;
  InstallCommKernelLink();
  DriverCommInit();
}

// Sends a request of one of `types`, chosen with its kind, count, address and
// station by the first five bytes (the caller checked there are five).
inline void SendRequest(const uint8_t* data, const BYTE* types, size_t typeCount) {
  static WORD words[600];
  for (size_t i = 0; i < 600; ++i) words[i] = WORD(i * 31);
  PlcRequest r;
  r.nWindow = -1;
  r.bTarget = 1;
  r.bDeviceType = types[data[0] % typeCount];
  r.bKind = data[1] & 1;
  r.bAccess = (data[1] >> 1) & 1;
  r.nCount = data[2] % 40;
  r.nAddress = data[3] * 37;
  r.wStation = data[4];
  r.pData = reinterpret_cast<BYTE*>(words);
  SetCurrentRequest(r);
  g_stLinkState.nReceivedLength = 0;
  SendPlcRequest();
}

// Hands the bytes from `at` on to the receive dispatcher in chunks whose
// sizes the input chooses; a completed or failed request is sent again.
inline void Feed(const uint8_t* data, size_t size, size_t at, const uint8_t* request, const BYTE* types,
                 size_t typeCount) {
  while (at < size) {
    const size_t n = std::min<size_t>(data[at] % 40 + 1, size - at - 1);
    ++at;
    if (g_nByteWiseReceive == 1) {
      for (size_t i = 0; i < n; ++i) ReceivePlcReply(data + at + i, 1);
    } else {
      ReceivePlcReply(data + at, INT(n));
    }
    if (GetLinkState() == LINK_IDLE || g_stLinkState.bRetryPending) {
      g_stLinkState.bRetryPending = 0;
      SetLinkState(LINK_IDLE);
      SendRequest(request, types, typeCount);
    }
    at += n;
  }
}

}  // namespace protocolfuzz
