// The parts of the PLC link built around this core: the send dispatcher and
// driver binding, the panel network link, the port object and the
// communication log. Each fills its entries when it joins the program; an
// empty entry leaves that step out.
#pragma once

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

struct LinkHooks {
  // Send dispatcher and driver binding.
  void (*pfnSendPlcRequest)() = nullptr;            // sends the current request
  void (*pfnPlcAttach)() = nullptr;
  void (*pfnTimeoutDispatch)() = nullptr;           // the driver's or module's time-out step
  void (*pfnDriverWindowNotify)(INT window, INT plcRanges) = nullptr;
  // The module that serves the panel's own memory to peers, told of a write into it.
  void (*pfnServedMemoryWritten)(INT deviceType, INT address, INT count, const BYTE* data) = nullptr;

  // Panel network link.
  BOOL (*pfnIsNetworkRequestPending)() = nullptr;
  PlcRequest (*pfnTakeNetworkRequest)() = nullptr;
  void (*pfnAnswerPeer)(const PlcRequest& request) = nullptr;

  // Port object and communication log.
  void (*pfnReconnectSocket)() = nullptr;
  void (*pfnCommLogAdd)(INT status, const PlcRequest& request) = nullptr;
};

extern LinkHooks g_stLinkHooks;
