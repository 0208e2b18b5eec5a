// The reply reader of the EOT-addressed module (PLC type 53) over arbitrary
// bytes: polls of every value form (hex words, decimal words, fractions) and
// acknowledged writes.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(53);
  static const BYTE kTypes[] = {1, 9, 10, 11, 12, 13, 14, 2};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
