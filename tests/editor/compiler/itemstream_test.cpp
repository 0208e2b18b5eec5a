/*
 * Compiles parts and drawings into item records in memory and compares the exact bytes. A record
 * opens with 'H', 'A', a type byte and an entry count, and its number is its place in the order of
 * writing; 0xFFFF means that nothing was written. Texts pass through a glyph maker, which turns
 * double-byte characters into glyph references. Its renderer is a stub that notes each character
 * and height, so the tests can tell a newly drawn glyph from a reused one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/compiler/compilelog.h"
#include "editor/compiler/glyphmaker.h"
#include "editor/compiler/itemstream.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"
#include "platform/base/cmemfile.h"
#include "tests/editor/compiler/compilertestsupport.h"

using compilertest::Bytes;
using compilertest::MakeDrawing;
using compilertest::MakePart;

namespace {

class ItemStreamTest : public ::testing::Test {
protected:
    ItemStreamTest()
        : glyphs(fonts, [this](const CString& text, BYTE* out, int height, BYTE, BYTE, int) {
              rendered.push_back(text.str() + "/" + std::to_string(height));
              out[0] = BYTE(height);
          }, font16, font24),
          items(out, glyphs, log, 4, false) {}

    // Members are constructed in the order declared here. The fonts, the files, the log and the
    // rendering notes must stay ahead of the glyph maker, and the glyph maker ahead of the item
    // stream, because each is handed to the one after it.
    std::array<CString, 4> fonts = {"MingLiU", "SimSun", "Gothic", "Gulim"};
    std::vector<std::string> rendered;
    CMemFile font16, font24, out;
    CCompileLog log;
    CGlyphMaker glyphs;
    CItemStream items;
};

TEST_F(ItemStreamTest, PointListsInVertexOrder) {
    std::unique_ptr<CDrawObject> polygon(MakeDrawing(hmi::kPolygon, CRect(0, 0, 50, 50)));
    EXPECT_EQ(items.AddPointListItem(*polygon), 0xFFFF);  // no vertices, no item
    polygon->m_points.AddTail(new CPointObject(1, 2));
    // 300 is 0x012C, so it shows that coordinates take two bytes, stored as 2C 01.
    polygon->m_points.AddTail(new CPointObject(300, 40));
    EXPECT_EQ(items.AddPointListItem(*polygon), 0);
    // Adding the same polygon again writes a second, identical item; equal vertex lists are not
    // shared.
    EXPECT_EQ(items.AddPointListItem(*polygon), 1);
    const std::vector<BYTE> expected = {'H', 'A', 1, 2, 1, 0, 2, 0, 0x2C, 1, 40, 0};
    std::vector<BYTE> bytes = Bytes(out);
    ASSERT_EQ(bytes.size(), 2 * expected.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 12), expected);
    EXPECT_EQ(items.GetCount(), 2);
}

// The vertex count is a single byte, in which 256 would become 0. The list is refused as a whole:
// an error is logged, no bytes are written and no item number is used up.
TEST_F(ItemStreamTest, MoreThan255VerticesAreRefusedNotWrapped) {
    std::unique_ptr<CDrawObject> polygon(MakeDrawing(hmi::kPolygon, CRect(0, 0, 50, 50)));
    for (int i = 0; i < 256; ++i) polygon->m_points.AddTail(new CPointObject(i, i));
    EXPECT_EQ(items.AddPointListItem(*polygon), 0xFFFF);
    EXPECT_TRUE(Bytes(out).empty());
    EXPECT_EQ(log.GetErrorCount(), 1);
}

TEST_F(ItemStreamTest, TextEntryFields) {
    std::unique_ptr<CPartObject> lamp(MakePart(hmi::kBitLamp, CRect(100, 50, 180, 90)));
    lamp->m_hasText = 1;
    lamp->m_stateText[0] = "ON";
    lamp->m_stateText[1] = "A\r\nB";
    lamp->m_fontSize[0] = 1;
    lamp->m_fontSize[1] = 0;
    // Corners are stored relative to the part's rectangle: 110 - 100 and 60 - 50 give (10, 10).
    // The far corner adds the size of the text, two characters of 8 pixels across and 16 down,
    // which gives (26, 26).
    lamp->m_textPos[0] = POINT{110, 60};
    // The offset would be (-10, -10), and a negative offset is stored as 0.
    lamp->m_textPos[1] = POINT{90, 40};  // left of and above the rectangle
    lamp->m_textColor[0] = 0x1FF;
    lamp->SetTextAlign(2, 0, 0);
    EXPECT_EQ(items.AddStateTextItem(*lamp), 0);
    const std::vector<BYTE> expected = {
        'H', 'A', 4, 2,
        // "ON" at (10, 10), 16 x 16 pixels, colour low byte, size 1, length 2, right
        10, 0, 10, 0, 26, 0, 26, 0, 0xFF, 1, 2, 0, 2, 'O', 'N', 0,
        // "A", 13, "B": the line feed dropped, odd length without a pad byte
        0, 0, 0, 0, 8, 0, 16, 0, 211, 0, 3, 0, 0, 'A', 13, 'B'};
    EXPECT_EQ(Bytes(out), expected);
}

TEST_F(ItemStreamTest, WhichObjectsGetTexts) {
    // Unlike the lamp's offsets in the test above, a text object's corner is stored as it stands,
    // here (30, 40). With no characters both corners are the same.
    std::unique_ptr<CPartObject> text(MakePart(hmi::kText, CRect(30, 40, 60, 48)));
    std::unique_ptr<CPartObject> lamp(MakePart(hmi::kBitLamp, CRect(0, 0, 10, 10)));
    EXPECT_EQ(items.AddStateTextItem(*lamp), 0xFFFF);  // its text flag is clear
    // A text always has its item, placed at the object's own corner, and an
    // empty text still takes a zero byte.
    EXPECT_EQ(items.AddStateTextItem(*text), 0);
    const std::vector<BYTE> expected = {'H', 'A', 4, 1, 30, 0, 40, 0, 30, 0, 40, 0, 211, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(out), expected);
}

TEST_F(ItemStreamTest, LabelTextsRunLanguageByLanguage) {
    std::unique_ptr<CPartObject> sw(MakePart(hmi::kMultiStateSwitch, CRect(0, 0, 100, 100)));
    sw->m_hasText = 1;
    sw->m_usesLabel = 1;
    sw->m_stateCount = 3;
    ASSERT_EQ(items.AddStateTextItem(*sw), 0);
    const std::vector<BYTE> bytes = Bytes(out);
    EXPECT_EQ(bytes[2], 20);  // label texts
    EXPECT_EQ(bytes[3], 12);  // four languages of three states
    // Each empty text takes 14 bytes, 13 of fields and one zero byte, after the four bytes that
    // open the record.
    EXPECT_EQ(bytes.size(), 4u + 12 * 14);
    // A bar graph's label is compiled in language 0 only.
    std::unique_ptr<CPartObject> bar(MakePart(hmi::kBarGraph, CRect(0, 0, 100, 100)));
    bar->m_hasText = 1;
    bar->m_usesLabel = 1;
    ASSERT_EQ(items.AddStateTextItem(*bar), 1);
    // The second record begins where the first ended, so its count byte is three further on: one
    // state in one language.
    EXPECT_EQ(Bytes(out)[bytes.size() + 3], 1);
}

TEST_F(ItemStreamTest, DoubleByteCharactersBecomeGlyphReferences) {
    // Size 1 (16-pixel class) twice gives one glyph; size 2 makes a 24 x 24 one.
    EXPECT_EQ(items.StoredText(CString("\xA4\x40" "x\xA4\x40"), 1, 0, 0, 0), std::string("\x80\x00x\x80\x00", 5));
    // Size 3 falls in the same pixel class as size 1, so this finds glyph 0 again and draws
    // nothing.
    EXPECT_EQ(items.StoredText(CString("\xA4\x40"), 3, 0, 0, 0), std::string("\x80\x00", 2));
    // The 24-pixel glyphs have their own numbering, which starts at 0 again in order of first use.
    EXPECT_EQ(items.StoredText(CString("\xA4\x41\xA4\x40"), 2, 0, 0, 0), std::string("\x80\x00\x80\x01", 4));
    // Bold is a glyph of its own; a lone lead byte at the end is dropped.
    EXPECT_EQ(items.StoredText(CString("\xA4\x40\xA5"), 1, 1, 0, 0), std::string("\x80\x01", 2));
    // Four drawings serve six characters: the repeat within the first text and the size 3 text add
    // none, while bold draws the same character again.
    EXPECT_EQ(rendered, (std::vector<std::string>{"\xA4\x40/16", "\xA4\x41/24", "\xA4\x40/24", "\xA4\x40/16"}));
    EXPECT_EQ(glyphs.GetCount16(), 2);
    EXPECT_EQ(glyphs.GetCount24(), 2);
    // One bit per pixel gives 16 x 16 / 8 = 32 bytes for a small glyph and 24 x 24 / 8 = 72 for a
    // large one.
    EXPECT_EQ(Bytes(font16).size(), 2 * 32u);
    EXPECT_EQ(Bytes(font24).size(), 2 * 72u);
    // The character table: 16 x 16 glyphs first, both values plus one.
    CMemFile table;
    glyphs.WriteCharacterEntries(table);
    // Each entry is class, number and code in two bytes each. For A4 40 the code is 0x40A4, and
    // adding one gives A5 40.
    const std::vector<BYTE> expected = {0, 0, 1, 0, 0xA5, 0x40, 0, 0, 2, 0, 0xA5, 0x40,
                                        1, 0, 1, 0, 0xA5, 0x41, 1, 0, 2, 0, 0xA5, 0x40};
    EXPECT_EQ(Bytes(table), expected);
}

TEST_F(ItemStreamTest, SingleByteModeKeepsEveryByte) {
    // A second stream over the same output and glyph maker, differing only in its last argument,
    // which turns glyph references off.
    CItemStream single(out, glyphs, log, 4, true);
    EXPECT_EQ(single.StoredText(CString("\xA4\x40"), 1, 0, 0, 0), std::string("\xA4\x40", 2));
    EXPECT_TRUE(rendered.empty());
}

TEST_F(ItemStreamTest, ChannelItems) {
    std::unique_ptr<CPartObject> trend(MakePart(hmi::kTrendDisplay, CRect(0, 0, 100, 100)));
    trend->m_addrWords[0] = 2;
    trend->m_stateCount = 2;
    trend->m_textColor[1] = 5;
    trend->m_fontSize[1] = 2;
    trend->m_channelA = {1, 2};
    trend->m_channelB = {3, 4};
    trend->m_channelC = {5, 6};
    trend->m_channelD = {7, 8};
    EXPECT_EQ(items.AddTrendChannelItem(*trend), 0);
    // The trend item takes channels A and B, the XY item all four.
    EXPECT_EQ(items.AddXYChannelItem(*trend), 1);
    // The count comes from this word and not from the state count, which is still 2.
    trend->m_addrWords[0] = 0;
    EXPECT_EQ(items.AddTrendChannelItem(*trend), 2);  // written even without channels
    const std::vector<BYTE> expected = {
        'H', 'A', 5, 2, 211, 0, 1, 0, 3, 0, 5, 2, 2, 0, 4, 0,
        'H', 'A', 6, 2, 211, 0, 1, 0, 3, 0, 5, 0, 7, 0, 5, 2, 2, 0, 4, 0, 6, 0, 8, 0,
        'H', 'A', 5, 0};
    EXPECT_EQ(Bytes(out), expected);
}

}  // namespace
