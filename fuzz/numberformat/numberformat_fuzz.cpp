// Number text both ways under arbitrary formats: the first 22 bytes are the
// format block, then the word count, 8 value bytes, and the rest an entry text.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "emulator/objects/numberformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 31) return 0;
  NumberFormat format;
  std::memcpy(&format.bFormat, data, 6);
  std::memcpy(&format.nInputLow, data + 6, 16);
  const BYTE words = data[22];
  BYTE value[8];
  std::memcpy(value, data + 23, 8);

  char text[kNumberTextSize];
  const BYTE shown = FormatNumberText(words, value, text, format);
  if (shown > kNumberTextSize) __builtin_trap();

  char entry[kNumberTextSize + 1] = {};
  const size_t entryLength = std::min<size_t>(size - 31, kNumberTextSize);
  std::memcpy(entry, data + 31, entryLength);
  BYTE length = BYTE(entryLength);
  BYTE result[8];
  ParseNumberText(entry, &length, result, format);
  if (length > entryLength) __builtin_trap();
  return 0;
}
