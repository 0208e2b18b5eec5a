// BCD conversion of PLC values. Values are panel-native (little-endian) on the
// binary side; the BCD side follows the PLC byte order. Each call takes the
// value size and returns 0, or size minus the expected size without touching
// anything when the size is wrong. A value too large for the digits raises
// "BCD Transfer OverFlow" (10018) and still writes the nibbles it computed.
#pragma once

#include "platform/base/types.h"

INT BinToBcd16(INT owner, INT size, const BYTE* source, BYTE* destination);
INT Bcd16ToBin(INT owner, INT size, const BYTE* source, BYTE* destination);
INT BinToBcd32(INT owner, INT size, const BYTE* source, BYTE* destination);
INT Bcd32ToBin(INT owner, INT size, const BYTE* source, BYTE* destination);
