// The byte receiver of the served-memory module (types 24 and 25, chosen by
// the first byte's top bit) over arbitrary bytes: the panel's own write
// exchanges, the PLC's frames into the served memory (also while the link is
// idle) and collisions of both, with the reply time-out's hook run on cue.
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin((data[0] & 0x80) ? 25 : 24);
  // A served memory of 64 words and 256 bits, made afresh in an emptied pool.
  SetSystemParameterWord(hmi::sysparam::kServedWords, 64);
  SetSystemParameterWord(hmi::sysparam::kServedBits, 256);
  PoolReset(1);
  ServedMemoryInit();
  PlcCommandQueueReset();
  g_stPlcQueues.bClosing = false;
  static const BYTE kTypes[] = {1, 9, 9, 11};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  for (size_t at = 5; at < size;) {
    const size_t n = std::min<size_t>(data[at] % 40 + 1, size - at - 1);
    if (data[at] & 0x80) {
      ServedLinkTimeoutHook();
      g_stLinkState.nProtocolStep = 0;
    }
    if (data[at] & 0x40) SetLinkState(LINK_IDLE);
    ++at;
    for (size_t i = 0; i < n; ++i) ReceivePlcReply(data + at + i, 1);
    if (g_stLinkState.bRetryPending) {
      g_stLinkState.bRetryPending = 0;
      SetLinkState(LINK_IDLE);
      protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
    }
    at += n;
  }
  return 0;
}
