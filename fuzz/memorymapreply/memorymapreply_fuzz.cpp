// The memory-map module's reply reader over arbitrary bytes: the first byte
// picks the variant (types 9 and 30 to 33) and the base parameter of device
// type 13, the next five the request.
#include "fuzz/protocolfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  static const INT kVariants[] = {9, 30, 31, 32, 33};
  protocolfuzz::Begin(kVariants[data[0] % 5]);
  SetSystemParameterWord(212, WORD(data[0] >> 3));
  static const BYTE kTypes[] = {1, 2, 3, 6, 7, 9, 10, 11, 12, 13, 4};
  protocolfuzz::SendRequest(data + 1, kTypes, sizeof kTypes);
  protocolfuzz::Feed(data, size, 6, data + 1, kTypes, sizeof kTypes);
  return 0;
}
