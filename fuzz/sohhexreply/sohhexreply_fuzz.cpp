// The SOH hex module's reply reader over arbitrary bytes: the first byte sets
// the correction bits and offset of the local memory, the next five the request.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  protocolfuzz::Begin(43);
  LocalSetBit(9070, data[0] & 1);
  LocalSetBit(9071, (data[0] >> 1) & 1);
  LocalWriteDword(9110 + (data[0] >> 2), 0x01020304u * data[0]);
  static const BYTE kTypes[] = {1, 2, 3, 4, 5, 9, 10, 11};
  protocolfuzz::SendRequest(data + 1, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 6, data + 1, kTypes, sizeof kTypes);
  return 0;
}
