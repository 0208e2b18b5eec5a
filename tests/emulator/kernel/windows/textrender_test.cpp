/*
 * Checks text drawing by reading back the pixels of window 10. The helpers turn text entries into
 * the byte layout of a resource item, add small fonts with recognisable glyphs, and start the
 * kernel on the result. Tests then draw either a stored item through DrawObjectLabel or a caller's
 * bytes through DrawTextString, and compare the returned width with the pixels set. StartWithItems
 * resets the clip rectangle to the whole window, so a test that narrows it has to do so
 * afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"
#include "platform/base/bytes.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

struct TextEntry {
  WORD x = 0, y = 0, right = 0, bottom = 0;
  BYTE colour = 9;
  BYTE style = 0;
  std::string text;
  BYTE align = 0;
};

// Each entry is a 13-byte header followed by its text: four words and the length with the low byte
// first, and single bytes for colour, style and alignment.
std::vector<BYTE> Entries(const std::vector<TextEntry>& entries) {
  std::vector<BYTE> out;
  for (const TextEntry& e : entries) {
    for (WORD v : {e.x, e.y, e.right, e.bottom}) out.insert(out.end(), {BYTE(v), BYTE(v >> 8)});
    out.insert(out.end(), {e.colour, e.style, BYTE(e.text.size()), BYTE(e.text.size() >> 8), e.align});
    out.insert(out.end(), e.text.begin(), e.text.end());
    // Entries take an even number of bytes. The header is odd, so an even text needs the filler:
    // "AB" gives 13 + 2 + 1 = 16, while "ABC" gives 16 without it.
    if (e.text.size() % 2 == 0) out.push_back(0);
  }
  return out;
}

// Fonts whose glyphs show what they are: "A" a solid cell (F2: its top half),
// "B" a diagonal; F5 glyph 1 a solid 24 x 24 block. Every other glyph is empty.
class TextTest : public WindowFixture {
 protected:
  static ObjectFileBuilder Fonts() {
    ObjectFileBuilder b = Project();
    // One byte per row and eight rows per glyph. The highest bit is the leftmost pixel, so 0x80 >>
    // r runs down to the right.
    std::vector<BYTE> f1(128 * 8, 0);
    for (int r = 0; r < 8; ++r) {
      f1['A' * 8 + r] = 0xFF;
      f1['B' * 8 + r] = BYTE(0x80 >> r);
    }
    b.AddRawSection("F1", 128, f1);
    std::vector<BYTE> f2(128 * 16, 0);
    for (int r = 0; r < 8; ++r) f2['A' * 16 + r] = 0xFF;
    b.AddRawSection("F2", 128, f2);
    // 24 rows of 3 bytes make 72 bytes per glyph; glyph 1 is bytes 72 to 143.
    std::vector<BYTE> f5(2 * 72, 0);
    for (int i = 72; i < 144; ++i) f5[i] = 0xFF;
    b.AddRawSection("F5", 2, f5);
    b.AddWindow(10, 320, 240);
    return b;
  }

  void StartWithItems(const std::vector<std::vector<TextEntry>>& items, BYTE doubleByte = 0) {
    ObjectFileBuilder b = Fonts();
    // Byte 70 decides whether high bytes are read as the first half of a two-byte code.
    b.SetParam8(70, doubleByte);
    // The position in items becomes the item number that DrawObjectLabel takes, and the entries
    // within an item are its states.
    for (const auto& entries : items) b.AddRawItem(4, BYTE(entries.size()), Entries(entries));
    Start(b);
    SetClipRect(10, 0, 0, 319, 239);
  }

  // '#' for the colour, '.' for anything else; rows joined by '|'.
  static std::string Region(INT x1, INT y1, INT x2, INT y2, BYTE colour = 9) {
    std::string out;
    for (INT y = y1; y <= y2; ++y) {
      if (y > y1) out += '|';
      for (INT x = x1; x <= x2; ++x) out += WindowPixel(10, x, y) == colour ? '#' : '.';
    }
    return out;
  }
};

TEST_F(TextTest, LabelsDrawGlyphBitsAtTheirOffset) {
  StartWithItems({{{2, 1, 0, 0, 9, 0, "AB"}}});
  EXPECT_EQ(DrawObjectLabel(10, 10, 10, 100, 100, 0, 0), 16);
  // The entry's offset (2, 1) is added to the object's (10, 10), so the text starts at (12, 11).
  EXPECT_EQ(Region(12, 11, 27, 13), "#########.......|########.#......|########..#.....");
  // Clear bits leave the pixels alone; a state past the entries draws nothing.
  EXPECT_EQ(WindowPixel(10, 11, 11), 128);
  EXPECT_EQ(DrawObjectLabel(10, 10, 10, 100, 100, 0, 1), 0);
  EXPECT_EQ(DrawObjectLabel(10, 10, 10, 100, 100, 0xFFFF, 0), 0);
}

TEST_F(TextTest, StylesScaleTheGlyphs) {
  StartWithItems({{{0, 0, 0, 0, 9, 3, "A"}}});
  EXPECT_EQ(DrawObjectLabel(10, 0, 0, 100, 100, 0, 0), 16);
  // F2's "A" doubled: 16 pixels wide, its 8 set rows 16 high, then clear.
  EXPECT_EQ(Region(0, 0, 16, 0), "################.");
  EXPECT_EQ(Region(15, 15, 15, 16), "#|.");
}

TEST_F(TextTest, AlignedLinesAndBreaks) {
  const struct Case {
    // Lines are aligned within the widest one. "AB" is 16 pixels and "AAAB" 32, so centring (1)
    // shifts the short line by (32 - 16) / 2 = 8, right alignment (2) by 16, and 0 leaves it at
    // the left.
    BYTE align;
    std::string text;
    INT secondLineX;   // where the second line's first glyph starts
    INT firstLineX;
  } cases[] = {
      {1, "AB\rAAAB", 0, 8},
      {2, "AB\rAAAB", 0, 16},
      {1, "AAAB\rAB", 8, 0},
      {0, "AB\rAAAB", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " align " + std::to_string(c.align));
    StartWithItems({{{0, 0, 0, 0, 9, 0, c.text, c.align}}});
    DrawObjectLabel(10, 20, 20, 200, 200, 0, 0);
    // Both lines begin with the solid "A", so the first coloured column marks the start. The
    // second line is one 8-pixel row of text lower, at 28.
    EXPECT_EQ(WindowPixel(10, 20 + c.firstLineX, 20), 9);
    EXPECT_NE(WindowPixel(10, 20 + c.firstLineX - 1, 20), 9);
    EXPECT_EQ(WindowPixel(10, 20 + c.secondLineX, 28), 9);
    EXPECT_NE(WindowPixel(10, 20 + c.secondLineX - 1, 28), 9);
    TearDown();
    SetUp();
  }
}

TEST_F(TextTest, ClippingCountsOnlyWhatShows) {
  StartWithItems({{{0, 0, 0, 0, 9, 0, "AAAA"}}});
  SetClipRect(10, 14, 0, 29, 239);
  // Cut on both sides: 4 columns of the first, all of the second, the third
  // cut at the right edge (one less than the columns shown), none of the fourth.
  EXPECT_EQ(DrawObjectLabel(10, 10, 10, 100, 100, 0, 0), 4 + 8 + 3);
  // Columns 14 to 29 are coloured, 16 of them, although the width returned is 15.
  EXPECT_EQ(Region(12, 10, 31, 10), "..################..");
  // Rows cut only: the whole advance counts.
  SetClipRect(10, 0, 12, 319, 13);
  EXPECT_EQ(DrawObjectLabel(10, 50, 10, 100, 100, 0, 0), 32);
  // The text covers rows 10 to 17, of which the clip leaves 12 and 13.
  EXPECT_EQ(Region(50, 11, 50, 14), ".|#|#|.");
}

TEST_F(TextTest, GlyphsBeyondTheFontRaiseTheMessageOnce) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x7FA" would be
  // read as one escape.
  StartWithItems({{{0, 0, 0, 0, 9, 0, std::string("A\x7F") + "A"}}, {{0, 0, 0, 0, 9, 9, "A"}}});
  // 0x7F lies inside F1 (128 glyphs); with double-byte text off, 0xC8 does not.
  raised.clear();
  // The last field is the length in bytes, and the 2 before it is the mode without line breaks.
  StringRecord s{0, 0, 0, 0, 9, 0, 0, 2, 3};
  const BYTE text[] = {'A', 0xC8, 'A'};
  // The glyph that cannot be drawn adds no width, and drawing goes on with the "A" after it.
  EXPECT_EQ(DrawTextString(10, &s, text), 16);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10019, 0}}));
  raised.clear();
  EXPECT_EQ(DrawObjectLabel(10, 0, 50, 100, 100, 1, 0), 0);
  // The message's parameter is the style: 0 above, and here 9, for which there is no font.
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10019, 9}}));
}

TEST_F(TextTest, DoubleByteCodesOfStyleZeroComeFromTheTwentyFourPointFont) {
  StartWithItems({{{0, 0, 0, 0, 9, 0, std::string("\x80\x01") + "A"}}}, 1);
  // The pair 0x80 0x01 draws F5's glyph 1, 24 pixels wide; the "A" after it is a single byte from
  // the 8-pixel font.
  EXPECT_EQ(DrawObjectLabel(10, 0, 0, 200, 200, 0, 0), 24 + 8);
  EXPECT_EQ(WindowPixel(10, 23, 23), 9);
  EXPECT_EQ(WindowPixel(10, 24, 0), 9);
  EXPECT_EQ(ResourceTextWidth(0), 24 + 8);
  EXPECT_EQ(DoubleByteCharWidth(0), 24);
}

TEST_F(TextTest, PlainStringsAreCutAtTheBuffer) {
  StartWithItems({});
  std::vector<BYTE> text(3000, 'A');
  StringRecord s{0, 0, 0, 0, 9, 0, 0, 2, INT(text.size())};
  SetClipRect(10, 0, 0, 319, 239);
  // Only what fits the clip counts: 40 glyphs of 8 pixels fill the 320 columns.
  EXPECT_EQ(DrawTextString(10, &s, text.data()), 320);
  // A string breaks lines unless its mode is 2.
  const BYTE two[] = {'A', 13, 'A'};
  StringRecord lines{100, 100, 0, 0, 7, 0, 0, 1, 3};
  DrawTextString(10, &lines, two);
  // Colour 7 tells this text from the 9 drawn before; row 108 is the line after the break.
  EXPECT_EQ(WindowPixel(10, 100, 108), 7);
}

TEST_F(TextTest, ItemAccessorsAndExtent) {
  std::vector<TextEntry> languages;
  // Every entry gets its own rectangle, so the extent shows which entries went into it.
  for (WORD i = 0; i < 8; ++i) languages.push_back({WORD(10 + i), WORD(20 + i), WORD(50 - i), WORD(60 + i), 3, 2, "AB"});
  ObjectFileBuilder b = Fonts();
  b.AddRawItem(4, 1, Entries({{1, 2, 3, 4, 77, 5, "ABC"}}));
  b.AddRawItem(20, 8, Entries(languages));
  Start(b);
  BYTE buffer[8];
  EXPECT_EQ(ReadResourceText(0, buffer, 8), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "ABC");
  // The buffer also has to hold the closing zero, so a size of 3 leaves room for two characters.
  EXPECT_EQ(ReadResourceText(0, buffer, 3), 2);
  EXPECT_EQ(ResourceTextColor(0), 77);
  EXPECT_EQ(ResourceTextFontSize(0), 5);
  EXPECT_EQ(ResourceTextHeight(0), 60);
  // Three characters at style 5's width of 32.
  EXPECT_EQ(ResourceTextWidth(0), 96);
  KernelRect extent;
  EXPECT_FALSE(GetTextItemExtent(0, &extent));
  ASSERT_TRUE(GetTextItemExtent(1, &extent));
  // Languages 0 to 3, then 0 again for the entries past the fourth.
  EXPECT_EQ(extent, (KernelRect{10, 20, 50, 66}));
  const INT widths[] = {8, 8, 16, 16, 32, 32, 48, 64, 8};
  const INT heights[] = {8, 16, 24, 30, 24, 60, 72, 96, 8};
  // Style 8 is past the last one and gets the 8 x 8 size of style 0.
  for (INT style = 0; style <= 8; ++style) {
    EXPECT_EQ(FontCharWidth(style), widths[style]);
    EXPECT_EQ(FontCharHeight(style), heights[style]);
  }
  // Both ends are included: 5 to 9 are five shared pixels, while 0 to 9 and 10 to 20 only touch.
  EXPECT_EQ(OverlapLength(0, 9, 5, 20), 5);
  EXPECT_EQ(OverlapLength(0, 9, 10, 20), 0);
}

TEST_F(TextTest, AlarmTextPlaceholders) {
  static std::map<INT, INT> words;
  // The number in a placeholder is the local word to read. Word 3 holds 0xFFFB, which is -5 as a
  // signed 16-bit value; as hex it comes out widened to 32 bits, "fffffffb".
  words = {{3, 0xFFFB}, {12, 42}, {7, 8}};
  // The lambda captures nothing, hence the static map; a word not listed reads as 0.
  g_stKernelServices.pfnLocalReadWord = [](INT word) { return words[word]; };
  const struct Case {
    std::string text;
    std::string expanded;
    std::string stripped;
  } cases[] = {
      {"T=%3d%", "T=-5", "T="},
      {"v%12d!", "v42!", "v!"},
      {"%7o %7x", "10 8", " "},
      {"%3x", "fffffffb", ""},
      {"%12345d", "????", ""},
      {"a%sHI%b", "aHIb", "ab"},
      {"%cZ%%", "Z", "%"},
      {"%99999999999999999999d", "????", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BYTE out[64];
    const auto* text = reinterpret_cast<const BYTE*>(c.text.data());
    // First argument 1 fills the placeholders in, and 0 below removes them along with the text
    // that "%s" encloses: "a%sHI%b" gives "aHIb" or "ab".
    INT n = ExpandAlarmText(1, out, text, INT(c.text.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)), c.expanded);
    n = ExpandAlarmText(0, out, text, INT(c.text.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)), c.stripped);
  }
  // The output stops at its capacity.
  BYTE small[3];
  const std::string long_text = "%3x";
  // The full result would be the eight characters "fffffffb"; the capacity of 3 cuts it within the
  // number.
  EXPECT_EQ(ExpandAlarmText(1, small, reinterpret_cast<const BYTE*>(long_text.data()), 3, 3), 3);
}

}  // namespace
