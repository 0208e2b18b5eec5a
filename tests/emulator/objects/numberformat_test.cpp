/*
 * Checks the conversion between number values and their text in both directions. FormatNumberText
 * turns raw PLC words into text of a set width, and ParseNumberText turns an entry back into a
 * value, cutting surplus decimals and refusing what breaks the limits. Both follow the same
 * NumberFormat, so the last test feeds shown text back to the parser. CheckFloatBytes is tested on
 * its own as the filter for infinities and NaNs.
 */
#include "emulator/objects/numberformat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The default limits span the whole 32-bit range, so a format without explicit limits refuses no
// 32-bit integer for its size.
NumberFormat Format(BYTE kind, INT digits, INT decimals, BYTE zeroMode = 0, INT low = INT32_MIN,
                    INT high = INT32_MAX) {
  NumberFormat f{};
  f.bFormat = kind;
  f.cDigits = static_cast<signed char>(digits);
  f.cDecimals = static_cast<signed char>(decimals);
  f.bZeroMode = zeroMode;
  f.nInputLow = low;
  f.nInputHigh = high;
  return f;
}

// Raw 0 to 4000 stands for 0 to 100, or 40 raw steps to one unit: 2000 shows as 50.0, and the
// entry 50.0 reads back as 2000.
NumberFormat Converted(INT decimals) {
  NumberFormat f = Format(kFormatDecimal | kFormatConvert, 4, decimals, 0, 0, 4000);
  f.nEngLow = 0;
  f.nEngHigh = 100;
  return f;
}

// The buffer starts full of # signs, so a returned length longer than the written text shows up in
// the comparison. The text is taken by that length, not by a terminator.
std::string Show(BYTE words, const void* value, const NumberFormat& f) {
  char text[kNumberTextSize];
  std::memset(text, '#', sizeof text);
  const BYTE n = FormatNumberText(words, value, text, f);
  return std::string(text, n);
}

// Copies the value with its low bytes first, as a little-endian host stores it. One word therefore
// sees only the low 16 bits, and 0xFFFF reads as -1.
std::string ShowInt(BYTE words, int64_t v, const NumberFormat& f) {
  BYTE bytes[8] = {};
  std::memcpy(bytes, &v, sizeof v);
  return Show(words, bytes, f);
}

struct FormatCase {
  const char* what;
  BYTE words;
  int64_t value;
  NumberFormat format;
  std::string text;
};

TEST(NumberFormatTest, FormatsIntegers) {
  // The digit count covers the places before the point, so 4 digits and 1 decimal give 4 + 1 + 1 =
  // 6 characters. The sign takes one of those places: -123 does not fit into 3. 12345 with one
  // decimal is 1234.5 and needs 4 places, so it becomes asterisks with the point kept. Four words
  // in binary would need 64 digits; the text stops at 32.
  const FormatCase cases[] = {
      {"implied point", 1, 123, Format(kFormatDecimal, 4, 1), "  12.3"},
      {"sign before the zero in front of the point", 1, -5, Format(kFormatDecimal, 4, 1), "  -0.5"},
      {"no room for the sign", 1, -123, Format(kFormatDecimal, 3, 0), "***"},
      {"too large", 1, 12345, Format(kFormatDecimal, 3, 1), "***.*"},
      {"sign first, then zeros", 1, -42, Format(kFormatDecimal, 5, 0, 2), "-0042"},
      {"left aligned", 1, 42, Format(kFormatDecimal, 5, 0, 1), "42"},
      {"left aligned zero", 1, 0, Format(kFormatDecimal, 5, 0, 1), "0"},
      {"left aligned negative", 1, -42, Format(kFormatDecimal, 5, 0, 1), "-42"},
      {"zero keeps its last digit", 1, 0, Format(kFormatDecimal, 4, 0), "   0"},
      {"zero before the point stays", 1, 7, Format(kFormatDecimal, 3, 2), "  0.07"},
      {"word is signed", 1, 0xFFFF, Format(kFormatDecimal, 2, 0), "-1"},
      {"two words", 2, -123456, Format(kFormatDecimal, 8, 0), " -123456"},
      {"hex of a word", 1, 0xFFFF, Format(kFormatHex, 0, 0), "FFFF"},
      {"hex of two words", 2, 0x00ABCDEF, Format(kFormatHex, 0, 0), "00ABCDEF"},
      {"binary of a word", 1, 0xFFFF, Format(kFormatBinary, 0, 0), "1111111111111111"},
      {"binary of 5", 1, 5, Format(kFormatBinary, 0, 0), "0000000000000101"},
      {"binary is cut to the buffer", 4, 5, Format(kFormatBinary, 0, 0), "00000000000000000000000000000101"},
      {"mask", 1, 42, Format(kFormatMask, 4, 0), "  42"},
      {"other mode leaves zeros", 1, 42, Format(kFormatDecimal, 4, 0, 7), "0042"},
      {"conversion", 1, 2000, Converted(1), "  50.0"},
      {"width bounded", 2, 1, Format(kFormatDecimal, 40, 0, 2), std::string(31, '0') + "1"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(ShowInt(c.words, c.value, c.format), c.text) << c.what;
}

TEST(NumberFormatTest, UnknownFormatsWriteNoText) {
  char text[kNumberTextSize] = {};
  const int64_t v = 5;
  // The returned length is 2 although nothing was written, so a length above 0 does not prove that
  // there is text.
  EXPECT_EQ(FormatNumberText(2, &v, text, Format(9, 4, 0)), 2);
  EXPECT_EQ(text[0], 0);
}

TEST(NumberFormatTest, EqualLimitsShowAsterisks) {
  NumberFormat f = Converted(1);
  // Equal input limits leave a span of 0 to divide by, so the field is filled with asterisks.
  f.nInputHigh = f.nInputLow;
  EXPECT_EQ(ShowInt(1, 5, f), "****.*");
}

TEST(NumberFormatTest, FormatsFloats) {
  const float pi = 3.14159f;
  EXPECT_EQ(Show(2, &pi, Format(kFormatSingle, 3, 2)), "  3.14");
  const float neg = -2.675f;   // fraction of 267.5 is 0.5: toward zero
  EXPECT_EQ(Show(2, &neg, Format(kFormatSingle, 3, 1)), " -2.7");
  const float up = 2.56f;
  EXPECT_EQ(Show(2, &up, Format(kFormatSingle, 2, 1)), " 2.6");
  const double d = -1234.5678;
  // Five places, the point and three decimals make nine characters, which the sign and 1234.568
  // fill exactly.
  EXPECT_EQ(Show(4, &d, Format(kFormatDouble, 5, 3)), "-1234.568");
  const uint32_t nan = 0x7FC00000;
  EXPECT_EQ(Show(2, &nan, Format(kFormatSingle, 3, 2)), "***.**");
  const uint64_t inf = 0x7FF0000000000000ull;
  EXPECT_EQ(Show(4, &inf, Format(kFormatDouble, 4, 0)), "****");
  // One decimal turns 999.96 into 1000.0, which needs four places where three exist, so the width
  // must be judged after rounding.
  const float edge = 999.96f;   // rounds past the field
  EXPECT_EQ(Show(2, &edge, Format(kFormatSingle, 3, 1)), "***.*");
  // 1e20 is beyond even a 64-bit integer, so it must be refused before any conversion to one.
  const float big = 1e20f;
  EXPECT_EQ(Show(2, &big, Format(kFormatSingle, 4, 1)), "****.*");
}

TEST(NumberFormatTest, ChecksFloatBytes) {
  BYTE out[8];
  const BYTE inf4[] = {0, 0, 0x80, 0x7F};
  const BYTE one4[] = {0, 0, 0x80, 0x3F};
  EXPECT_FALSE(CheckFloatBytes(out, inf4, 4));
  EXPECT_TRUE(CheckFloatBytes(out, one4, 4));
  EXPECT_EQ(std::memcmp(out, one4, 4), 0);
  const BYTE inf8[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x7F};
  const BYTE nan8[] = {1, 0, 0, 0, 0, 0, 0xF8, 0xFF};
  const BYTE one8[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  // Shares its top byte with infinity, but the exponent bits in the next byte are clear, so this
  // is a finite number and must pass.
  const BYTE odd8[] = {0, 0, 0, 0, 0, 0, 0x08, 0x7F};
  EXPECT_FALSE(CheckFloatBytes(out, inf8, 8));
  EXPECT_FALSE(CheckFloatBytes(out, nan8, 8));
  EXPECT_TRUE(CheckFloatBytes(out, one8, 8));
  EXPECT_TRUE(CheckFloatBytes(out, odd8, 8));
  // Only lengths 4 and 8 are float sizes; 6 is refused even with good bytes.
  EXPECT_FALSE(CheckFloatBytes(out, one8, 6));
}

struct ParseCase {
  const char* what;
  const char* entry;
  NumberFormat format;
  bool accepted;
  int32_t value;
  const char* kept;   // the entry after surplus decimals were cut
};

TEST(NumberFormatTest, ParsesEntries) {
  // Two decimals scale an entry by 100, so 1.5 becomes 150. 1.567 is cut to 1.56, not rounded to
  // 1.57. Hex limits compare as unsigned, which makes a high limit of -1 the largest value.
  const NumberFormat dec2 = Format(kFormatDecimal, 4, 2);
  const ParseCase cases[] = {
      {"implied point", "1.5", dec2, true, 150, "1.5"},
      {"surplus decimals cut", "1.567", dec2, true, 156, "1.56"},
      {"second point", "1.5.6", dec2, false, 0, "1.5.6"},
      {"minus inside", "1-5", dec2, false, 0, "1-5"},
      {"negative", "-12.3", dec2, true, -1230, "-12.3"},
      {"blanks skipped", "  42", Format(kFormatDecimal, 4, 0), true, 42, "  42"},
      {"below the low limit", "5", Format(kFormatDecimal, 4, 0, 0, 10, 20), false, 0, "5"},
      {"above the high limit", "21", Format(kFormatDecimal, 4, 0, 0, 10, 20), false, 0, "21"},
      {"on the limit", "20", Format(kFormatDecimal, 4, 0, 0, 10, 20), true, 20, "20"},
      {"hex", "FF", Format(kFormatHex, 4, 0, 0, 0, 255), true, 255, "FF"},
      {"hex over the limit", "100", Format(kFormatHex, 4, 0, 0, 0, 255), false, 0, "100"},
      {"hex lower case, sign ignored", "-ab", Format(kFormatHex, 4, 0, 0, 0, 255), true, 0xAB, "-ab"},
      {"hex limits unsigned", "FFFF", Format(kFormatHex, 4, 0, 0, 0, -1), true, 0xFFFF, "FFFF"},
      {"binary", "101", Format(kFormatBinary, 16, 0, 0, 0, 7), true, 5, "101"},
      {"binary over the limit", "1000", Format(kFormatBinary, 16, 0, 0, 0, 7), false, 0, "1000"},
      {"mask ignores limits", "99", Format(kFormatMask, 4, 0, 0, 0, 1), true, 99, "99"},
      {"conversion", "50.0", Converted(1), true, 2000, "50.0"},
      {"conversion over the range", "100.1", Converted(1), false, 0, "100.1"},
      {"left aligned counts digits", "1.5", Format(kFormatDecimal, 4, 2, 1), true, 150, "1.5"},
  };
  for (const ParseCase& c : cases) {
    // The parser may shorten the entry in place, so it gets a fresh writable copy for each case.
    char text[kNumberTextSize + 1] = {};
    std::strcpy(text, c.entry);
    BYTE length = BYTE(std::strlen(c.entry));
    int32_t value = 0;
    EXPECT_EQ(ParseNumberText(text, &length, &value, c.format), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.what;
    }
    EXPECT_EQ(std::string(text), c.kept) << c.what;   // cut text ends in a 0 byte
  }
}

TEST(NumberFormatTest, ParsesFloats) {
  char text[kNumberTextSize + 1] = "3.14159";
  BYTE length = 7;
  float f = 0;
  // The limits 3 and 4 are compared with the number itself, not with a value scaled by the
  // decimals.
  ASSERT_TRUE(ParseNumberText(text, &length, &f, Format(kFormatSingle, 3, 2, 0, 3, 4)));
  EXPECT_EQ(f, 3.14f);
  EXPECT_STREQ(text, "3.14");

  std::strcpy(text, "-2.5");
  length = 4;
  double d = 0;
  ASSERT_TRUE(ParseNumberText(text, &length, &d, Format(kFormatDouble, 3, 3, 0, -10, 10)));
  EXPECT_EQ(d, -2.5);

  std::strcpy(text, "12");
  length = 2;
  EXPECT_FALSE(ParseNumberText(text, &length, &f, Format(kFormatSingle, 3, 2, 0, 0, 10)));
}

TEST(NumberFormatTest, EqualEngineeringLimitsRefuse) {
  NumberFormat f = Converted(1);
  // Parsing converts from engineering units back to raw ones, so here the engineering span is the
  // divisor that must not be 0.
  f.nEngHigh = f.nEngLow;
  char text[kNumberTextSize + 1] = "5";
  BYTE length = 1;
  int32_t v = 0;
  EXPECT_FALSE(ParseNumberText(text, &length, &v, f));
}

TEST(NumberFormatTest, RoundTripsThroughTheText) {
  // What is shown reads back as the same value.
  const NumberFormat formats[] = {Format(kFormatDecimal, 5, 2), Format(kFormatDecimal, 6, 0, 1),
                                  Format(kFormatDecimal, 5, 1, 2)};
  for (const NumberFormat& f : formats) {
    for (int32_t v : {0, 1, -1, 77, -450, 9999, -9999}) {
      const std::string shown = ShowInt(2, v, f);
      char text[kNumberTextSize + 1] = {};
      // The shown text comes with a length only; the zeroed buffer supplies its terminator.
      std::memcpy(text, shown.data(), shown.size());
      BYTE length = BYTE(shown.size());
      int32_t back = 0;
      ASSERT_TRUE(ParseNumberText(text, &length, &back, f)) << shown;
      EXPECT_EQ(back, v) << shown;
    }
  }
}

}  // namespace
