// ASCII decimal and hexadecimal digits for the text protocols. Outputs are
// written most significant digit first, without a terminator. The leading
// decimal digit is not reduced modulo 10, so a value too wide for the field
// shows as a character above '9' rather than being silently truncated.
#pragma once

#include "platform/base/types.h"

void ByteToDec2(BYTE value, BYTE* out);
void WordToDec3(WORD value, BYTE* out);
void WordToDec4(WORD value, BYTE* out);
void WordToDec5(WORD value, BYTE* out);
void WordToDec6(WORD value, BYTE* out);   // "0" then five digits

BYTE NibbleToHex(BYTE value);             // low four bits, upper-case
void ByteToHex2(BYTE value, BYTE* out);
void WordToHex4(WORD value, BYTE* out);
void WordToHex6(WORD value, BYTE* out);   // "00" then four digits

// Decoding takes 0-9, A-F and a-f; any other character counts as 0.
BYTE HexToByte(const BYTE* in);
void HexToByte(const BYTE* in, BYTE* out);
WORD Hex4ToWord(const BYTE* in, WORD* out = nullptr);
