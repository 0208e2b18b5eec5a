/*
 * Checks conversion between single-byte, double-byte, UTF-8 and UTF-16 text, and the helpers that
 * find character boundaries in double-byte code pages. Most calls name their code page; the first
 * test instead reads the process defaults, which come from the environment. Text that cannot be
 * converted yields a replacement character and, towards a code page, sets an optional flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/codepage.h"

using namespace hmi;

namespace {

TEST(CodePage, EnvironmentDefaults) {
  EXPECT_EQ(GetACP(), 1252u);  // the test main sets $HMI_ACP=1252 and $HMI_LANGID=1033
  EXPECT_EQ(GetSystemDefaultLangID(), 1033);
  EXPECT_FALSE(IsDBCSLeadByte(0xD6));
}

TEST(CodePage, LanguageChoosesTheDefaultCodePage) {
  struct Case {
    WORD langId;
    UINT codePage;
  } cases[] = {{0x0409, 1252}, {0x0804, 936}, {0x1004, 936}, {0x0404, 950}, {0x0C04, 950},
               {0x0411, 932},  {0x0412, 949}, {0x0407, 1252}};
  for (const Case& c : cases) EXPECT_EQ(CodePageForLanguage(c.langId), c.codePage) << std::hex << c.langId;
}

TEST(CodePage, Every1252ByteRoundTrips) {
  std::string all;
  // Zero is left out, so byte b sits at index b - 1, which is why the lookups below subtract one.
  for (int b = 1; b < 256; ++b) all.push_back(char(b));
  const std::u16string wide = ToUtf16(all, 1252);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(wide[0x80 - 1], u'\x20AC');  // euro sign
  EXPECT_EQ(wide[0xE9 - 1], u'\xE9');
  EXPECT_EQ(wide[0x81 - 1], u'\x81');   // undefined in 1252: kept as the C1 control
  EXPECT_EQ(FromUtf16(wide, 1252), all);
  EXPECT_EQ(ToUtf8("caf\xE9", 1252), "caf\xC3\xA9");
  EXPECT_EQ(FromUtf8("caf\xC3\xA9", 1252), "caf\xE9");
}

TEST(CodePage, DoubleByteTextRoundTrips) {
  const std::string gbk = "PLC \xD6\xD0\xCE\xC4 OK";  // "PLC 中文 OK" in 936
  const std::u16string wide = ToUtf16(gbk, 936);
  EXPECT_EQ(wide, u"PLC \x4E2D\x6587 OK");
  EXPECT_EQ(FromUtf16(wide, 936), gbk);
  EXPECT_EQ(ToUtf8(gbk, 936), "PLC \xE4\xB8\xAD\xE6\x96\x87 OK");
  EXPECT_EQ(FromUtf8("\xE4\xB8\xAD", 936), "\xD6\xD0");
  EXPECT_EQ(ToUtf16("\x82\xA0", 932), u"\x3042");  // hiragana a
  EXPECT_EQ(ToUtf16("\xA4\xA4", 950), u"\x4E2D");
  EXPECT_EQ(ToUtf16("\xB0\xA1", 949), u"\xAC00");
}

TEST(CodePage, InvalidInputIsReplacedNotFatal) {
  EXPECT_EQ(ToUtf16("A\xD6", 936), u"A\xFFFD");                // lead byte cut off at the end
  // Only the lead byte is replaced: the newline after it survives as a character of its own. The
  // literal is split because B would otherwise be read as part of the hex escape.
  EXPECT_EQ(ToUtf16("\xD6\x0A" "B", 936), u"\xFFFD\nB");       // invalid trail byte
  EXPECT_EQ(ToUtf16("\xFF\xFE", CP_UTF8), u"\xFFFD\xFFFD");
  bool usedDefault = false;
  EXPECT_EQ(FromUtf16(u"a\x4E2D" "b", 1252, &usedDefault), "a?b");
  EXPECT_TRUE(usedDefault);
  // The surrogate is appended as a number because a string literal cannot name one by itself.
  EXPECT_EQ(FromUtf16(std::u16string(u"x") + char16_t(0xD800), 936, &usedDefault), "x?");  // lone surrogate
  EXPECT_EQ(FromUtf16(u"\U0001F600", 936, &usedDefault), "?");  // one '?' for the pair
  // The flag is still true from the call before, so this shows that a clean conversion resets it.
  EXPECT_EQ(FromUtf16(u"ok", 1252, &usedDefault), "ok");
  EXPECT_FALSE(usedDefault);
}

TEST(CodePage, LeadBytesAndCharacterBoundaries) {
  struct Case {
    UINT codePage;
    BYTE byte;
    bool lead;
  } leads[] = {{936, 0x81, true}, {936, 0xFE, true}, {936, 0x80, false}, {936, 0xFF, false},
               {932, 0x9F, true}, {932, 0xA0, false}, {932, 0xE0, true},  {949, 0xB0, true},
               {950, 0xA4, true}, {1252, 0xD6, false}, {CP_UTF8, 0xE4, false}};
  for (const Case& c : leads) EXPECT_EQ(bool(IsDBCSLeadByteEx(c.codePage, c.byte)), c.lead) << c.codePage << " " << int(c.byte);

  const std::string text = "A\xD6\xD0" "B";  // A, one double-byte character, B
  // The length is cut back to a whole character: two bytes would split D6 D0, so only the A
  // remains, while three bytes take in the pair. A limit beyond the text gives its full length, 4.
  struct Prefix {
    size_t maxBytes;
    size_t length;
  } prefixes[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {9, 4}};
  for (const Prefix& p : prefixes) EXPECT_EQ(CharacterSafePrefix(text, p.maxBytes, 936), p.length) << p.maxBytes;
  // In a single-byte code page the same two bytes are two characters, so nothing is cut back.
  EXPECT_EQ(CharacterSafePrefix(text, 2, 1252), 2u);
}

}  // namespace
