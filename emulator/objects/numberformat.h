// The panel's number representation shared by numeric inputs and numeric data
// displays: the format block, the formatter that turns a PLC value of one, two
// or four words into display text, and the parser that turns an operator's
// entry back into the value to write.
#pragma once

#include "platform/base/types.h"

// Display formats (bits 0-3 of NumberFormat::bFormat); 6 to 15 produce no text.
enum NumberFormatKind : BYTE {
  kFormatDecimal = 0,
  kFormatHex = 1,
  kFormatBinary = 2,
  kFormatMask = 3,
  kFormatSingle = 4,
  kFormatDouble = 5,
};
// Bit 4 of bFormat: linear conversion between the input and engineering ranges.
inline constexpr BYTE kFormatConvert = 0x10;
// Text buffers of the formatter hold this many characters; wider fields are cut.
inline constexpr INT kNumberTextSize = 32;

struct NumberFormat {
  BYTE bFormat;        // bits 0-3 kind, bit 4 convert
  signed char cDigits;  // digits before the point
  signed char cDecimals;  // digits after the point; 0 or less: no point
  BYTE bZeroMode;      // 0 blanks, 1 left-aligned, 2 zeros shown with the sign first
  BYTE bFont;
  BYTE bColour;
  INT nInputLow, nInputHigh;
  INT nEngLow, nEngHigh;
};

// Field width of a decimal, mask or float text (bounded by the text buffer).
INT NumberFieldWidth(const NumberFormat& format);

// Writes the display text of the value (`value`: 8 bytes, the value's words
// first) into `text` (32 bytes, no terminator) and returns its length.
// `words` is the word count: 1, 2 or 4.
BYTE FormatNumberText(BYTE words, const void* value, char* text, const NumberFormat& format);

// Parses the entry text of `*length` characters (`text` holds at least
// *length + 1 bytes); may cut surplus decimals, storing the shorter length.
// True with the value to write in `result` (4 bytes, or the 8 bytes of a
// double); false refuses the entry.
bool ParseNumberText(char* text, BYTE* length, void* result, const NumberFormat& format);

// Copies `count` (4 or 8) bytes and tells whether they hold a displayable
// float (not an infinity or not-a-number). Any other count: nothing copied, false.
bool CheckFloatBytes(void* destination, const void* source, INT count);
