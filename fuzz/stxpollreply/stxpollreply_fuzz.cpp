// The reply reader of the STX request and ENQ poll module (type 42) over
// arbitrary bytes: the first five bytes choose the request (a user request or
// a connection request), the rest goes to the receive dispatcher in chunks;
// every few chunks the link is attached again as after a run of time-outs.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(42);
  static const BYTE kTypes[] = {1, 2, 3, 4, 5, 6, 9, 11, 12, 13, 14, 15, 201, 202, 7};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  if (data[4] & 1) PlcAttach();
  return 0;
}
