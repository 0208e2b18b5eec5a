// The Modbus TCP client's reply reader over arbitrary bytes after a request
// of any served device type.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(58);
  static const BYTE kTypes[] = {1, 2, 4, 5, 9, 11, 12, 7};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
