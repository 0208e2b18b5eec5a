// The binary CRC-16 module's reply parser over arbitrary bytes, through both
// steps of its exchange (acknowledgement, then the result).
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(26);
  static const BYTE kTypes[] = {1, 2, 3, 4, 11, 0};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
