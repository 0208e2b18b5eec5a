// The reply reader of the DA/DB module (type 57) over arbitrary bytes, with
// escapes across chunks: a request sent first, the rest handed over in
// chunks, the request sent again after each completion or retry.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(57);
  static const BYTE kTypes[] = {1, 2, 3, 9, 10, 11};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
