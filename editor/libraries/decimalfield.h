// Number fields of the editor's data files and address texts.
#pragma once

#include <string_view>

#include "platform/base/types.h"

namespace hmi {

// Leading blanks and an optional sign, then decimal digits up to the first
// other character; 0 without digits. The value is kept modulo 2^32, so a
// member of any width takes it cut to that width.
DWORD DecimalField(std::string_view text);

// Digits of `base` (2 to 16, either letter case) from the first character up
// to the first one that is not such a digit; 0 without digits. Kept modulo 2^32.
DWORD DigitsValue(std::string_view text, unsigned base);

// Every character of `text` is a digit of `base` (2 to 16, either letter case).
bool AllDigits(std::string_view text, unsigned base);

}  // namespace hmi
