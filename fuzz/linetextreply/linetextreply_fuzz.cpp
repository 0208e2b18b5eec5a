// The line reader of the line-text module (type 47) over arbitrary bytes: a
// request sent first, the rest handed over one byte at a time; a chunk-size
// byte with its top bit set lets the write's silence pass (the module's
// 1 ms tick run past its wait) before the chunk.
#include "emulator/comm/protocols/protocolmodule.h"
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(47);
  static const BYTE kTypes[] = {1, 9, 10, 11, 12, 13, 14, 15, 16, 2};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  for (size_t at = 5; at < size;) {
    if (data[at] & 0x80)
      for (int i = 0; i < 102; ++i) LineTextTick();
    const size_t n = std::min<size_t>(data[at] % 40 + 1, size - at - 1);
    ++at;
    for (size_t i = 0; i < n; ++i) ReceivePlcReply(data + at + i, 1);
    if (GetLinkState() == LINK_IDLE || g_stLinkState.bRetryPending) {
      g_stLinkState.bRetryPending = 0;
      SetLinkState(LINK_IDLE);
      protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
    }
    at += n;
  }
  return 0;
}
