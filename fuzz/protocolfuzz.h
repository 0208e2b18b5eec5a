// What the fuzz targets of the built-in protocol modules share: a kernel with
// recording-free services, the project's PLC type set and its module's init
// run, a request in flight chosen by the first input bytes, and the rest of
// the input handed to the receive dispatcher in chunks (one byte at a time
// for byte-wise modules), as the port would, between the link's own events
// that the input places among them: reply time-outs, retry timers expiring,
// scheduler passes (Step).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "formats/systemparameters.h"

namespace protocolfuzz {

// The data of the retry timer started last, which its expiry hands back.
inline LPARAM g_retryTimerData = 0;

inline void Install() {
  static FakeKernelHost host;
  SetKernelHost(&host);
  PoolInit(6, 1);
  LocalMemoryReset();
  g_stKernelServices.pfnRaiseSystemMessage = [](INT, INT) {};
  g_stKernelServices.pfnTimerStartMs = [](INT owner, INT, INT, INT, LPARAM data) {
    if (owner == kRetryTimerOwner) g_retryTimerData = data;
  };
}

inline void InstallOnce() {
  static const bool installed = (Install(), true);
  (void)installed;
}

// The link reset and the module init of `plcType`.
inline void Begin(INT plcType) {
  InstallOnce();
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

// Control bytes from kFirstEvent on are the link's events; any other is the
// length (modulo 40, plus 1) of the chunk of reply bytes after it.
inline constexpr uint8_t kFirstEvent = 0xF0;
// A chunk whose control byte has this bit clear is followed by the retry
// delay: a retry that a bad reply started expires.
inline constexpr uint8_t kNoDelayAfterChunk = 0x80;

// Whether the link waits for nothing of its own (a reply, the line to fall
// quiet, a held send, a retry): the scheduler would send the next request.
inline bool LinkFree() {
  const LinkState& s = g_stLinkState;
  return s.bState == LINK_IDLE && !s.bQuietWait && !s.bSendHeld && !s.bRetryPending;
}

// One step of the input at `at`; returns where the next begins.
// - 0xF0-0xF7: 1 to 8 ticks of 100 ms (reply time-outs, the quiet wait);
// - 0xF8: the pending retry's timer expires; 0xF9: a timer of an earlier
//   try expires, which must do nothing;
// - 0xFA: a scheduler pass (what a re-attach queued goes out);
// - 0xFB: the next byte sets the reply time-out (bits 0-1, in 100 ms), the
//   retry count (bits 2-3) and multi-station mode (bit 4);
// - 0xFC-0xFF: a line that never falls quiet: 50 ticks with the next byte
//   handed over before each;
// - anything else: a chunk of reply bytes, through `receive` (bytes, length).
template <class Receive>
size_t Step(const uint8_t* data, size_t size, size_t at, Receive receive) {
  const uint8_t control = data[at++];
  if (control < kFirstEvent) {
    const size_t n = std::min<size_t>(control % 40 + 1, size - at);
    receive(data + at, n);
    if (!(control & kNoDelayAfterChunk)) DriverNotify(kRetryTimerOwner, 0, g_retryTimerData);
    return at + n;
  }
  switch (control) {
    case 0xF8:
      DriverNotify(kRetryTimerOwner, 0, g_retryTimerData);
      break;
    case 0xF9:
      DriverNotify(kRetryTimerOwner, 0, g_retryTimerData - 1);
      break;
    case 0xFA:
      PlcRequestScheduler(0);
      break;
    case 0xFB:
      if (at < size) {
        const uint8_t b = data[at++];
        SetSystemParameterByte(34, BYTE(b & 3));
        SetSystemParameterByte(35, BYTE((b >> 2) & 3));
        SetSystemParameterByte(205, BYTE((b >> 4) & 1));
      }
      break;
    case 0xFC:
    case 0xFD:
    case 0xFE:
    case 0xFF:
      for (int tick = 0; tick < 50; ++tick) {
        if (at < size) receive(data + at, 1);
        PlcReplyTimeoutTick();
      }
      if (at < size) ++at;
      break;
    default:
      for (int tick = 0; tick <= (control & 7); ++tick) PlcReplyTimeoutTick();
      break;
  }
  return at;
}

// Hands each chunk to the receive dispatcher as the port would (byte by
// byte for byte-wise modules).
inline void Receive(const uint8_t* bytes, size_t n) {
  if (g_nByteWiseReceive == 1) {
    for (size_t i = 0; i < n; ++i) ReceivePlcReply(bytes + i, 1);
  } else {
    ReceivePlcReply(bytes, INT(n));
  }
}

// The input from `at` on, step by step; once the link is free again the
// next request goes out.
inline void Feed(const uint8_t* data, size_t size, size_t at, const uint8_t* request, const BYTE* types,
                 size_t typeCount) {
  while (at < size) {
    at = Step(data, size, at, Receive);
    if (LinkFree()) SendRequest(request, types, typeCount);
  }
}

}  // namespace protocolfuzz
