/*
 * Owns the single block of link state and gives drivers and kernel objects access to it, in part
 * through raw pointers into the block. LinkStateReset has to run before the word limits are used,
 * because they are zero until it fills them. SetCurrentRequest installs the request that the data,
 * window and auxiliary-link functions then work on.
 */
#include "emulator/comm/linkstate.h"

#include <algorithm>

#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelservices.h"

LinkState g_stLinkState;
PlcRequest g_astModuleRequests[kModuleRequestCount];

namespace {

constexpr INT kDetachBelowDeviceType = 200;

}  // namespace

void LinkStateReset() {
  // Overwrites the block in place, so pointers handed out earlier stay valid; it also zeroes the
  // word limits, which must therefore be filled afterwards.
  g_stLinkState = LinkState{};
  std::fill(std::begin(g_stLinkState.anMaxReadWords), std::end(g_stLinkState.anMaxReadWords), kDefaultWordLimit);
  std::fill(std::begin(g_stLinkState.anMaxWriteWords), std::end(g_stLinkState.anMaxWriteWords), kDefaultWordLimit);
  g_stPlcQueues.writeData.Reset();
  StationTableReset();
}

BYTE GetLinkState() { return g_stLinkState.bState; }
void SetLinkState(BYTE state) { g_stLinkState.bState = state; }
BYTE* GetLinkStateAddress() { return &g_stLinkState.bState; }
BYTE* DriverStartErrorAddress() { return &g_stLinkState.bDriverStartError; }
BYTE* StationReenableFlags() { return g_stLinkState.abStationReenable; }
INT* PlcMaxReadWords() { return g_stLinkState.anMaxReadWords; }
INT* PlcMaxWriteWords() { return g_stLinkState.anMaxWriteWords; }
// A divider below 1 would stop the poll step for good.
void SetLinkCycleDivider(INT divider) { g_stLinkState.nRefreshPeriod = std::max(divider, 1); }
INT LinkCycleDivider() { return g_stLinkState.nRefreshPeriod; }
INT DriverCodeKind() { return GetDriverCodeKind(); }
INT GetPlcChannel(INT) { return 1; }

bool WindowStillCurrent(const PlcRequest& request) {
  const KernelServices& k = g_stKernelServices;
  // A window number can be open again with another pattern, so the pattern is compared too.
  // Without the open hook the answer is false; without the pattern hook, being open is enough.
  return k.pfnIsWindowOpen && k.pfnIsWindowOpen(request.nWindow) &&
         (!k.pfnGetWindowPatternId || k.pfnGetWindowPatternId(request.nWindow) == request.nWindowPatternId);
}

void SetCurrentRequest(const PlcRequest& request) {
  LinkState& s = g_stLinkState;
  s.stCurrent = request;
  s.bCurrentKind = request.bKind;
  s.bDeviceType = request.bDeviceType;
  s.bAuxCurrent = request.wLink == 1 ? 1 : 0;
  // Over the auxiliary link every node answers as a first address. The nodes
  // live in the window's pool: a request for a window that has gone since it
  // was queued leaves them alone.
  if (s.bAuxCurrent && (request.nWindow == -1 || WindowStillCurrent(request))) {
    PollAddressNode* node = request.pFirstNode;
    // An owner of -1 is skipped because masking would turn it into kOwnerIndexMask, which no
    // longer reads as -1.
    for (INT i = 0; node && i < request.nNodeCount; ++i, node = node->pNext)
      if (node->nOwner != -1) node->nOwner &= kOwnerIndexMask;
  }
}

const PlcRequest& CurrentRequest() { return g_stLinkState.stCurrent; }
BYTE* GetRequestData() { return g_stLinkState.stCurrent.pData; }

BYTE* GetReceiveFrameBuffer(INT offset) {
  // An offset of 1024 or more gives the buffer's end, where no byte may be written; a negative one
  // gives its start.
  return g_stLinkState.abReceiveFrame + std::clamp(offset, 0, kReceiveFrameSize);
}

BYTE* GetReplyDataBuffer(INT offset) {
  // The offset counts bytes, not words: 1024 words make 2048 bytes, so word 3 is at offset 6.
  constexpr INT kBytes = INT(sizeof g_stLinkState.awReplyData);
  return reinterpret_cast<BYTE*>(g_stLinkState.awReplyData) + std::clamp(offset, 0, kBytes);
}

void SetReplyWordCount(INT words) { g_stLinkState.nReplyWords = std::clamp(words, 0, kReplyDataWords); }

INT GetBitWriteMode() { return g_stLinkState.nBitWriteMode; }
void SetBitWriteMode(INT mode) { g_stLinkState.nBitWriteMode = mode; }

void DetachRequestFromWindow(INT window) {
  PlcRequest& current = g_stLinkState.stCurrent;
  // An idle link keeps its old request untouched, and device types from 200 up keep their window.
  if (g_stLinkState.bState != LINK_IDLE && current.nWindow == window && current.bDeviceType < kDetachBelowDeviceType)
    current.nWindow = -1;
}

void ClearModuleRequests() {
  for (PlcRequest& request : g_astModuleRequests) request = PlcRequest{};
}
