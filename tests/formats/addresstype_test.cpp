/*
 * Compares PLC address formatting with tables of expected text: a raw word address and bit number
 * go in with an address row, and the display form comes out. Further tests cover the station
 * prefix put before such text and the number of words a simulated area takes. Two of the tests
 * build their rows with one shared helper, so a new case is usually one more table line.
 */
#include <gtest/gtest.h>

#include <climits>

#include "formats/addresstype.h"

using namespace hmi::plctype;

namespace {

// Kind 0 makes a bit-addressed row and kind 1 a word-addressed one; the two letters then select
// number base and unit within that kind.
PlcAddressRow Type(BYTE kind, char format, char bit, INT offset = 0, INT wordOffset = 0) {
  PlcAddressRow r;
  r.typeId = 5;
  r.kind = kind;
  r.format[0] = format;
  r.bitLetter[0] = bit;
  r.offset = offset;
  r.wordOffset = wordOffset;
  return r;
}

}  // namespace

TEST(AddressText, FormsOfWordAndBitTypes) {
  struct Case {
    PlcAddressRow record;
    INT form, count, address, bit;
    const char* text;
  };
  // Word 100 shows as 200 in bytes and 50 in double words, and an offset is subtracted: 100 - 10
  // gives 00090. Octal turns 130 into 202. With N, word and bit merge into one number, 3 * 16 + 5
  // = 53; with O, bit 10 of word 3 is bit 2 of byte 7, hence 000072. Letters without a form give
  // empty text.
  const Case cases[] = {
      {Type(1, 'D', 'W'), 2, 0, 100, 0, "00100"},
      {Type(1, 'D', 'B'), 2, 0, 100, 0, "00200"},
      {Type(1, 'D', 'D'), 2, 0, 100, 0, "00050"},
      {Type(1, 'D', 'W', 10), 0, 0, 100, 3, "00090,03"},
      {Type(1, 'D', 'W'), 1, 4, 100, 0, "Address:00100 , 04Words"},
      {Type(1, 'D', 'W'), 3, 0, 100, 0, "DM100"},
      {Type(1, 'H', 'W'), 2, 0, 0x1AF, 0, "001af"},
      {Type(1, 'O', 'W'), 3, 0, 8, 0, "DM10"},
      {Type(1, 'K', 'W'), 0, 0, 130, 2, "00202,02"},
      {Type(1, 'K', 'B'), 2, 0, 130, 0, "00404"},
      {Type(1, 'T', 'W'), 2, 0, 0x0102, 0, "002003"},
      {Type(1, 'T', 'W'), 3, 0, 0x0102, 0, "DM2003"},
      {Type(1, 'D', 'X'), 2, 0, 100, 0, ""},
      {Type(1, 'Z', 'W'), 2, 0, 100, 0, ""},
      {Type(0, 'D', 'N'), 2, 0, 3, 5, "00053"},
      {Type(0, 'D', 'D'), 0, 0, 12, 7, "0001207"},
      {Type(0, 'D', 'D'), 1, 4, 12, 7, "Address:0001200 , 04Words"},
      {Type(0, 'D', 'H'), 2, 0, 12, 11, "00012b"},
      {Type(0, 'D', 'O'), 2, 0, 3, 10, "000072"},
      {Type(0, 'D', 'P'), 2, 0, 3, 10, "0000702"},
      {Type(0, 'D', 'R'), 2, 0, 0x1234, 5, "0001069"},
      {Type(0, 'H', 'N'), 3, 0, 1, 1, "DM11"},
      {Type(0, 'D', 'Q'), 2, 0, 1, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddressText(c.form, c.count, c.record, c.address, c.bit, "DM"), c.text)
        << c.record.format[0] << c.record.bitLetter[0] << " form " << c.form;
}

TEST(AddressText, StationPrefixOnlyForStationTypes) {
  EXPECT_EQ(StationAddressText("00100", 5, true, 3), "3#00100");
  // The upper bits of the station number are dropped, so 0x10003 still prints as 3.
  EXPECT_EQ(StationAddressText("00100", 5, true, 0x10003), "3#00100");
  EXPECT_EQ(StationAddressText("00100", 5, false, 3), "00100");
  for (BYTE id : {0, 8, 120, 200}) EXPECT_EQ(StationAddressText("00100", id, true, 3), "00100") << int(id);
}

TEST(AddressRow, SimulatedSizeIsBounded) {
  struct Case {
    BYTE kind;
    char bit;
    INT maximum;
    INT words;
  };
  // Bit counts round up to whole words: 9999 / 16 gives 625 and 100 / 8 gives 13. A negative
  // maximum yields no words, and INT_MAX, whose double would not fit an INT, ends at the cap.
  const Case cases[] = {
      {0, 'N', 9999, 625},   {0, 'O', 100, 13},  {0, 'D', 100, 201},   {1, 'W', 100, 100}, {1, 'T', 7, 7},
      {1, 'B', 101, 50},     {1, 'D', 100, 200}, {1, 'X', 100, 0},     {1, 'W', -5, 0},    {0, 'D', -100, 0},
      {0, 'D', INT_MAX, kMaxSimulatedWords},     {1, 'D', INT_MAX, kMaxSimulatedWords},
  };
  for (const Case& c : cases) {
    PlcAddressRow r = Type(c.kind, 'D', c.bit);
    r.maximum = c.maximum;
    EXPECT_EQ(SimulatedWords(r), c.words) << c.bit << " " << c.maximum;
  }
}
