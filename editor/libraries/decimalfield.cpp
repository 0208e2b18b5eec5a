/*
 * Turns digit text into 32-bit values: DigitOf classifies each character for any base, DigitsValue
 * accumulates until one is rejected, and DecimalField strips blanks and one sign first.
 */
#include "editor/libraries/decimalfield.h"

namespace hmi {
namespace {

int DigitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above every base up to 16, so any other character ends the number.
    return 99;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

DWORD DigitsValue(std::string_view text, unsigned base) {
    DWORD value = 0;
    for (char c : text) {
        int digit = DigitOf(c);
        if (digit >= int(base)) break;
        value = value * base + DWORD(digit);
    }
    return value;
}

bool AllDigits(std::string_view text, unsigned base) {
    for (char c : text)
        if (DigitOf(c) >= int(base)) return false;
    // Empty text also passes.
    return true;
}

DWORD DecimalField(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    DWORD value = DigitsValue(text.substr(i), 10);
    // Unsigned negation wraps: "-5" gives 0xFFFFFFFB, which cut to 16 bits is still -5.
    return negative ? DWORD(0u - value) : value;
}

}  // namespace hmi
