// The reply reader of the ESC-header module (type 46) over arbitrary bytes:
// a request of a bit or word device sent first, the rest handed over one
// byte at a time, the request sent again after each completion or retry.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(46);
  static const BYTE kTypes[] = {1, 3, 7, 100, 101, 9, 10, 11, 12, 13};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
