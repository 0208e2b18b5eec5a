/*
 * Converts 16-bit and 32-bit values between binary and BCD, four or eight digits, for the link to
 * the PLC. The four public calls check the size, load the value, run it through ToBcd or FromBcd
 * and store it; g_dwPlcByteOrder decides how the BCD side is laid out.
 */
#include "emulator/comm/bcdcodec.h"

#include "emulator/comm/byteorder.h"
#include "emulator/kernel/kernelservices.h"
#include "platform/base/bytes.h"

namespace {

constexpr INT kBcdOverflow = 10018;

// The top digit is taken modulo 16 so that an overflow still fits its nibble.
DWORD ToBcd(DWORD value, int digits) {
  DWORD result = 0;
  DWORD power = 1;
  for (int i = 1; i < digits; ++i) power *= 10;
  // With four digits 12345 gives 12345 / 1000 = 12, nibble C, and the result is 0xC345.
  result = (value / power) % 16;
  for (int i = 1; i < digits; ++i) {
    power /= 10;
    result = (result << 4) | ((value / power) % 10);
  }
  return result;
}

// Nibbles above 9 are weighted as they stand.
DWORD FromBcd(DWORD bcd, int digits) {
  DWORD value = 0;
  // 0x001A gives 1 * 10 + 10 = 20.
  for (int i = digits - 1; i >= 0; --i) value = value * 10 + ((bcd >> (4 * i)) & 0x0F);
  return value;
}

bool Reversed() { return g_dwPlcByteOrder == 1; }

}  // namespace

INT BinToBcd16(INT owner, INT size, const BYTE* source, BYTE* destination) {
  if (size != 2) return size - 2;
  WORD value = hmi::GetLE16(source);
  // The overflow message is raised only while the byte order is not reversed; the conversion goes
  // on either way.
  if (value > 9999 && !Reversed()) RaiseSystemMessage(kBcdOverflow, 10101);
  WORD bcd = WORD(ToBcd(value, 4));
  if (Reversed()) hmi::PutBE16(destination, bcd);
  else hmi::PutLE16(destination, bcd);
  return 0;
}

INT Bcd16ToBin(INT owner, INT size, const BYTE* source, BYTE* destination) {
  if (size != 2) return size - 2;
  WORD bcd = Reversed() ? hmi::GetBE16(source) : hmi::GetLE16(source);
  hmi::PutLE16(destination, WORD(FromBcd(bcd, 4)));
  return 0;
}

INT BinToBcd32(INT owner, INT size, const BYTE* source, BYTE* destination) {
  if (size != 4) return size - 4;
  DWORD value = hmi::GetLE32(source);
  if (value > 99999999 && !Reversed()) RaiseSystemMessage(kBcdOverflow, 10102);
  DWORD bcd = ToBcd(value, 8);
  // Unlike the 16-bit calls, an owner of 0 keeps the BCD little-endian even when the PLC's order
  // is reversed.
  if (owner != 0 && Reversed()) hmi::PutBE32(destination, bcd);
  else hmi::PutLE32(destination, bcd);
  return 0;
}

INT Bcd32ToBin(INT owner, INT size, const BYTE* source, BYTE* destination) {
  if (size != 4) return size - 4;
  DWORD bcd = (owner != 0 && Reversed()) ? hmi::GetBE32(source) : hmi::GetLE32(source);
  hmi::PutLE32(destination, FromBcd(bcd, 8));
  return 0;
}
