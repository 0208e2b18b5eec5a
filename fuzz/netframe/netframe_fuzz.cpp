// The panel network's receivers over arbitrary bytes: chunks from peers
// through the frame ring, the header state machine and the request parser of
// a server (two peers that may close; its own memories served, PLC requests
// left pending and taken), and the client's answer parser on the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace {

std::vector<WORD> g_localBits(625), g_localWords(10000), g_recipe(65536), g_served(64);

void Install() {
  static FakeKernelHost host;
  SetKernelHost(&host);
  KernelServices& s = g_stKernelServices;
  s.pfnMemoryWords = [](MemoryArea area) -> std::span<WORD> {
    switch (area) {
      case MemoryArea::LocalBits: return g_localBits;
      case MemoryArea::LocalWords: return g_localWords;
      case MemoryArea::Recipe: return g_recipe;
      default: return g_served;
    }
  };
  s.pfnRecipeFetchWord = [](INT word) -> WORD { return g_recipe.at(size_t(word)); };
  s.pfnRecipeStoreWord = [](INT word, INT value) { g_recipe.at(size_t(word)) = WORD(value); };
  // A PLC type with a device of words (5) and one of bits (2): a write of
  // byte count 4 and count 2 is a two-word write on the first.
  g_nAddressTypeCount = 2;
  g_astAddressTypes[0].typeId = 5;
  g_astAddressTypes[0].kind = 1;
  g_astAddressTypes[1].typeId = 2;
  g_astAddressTypes[1].kind = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (Install(), true);
  (void)installed;
  if (size < 2) return 0;
  KernelImageClear();
  SetSystemParameterByte(hmi::sysparam::kNetworkRole, data[0] & 3);
  SetSystemParameterByte(hmi::sysparam::kPanelNetwork, 1);
  SetSystemParameterByte(hmi::sysparam::kPanelStation, data[1] & 0x83);
  NetworkStateReset();
  LinkReceiveInit();
  NetReceiveRingInit();
  // Chunks of 1 to 64 bytes, each led by its length byte, whose top bit picks
  // one of two peers; both top bits close that peer first.
  size_t at = 2;
  while (at < size) {
    const size_t n = std::min<size_t>(data[at] % 64 + 1, size - at - 1);
    const INT socket = 5 + (data[at] >> 7);
    if ((data[at] & 0xC0) == 0xC0) NetPeerClosed(socket);
    ++at;
    NetFrameRingPut(1, INT(n), data + at, socket);
    NetLinkPoll();
    if (IsNetworkRequestPending() && (data[at - 1] & 0x40)) {
      const PlcRequest r = TakeNetworkRequest();
      if (r.nCount > 255 || r.pData == nullptr) std::abort();
    }
    at += n;
    if (g_stNetLink.nRingCount != 0) std::abort();
    for (const NetPeerReceiver& p : g_stNetLink.astPeers) {
      const bool inPayload = p.nState == kNetPayload || p.nState == kNetSkipPayload;
      if (inPayload && (p.wLength > kNetMaxPayload || p.nPayloadCount > kNetMaxPayload)) std::abort();
    }
  }
  // The same bytes as answers to a client's request.
  PlcRequest r{};
  r.bAccess = data[0] & 4 ? 1 : 0;
  r.nCount = data[1];
  r.bSequence = data[0];
  SetCurrentRequest(r);
  SetLinkState(data[0] & 8 ? LINK_WRITE : LINK_READ);
  g_stLinkState.nReceivedLength = 0;
  for (size_t i = 2; i < size; i += 7) {
    NetClientReceive(data + i, INT(std::min<size_t>(7, size - i)));
    if (g_stLinkState.nReceivedLength < 0 || g_stLinkState.nReceivedLength > kReceiveFrameSize) std::abort();
  }
  return 0;
}
