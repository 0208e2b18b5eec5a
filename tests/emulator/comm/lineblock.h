// Blocks of the STX/DLE procedures as they go over the line, for the tests
// that play a PLC of them.
#pragma once

#include <string>

#include "platform/base/types.h"

// XOR of every byte.
inline BYTE XorOf(const std::string& bytes) {
  BYTE x = 0;
  for (char c : bytes) x = BYTE(x ^ BYTE(c));
  return x;
}

// A block as it goes over the line: the body with DLE doubled, DLE ETX and
// the XOR of all of them.
inline std::string Block(const std::string& body) {
  std::string b;
  for (char c : body) {
    b += c;
    if (c == '\x10') b += c;
  }
  b += std::string("\x10\x03", 2);
  return b + char(XorOf(b));
}
