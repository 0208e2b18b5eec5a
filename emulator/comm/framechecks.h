// Frame checks shared by the protocol modules.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

BYTE Checksum8(const BYTE* block, size_t length);   // sum modulo 256
BYTE Xor8(const BYTE* block, size_t length);

// Reflected polynomial 0xA001, start 0xFFFF, no final XOR; sent low byte first.
WORD Crc16Modbus(const BYTE* block, size_t length);

// Reflected polynomial 0xA001, start 0, then one more byte 0x03 (ETX). Mode 1
// leaves out the byte after each 0x10 so that a doubled DLE counts once.
WORD Df1Crc(INT mode, const BYTE* block, size_t length);
