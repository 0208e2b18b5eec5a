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
  // Peers' requests waiting for the PLC, the pending one included.
  INT (*pfnNetworkRequestsWaiting)() = nullptr;
  void (*pfnAnswerPeer)(const PlcRequest& request) = nullptr;
  // A forwarded request that ended without a reply (refused, not sent).
  void (*pfnRefusePeer)(const PlcRequest& request) = nullptr;

  // Receive dispatcher: the port hands received bytes here under the kernel
  // lock (1 when a reply completed); the off-line delay calls it with none.
  INT (*pfnReceivePlcReply)(const BYTE* bytes, INT length) = nullptr;
  // Bytes the reply in progress still needs at the least (0: unknown, or
  // none), asked under the kernel lock after each hand-over.
  INT (*pfnReplyBytesDue)() = nullptr;
  // The link's own port interface answer (1 RS-485 4-wire, 2 RS-485 2-wire).
  INT (*pfnQueryPortMode)() = nullptr;
  // Kernel start and the scan: driver binding, the module or driver init,
  // bit-write mode, comm messages, the link's 1 ms tick and the off-line
  // simulated reply.
  void (*pfnBindPlcDriver)() = nullptr;
  void (*pfnBindAuxDriver)() = nullptr;
  void (*pfnDriverCommInit)() = nullptr;
  INT (*pfnQueryBitWriteMode)() = nullptr;
  // The shapes of check the current request's module frames and tells apart
  // by their answers (0: the link sends no checks for it).
  INT (*pfnCheckShapes)() = nullptr;
  // The current request's frames are counted owed (none for the simulation and
  // a network client, whose own proof serves).
  bool (*pfnFramesCounted)() = nullptr;
  void (*pfnDriverNotify)(INT code, INT event, LPARAM data) = nullptr;
  void (*pfnCommTick)() = nullptr;
  void (*pfnOfflineReplyTick)() = nullptr;
  // Whether the system-message window shows a message (a good reply then takes it down).
  BOOL (*pfnSystemMessageShowing)() = nullptr;

  // Port object and communication log.
  void (*pfnReconnectSocket)() = nullptr;
  void (*pfnCommLogAdd)(INT status, const PlcRequest& request) = nullptr;
};

extern LinkHooks g_stLinkHooks;

// What the port object and its threads keep for the modules: 1 when received
// bytes are handed over one at a time (set by a module's init), and in
// off-line simulation the flag and the simulated line's bytes per millisecond.
extern INT g_nByteWiseReceive;
extern BYTE g_bOfflineSimulation;
extern INT g_nOfflineBaudFactor;
