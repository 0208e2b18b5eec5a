/*
 * Computes the sum, XOR and CRC-16 checks over a block of bytes; both CRC functions feed one
 * shared bitwise step and differ in start value, skipped bytes and closing byte.
 */
#include "emulator/comm/framechecks.h"

#include <span>

#include "formats/panelframe.h"

namespace {

WORD CrcStep(WORD crc, BYTE value) {
  crc ^= value;
  for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? WORD((crc >> 1) ^ 0xA001) : WORD(crc >> 1);
  return crc;
}

}  // namespace

BYTE Checksum8(const BYTE* block, size_t length) { return hmi::panel::Sum8(std::span(block, length)); }

BYTE Xor8(const BYTE* block, size_t length) {
  BYTE value = 0;
  for (size_t i = 0; i < length; ++i) value ^= block[i];
  return value;
}

WORD Crc16Modbus(const BYTE* block, size_t length) {
  WORD crc = 0xFFFF;
  for (size_t i = 0; i < length; ++i) crc = CrcStep(crc, block[i]);
  return crc;
}

WORD Df1Crc(INT mode, const BYTE* block, size_t length) {
  WORD crc = 0;
  bool skip = false;
  for (size_t i = 0; i < length; ++i) {
    if (mode == 1) {
      if (skip) {
        skip = false;
        continue;
      }
      // The 0x10 itself is counted and only its successor dropped: 10 10 41 feeds 10, 41, then the
      // closing 03.
      if (block[i] == 0x10) skip = true;
    }
    crc = CrcStep(crc, block[i]);
  }
  return CrcStep(crc, 0x03);
}
