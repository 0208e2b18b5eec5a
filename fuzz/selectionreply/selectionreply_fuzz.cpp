// The EOT selection module's receive over arbitrary bytes, through every
// phase of its exchange (opening, request, acknowledgement, closing EOT).
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(5);
  static const BYTE kTypes[] = {1, 2, 3, 4, 5, 6, 11, 9};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
