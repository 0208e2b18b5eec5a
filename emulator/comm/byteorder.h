// The PLC's byte order relative to the panel. The flag is the project's
// setting, stored here at communication init; 1 means the PLC keeps words and
// double words with their bytes reversed.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

extern DWORD g_dwPlcByteOrder;

// Flag not 1: copies length bytes. Flag 1: whole != 0 reverses one value of 2,
// 4 or 8 bytes (any other length copies nothing); whole == 0 swaps the bytes of
// each 16-bit word, and an odd last byte is copied as it stands.
// `owner` is accepted for the callers' sake and not used here.
void ConvertByteOrder(INT owner, INT whole, BYTE* destination, const BYTE* source, size_t length);
