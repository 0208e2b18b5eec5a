// The reply reader of the colon-framed hex module (PLC type 56) over
// arbitrary bytes: the connection, bit and word reads and writes, each good
// reply sending the next frame of its request's series.
#include "emulator/comm/plcqueues.h"
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(56);
  PlcCommandQueueReset();
  static const BYTE kTypes[] = {1, 2, 3, 9, 10, 11, 12, 13, 14, 201, 4};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
