/*
 * Copies or swaps bytes between panel and PLC order as g_dwPlcByteOrder directs; one call serves
 * both directions, because each swap undoes itself.
 */
#include "emulator/comm/byteorder.h"

#include <cstring>

DWORD g_dwPlcByteOrder = 0;

void ConvertByteOrder(INT owner, INT whole, BYTE* destination, const BYTE* source, size_t length) {
  if (g_dwPlcByteOrder != 1) {
    std::memmove(destination, source, length);
    return;
  }
  if (whole != 0) {
    if (length != 2 && length != 4 && length != 8) return;
    BYTE value[8];
    std::memcpy(value, source, length);   // source and destination may be one buffer
    for (size_t i = 0; i < length; ++i) destination[i] = value[length - 1 - i];
    return;
  }
  size_t i = 0;
  for (; i + 1 < length; i += 2) {
    // Saved first so that an in-place swap works: 01 02 03 becomes 02 01 03.
    BYTE low = source[i];
    destination[i] = source[i + 1];
    destination[i + 1] = low;
  }
  if (i < length) destination[i] = source[i];
}
