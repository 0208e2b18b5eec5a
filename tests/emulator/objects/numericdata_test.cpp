/*
 * Checks the display of PLC numbers that the operator cannot edit. Words set in link.plc arrive
 * through AnswerReads, are stored in the record as raw bytes and are drawn as text. The tests look
 * at both ends, the text formatted from the stored bytes and the pixels on the screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/numericdata.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

class NumericDataTest : public PlcObjectFixture {
 protected:
  NumericDataRecord& Display(INT index) { return *reinterpret_cast<NumericDataRecord*>(Object(index)); }
  // Formats the stored bytes again, into the text buffer of the record itself. The low seven bits
  // of the qualifier hold the word count, and anything from 2 up is treated as two words, so a
  // four-word double needs its own call.
  std::string Shown(INT index) {
    NumericDataRecord& nd = Display(index);
    const BYTE n = FormatNumberText(BYTE((nd.address.bQualifier & 0x7F) < 2 ? 1 : 2), nd.aValue, nd.szText, nd.format);
    return std::string(nd.szText, n);
  }
};

TEST_F(NumericDataTest, ShowsEachNewValue) {
  // Decimal, 4 digits, 1 decimal, colour 1.
  Start({{"ND", NumericData(20, 20, 99, 39, kPlc, 1, 100, {0, 4, 1, 0, 0, 1}, -32768, 32767)}});
  EXPECT_EQ(Display(0).szMask[0], '*');
  EXPECT_EQ(Display(0).bDataValid, 0);
  EXPECT_EQ(AskWindowObjects(kBase), 0) << "no value yet";
  EXPECT_TRUE(Blank(20, 20, 99, 39));

  link.plc[{kPlc, 100}] = 123;
  AnswerReads();
  EXPECT_EQ(Display(0).bDataValid, 1);
  EXPECT_EQ(Shown(0), "  12.3");
  EXPECT_EQ(AskWindowObjects(kBase), 1);
  EXPECT_FALSE(Blank(20, 20, 99, 39));
  const std::vector<BYTE> first = Pixels(20, 20, 99, 39);

  link.plc[{kPlc, 100}] = WORD(-5);
  AnswerReads();
  EXPECT_EQ(Shown(0), "  -0.5");
  EXPECT_NE(Pixels(20, 20, 99, 39), first);

  // A page change draws again and lets the next arrival draw once more.
  PostObjectMessage({kBase, 0, OE_PAGE_CHANGE, 0});
  Pump();
  EXPECT_EQ(Display(0).bDataValid, 0);
  // The PLC value has not changed since the last draw, so only the cleared valid flag can make the
  // next arrival draw again; the growing list of dirty rectangles proves it.
  const size_t dirty = host.dirtyRects.size();
  AnswerReads();
  EXPECT_EQ(Display(0).bDataValid, 1);
  EXPECT_GT(host.dirtyRects.size(), dirty);
}

TEST_F(NumericDataTest, TakesBcdAndTwoWordValues) {
  Start({{"ND", NumericData(20, 20, 99, 39, kPlc, 1 | kBcd, 100, {0, 4, 0, 0, 0, 1}, 0, 9999)},
         {"ND", NumericData(20, 50, 139, 69, kPlc, 2, 200, {0, 8, 0, 0, 0, 1}, INT32_MIN, INT32_MAX)}});
  // As BCD each hex digit is one decimal digit, so 0x1234 shows as 1234 and not as 4660.
  link.plc[{kPlc, 100}] = 0x1234;
  link.plc[{kPlc, 200}] = 0x1E240 & 0xFFFF;   // 123456, low word first
  link.plc[{kPlc, 201}] = 0x1E240 >> 16;
  AnswerReads();
  EXPECT_EQ(Shown(0), "1234");
  EXPECT_EQ(Shown(1), "  123456");
}

TEST_F(NumericDataTest, TakesAllFourWordsOfADouble) {
  Start({{"ND", NumericData(20, 20, 139, 39, kPlc, 4, 100, {5, 6, 3, 0, 0, 1}, -1000000, 1000000)}});
  const double value = -1234.5;
  // A double fills four 16-bit words, which go to consecutive addresses in memory order.
  WORD words[4];
  std::memcpy(words, &value, sizeof words);
  for (INT i = 0; i < 4; ++i) link.plc[{kPlc, 100 + i}] = words[i];
  AnswerReads();
  double shown;
  std::memcpy(&shown, Display(0).aValue, sizeof shown);
  EXPECT_EQ(shown, value);
  const BYTE n = FormatNumberText(4, Display(0).aValue, Display(0).szText, Display(0).format);
  EXPECT_EQ(std::string(Display(0).szText, n), " -1234.500");
}

TEST_F(NumericDataTest, MaskShowsAsterisks) {
  // Both objects read the same word and have areas of equal size, so a difference in pixels comes
  // from the characters.
  Start({{"ND", NumericData(20, 20, 99, 39, kPlc, 1, 100, {3, 4, 0, 0, 0, 1}, 0, 9999)},
         {"ND", NumericData(20, 50, 99, 69, kPlc, 1, 100, {0, 4, 0, 0, 0, 1}, 0, 9999)}});
  link.plc[{kPlc, 100}] = 8888;
  AnswerReads();
  // Both draw four characters; the mask's are asterisks, not the digits.
  EXPECT_NE(Pixels(20, 20, 99, 39), Pixels(20, 50, 99, 69));
}

}  // namespace
