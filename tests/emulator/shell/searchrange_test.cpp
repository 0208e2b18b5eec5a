// The Search dialog's address range texts in each device notation.
#include <gtest/gtest.h>

#include <cstring>

#include "emulator/shell/searchrange.h"

namespace {
using hmi::shell::ParseSearchRange;
using hmi::shell::SearchRange;
using hmi::plctype::PlcAddressRow;

// Only the first character of each letter field matters to these cases. Kind 1 is a word device
// and kind 0 a bit device; the word letter picks the notation of the number, the bit letter the
// word size or the form of the bit digits.
PlcAddressRow Row(BYTE kind, char word, char bit, int offset = 0) {
  PlcAddressRow row;
  row.kind = kind;
  row.format[0] = word;
  row.bitLetter[0] = bit;
  row.offset = offset;
  return row;
}

TEST(SearchRange, TextsInTheDeviceNotationGiveTheInternalRange) {
  struct Case {
    const char* what;
    PlcAddressRow row;
    const char *from, *to;
    bool multi;
    bool ok;
    INT low, high;
    WORD station;
  };
  // Worked values: T numbers count blocks of 256 from 1001, so 2005 is 1 * 256 + 4 = 260. A
  // byte-sized 11 is word 11 / 2 = 5, a double 11 is word 22. Decimal bit 1015 is word 10, bit 15,
  // or 175; octal 127 is word 10, bit 7, at eight bits per word 87. Offsets are added last, as in
  // 40 + 3 = 43.
  const Case cases[] = {
      {"decimal words", Row(1, 'D', 'W'), "100", "200", false, true, 100, 200, 1},
      {"empty to is the from address", Row(1, 'D', 'W'), "100", "", false, true, 100, 100, 1},
      {"hexadecimal words in either case", Row(1, 'H', 'W'), "1aF", "1B0", false, true, 0x1AF, 0x1B0, 1},
      {"octal words", Row(1, 'O', 'W'), "17", "", false, true, 15, 15, 1},
      {"K words are decimal", Row(1, 'K', 'W'), "12", "", false, true, 12, 12, 1},
      {"offset added", Row(1, 'D', 'W', -1), "1", "10", false, true, 0, 9, 1},
      {"T numbering", Row(1, 'T', 'W'), "1001", "2005", false, true, 0, 260, 1},
      {"byte-sized words halve", Row(1, 'D', 'B'), "11", "", false, true, 5, 5, 1},
      {"double words double", Row(1, 'D', 'D'), "11", "", false, true, 22, 22, 1},
      {"bits: two decimal bit digits", Row(0, 'D', 'D'), "1015", "", false, true, 10 * 16 + 15, 175, 1},
      {"bits: one hexadecimal bit digit", Row(0, 'H', 'H'), "1Af", "", false, true, 0x1A * 16 + 15, 431, 1},
      {"bits: one octal digit, eight per word", Row(0, 'O', 'O'), "127", "", false, true, 012 * 8 + 7, 87, 1},
      {"bits: plain numbers", Row(0, 'D', 'N', 3), "40", "41", false, true, 43, 44, 1},
      {"bits: bit digits alone", Row(0, 'D', 'D'), "7", "", false, true, 7, 7, 1},
      {"station prefix", Row(1, 'D', 'W'), "3#100", "3#120", true, true, 100, 120, 3},
      {"station prefix on from only", Row(1, 'D', 'W'), "3#100", "", true, true, 100, 100, 3},
      {"other kinds succeed unset", Row(2, 'D', 'W'), "100", "", false, true, 0, 0, 1},
      {"empty from", Row(1, 'D', 'W'), "", "5", false, false, 0, 0, 0},
      {"to below from", Row(1, 'D', 'W'), "20", "10", false, false, 0, 0, 0},
      {"stations differ", Row(1, 'D', 'W'), "3#100", "4#120", true, false, 0, 0, 0},
      {"station without multi-station addressing", Row(1, 'D', 'W'), "3#100", "", false, false, 0, 0, 0},
      {"digit beyond the radix", Row(1, 'O', 'W'), "18", "", false, false, 0, 0, 0},
      {"not a number", Row(1, 'D', 'W'), "1x", "", false, false, 0, 0, 0},
      {"too large", Row(1, 'D', 'W'), "99999999999", "", false, false, 0, 0, 0},
      {"unknown word letter", Row(1, 'Q', 'W'), "1", "", false, false, 0, 0, 0},
      {"unknown bit letter", Row(0, 'D', 'Z'), "1", "", false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh range for each row, so that bounds from the row before can't pass for the 0 and 0
    // expected of the kind 2 row.
    SearchRange range;
    // The 1 is the station used when the text has no prefix; a prefix such as 3# replaces it, but
    // only where multi is true.
    ASSERT_EQ(ParseSearchRange(c.from, c.to, c.row, c.multi, 1, range), c.ok);
    // A refused text promises nothing about the range, so the zeros in those rows are only
    // fillers.
    if (!c.ok) continue;
    EXPECT_EQ(range.from, c.low);
    EXPECT_EQ(range.to, c.high);
    EXPECT_EQ(range.station, c.station);
  }
}

}  // namespace
