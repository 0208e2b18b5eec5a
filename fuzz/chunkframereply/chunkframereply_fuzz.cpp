// The reply reader of the chunked binary module (PLC type 49) over arbitrary
// bytes: every served device type read and written, each good reply sending
// the next frame of its request's series.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  protocolfuzz::Begin(49);
  static const BYTE kTypes[] = {1, 2, 9, 11, 12, 3};
  protocolfuzz::SendRequest(data, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 5, data, kTypes, sizeof kTypes);
  return 0;
}
