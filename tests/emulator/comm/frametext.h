// Frame arithmetic of the protocol tests' own, independent of the modules'
// encoders: two hexadecimal digits, 8-bit sums and XORs of a byte string, and
// a printable form of a frame for failure messages.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace frametext {

inline std::string H2(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}
inline unsigned Sum(const std::string& s) {
  unsigned sum = 0;
  for (char c : s) sum += BYTE(c);
  return sum & 0xFF;
}
inline unsigned Xor(const std::string& s) {
  unsigned x = 0;
  for (char c : s) x ^= BYTE(c);
  return x;
}
// Printable characters as they are, every other byte as <hh>.
inline std::string Printable(const std::string& s) {
  std::string out;
  for (char c : s) {
    const BYTE b = BYTE(c);
    if (b >= 0x20 && b < 0x7F) out += c;
    else out += "<" + H2(b) + ">";
  }
  return out;
}

}  // namespace frametext
