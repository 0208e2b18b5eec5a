/*
 * Converts bytes and words to fixed-width ASCII digits and back. The decimal writers share one
 * division loop, and the hex ones build up from single nibbles; callers supply buffers of the full
 * field width.
 */
#include "emulator/comm/digitcodec.h"

namespace {

// Writes `width` decimal digits; only the lower places are taken modulo 10.
void WriteDecimal(unsigned value, int width, BYTE* out) {
  unsigned power = 1;
  for (int i = 1; i < width; ++i) power *= 10;
  // With width 3, 1234 gives 1234 / 100 = 12, so '0' + 12 is '<' and the field reads "<34".
  out[0] = BYTE('0' + value / power);
  for (int i = 1; i < width; ++i) {
    power /= 10;
    out[i] = BYTE('0' + (value / power) % 10);
  }
}

BYTE HexValue(BYTE c) {
  if (c >= '0' && c <= '9') return BYTE(c - '0');
  if (c >= 'A' && c <= 'F') return BYTE(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return BYTE(c - 'a' + 10);
  return 0;
}

}  // namespace

void ByteToDec2(BYTE value, BYTE* out) { WriteDecimal(value, 2, out); }
void WordToDec3(WORD value, BYTE* out) { WriteDecimal(value, 3, out); }
void WordToDec4(WORD value, BYTE* out) { WriteDecimal(value, 4, out); }
void WordToDec5(WORD value, BYTE* out) { WriteDecimal(value, 5, out); }

void WordToDec6(WORD value, BYTE* out) {
  // A WORD tops out at 65535, so the sixth place is always zero.
  out[0] = '0';
  WriteDecimal(value, 5, out + 1);
}

BYTE NibbleToHex(BYTE value) { return BYTE("0123456789ABCDEF"[value & 0x0F]); }

void ByteToHex2(BYTE value, BYTE* out) {
  out[0] = NibbleToHex(BYTE(value >> 4));
  // NibbleToHex masks off the high four bits itself.
  out[1] = NibbleToHex(value);
}

void WordToHex4(WORD value, BYTE* out) {
  ByteToHex2(BYTE(value >> 8), out);
  ByteToHex2(BYTE(value), out + 2);
}

void WordToHex6(WORD value, BYTE* out) {
  out[0] = '0';
  out[1] = '0';
  WordToHex4(value, out + 2);
}

BYTE HexToByte(const BYTE* in) { return BYTE((HexValue(in[0]) << 4) | HexValue(in[1])); }

void HexToByte(const BYTE* in, BYTE* out) { *out = HexToByte(in); }

WORD Hex4ToWord(const BYTE* in, WORD* out) {
  // Reads four characters, high byte first: "12aB" gives 0x12 << 8 | 0xAB = 0x12AB.
  WORD value = WORD((HexToByte(in) << 8) | HexToByte(in + 2));
  if (out) *out = value;
  return value;
}
