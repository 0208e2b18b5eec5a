// Items written by the compiler's item stream, read back into objects by the
// decompiler: texts and their placement, labels, vertices, channels, and the
// decoding of stored texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/compiler/itemreader.h"
#include "editor/compiler/objectfiletables.h"
#include "editor/model/labelobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"
#include "platform/base/bytes.h"
#include "tests/editor/compiler/compilertestsupport.h"

using compilertest::MakePart;
using hmi::decompiler::CharacterTable;
using hmi::decompiler::CItemReader;

namespace {

class ItemReaderTest : public ::testing::Test, public compilertest::WindowObjectFixture {
protected:
    // CObList holds plain pointers and does not delete them. The fixture therefore frees the
    // labels a test adds as well as those the reader appends while reading items.
    ~ItemReaderTest() override {
        while (!labels.IsEmpty()) delete labels.RemoveHead();
    }
    // The item stream as it stands in an object file, and a reader over it.
    CItemReader& Reader(bool singleByte = false) {
        const std::vector<BYTE> items = Items();
        file = {'H', 'A', 'N', 'D', 'L', 'E', 0, 0};
        // The local vector hides the inherited item stream of the same name, hence this->. The
        // eight-byte header is the tag followed by the item count in two bytes, low byte first.
        hmi::PutLE16(&file[6], this->items.GetCount());
        file.insert(file.end(), items.begin(), items.end());
        // The positions are taken from the finished bytes, so the header and all items must be in
        // the file before this call. Adding an item afterwards needs another call of Reader().
        positions = hmi::decompiler::IndexItems(file, 0, 10000);
        reader = std::make_unique<CItemReader>(file, positions, characters, labels, singleByte, true);
        return *reader;
    }

    std::vector<BYTE> file;
    std::vector<DWORD> positions;
    CharacterTable characters;
    CObList labels;
    std::unique_ptr<CItemReader> reader;
};

// A round trip: four items are written, then each is read into a fresh part and compared with its
// source.
TEST_F(ItemReaderTest, TextsPointsAndChannelsComeBack) {
    std::unique_ptr<CPartObject> lamp(MakePart(hmi::kBitLamp, CRect(10, 20, 110, 60)));
    lamp->m_hasText = 1;
    lamp->m_stateCount = 2;
    // The stored form keeps only the carriage return of a line break, so the second text also
    // checks that the reader puts the line feed back.
    lamp->m_stateText = {"Off", "On\r\nnow"};
    lamp->m_textPos = {POINT{14, 22}, POINT{20, 30}};
    lamp->m_textColor = {5, 6};
    lamp->m_fontSize = {1, 2};
    std::unique_ptr<CPartObject> text(MakePart(hmi::kText, CRect(30, 40, 62, 56)));
    text->m_stateText[0] = "Hi";
    std::unique_ptr<CPartObject> trend(MakePart(hmi::kTrendDisplay, CRect(0, 0, 100, 100)));
    // This word is the number of channels. It decides how many channel entries are written, and it
    // must come back from the item, as the part read into does not have it set here.
    trend->m_addrWords[0] = 2;
    trend->m_channelA = {100, 200};
    trend->m_channelB = {300, 400};
    trend->m_textColor = {7, 8};
    std::unique_ptr<CPartObject> path(MakePart(hmi::kAnimation, CRect(0, 0, 100, 100)));
    path->m_points.AddTail(new CPointObject(1, 2));
    path->m_points.AddTail(new CPointObject(30, 40));
    // Items are numbered from 0 in the order they are added. These are assertions because the
    // reads below use the same numbers as literals.
    ASSERT_EQ(items.AddStateTextItem(*lamp), 0);
    ASSERT_EQ(items.AddStateTextItem(*text), 1);
    ASSERT_EQ(items.AddTrendChannelItem(*trend), 2);
    ASSERT_EQ(items.AddPointListItem(*path), 3);
    CItemReader& r = Reader();

    // The new lamp needs the old rectangle, because text corners are stored relative to it: (14,
    // 22) in a part at (10, 20) is stored as (4, 2) and only becomes (14, 22) again with the same
    // corner.
    std::unique_ptr<CPartObject> lampBack(MakePart(hmi::kBitLamp, CRect(10, 20, 110, 60)));
    lampBack->m_stateCount = 2;
    EXPECT_TRUE(r.ReadItem(*lampBack, 0));
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(lampBack->m_stateText[size_t(s)], lamp->m_stateText[size_t(s)]);
        EXPECT_EQ(lampBack->GetTextPos(s, 0, FALSE), lamp->GetTextPos(s, 0, FALSE));
        EXPECT_EQ(lampBack->GetTextColor(s), lamp->GetTextColor(s));
        EXPECT_EQ(lampBack->GetFontSize(s), lamp->GetFontSize(s));
    }
    // A text object starts from an empty rectangle here, since its item carries the object's own
    // corner rather than an offset from it.
    std::unique_ptr<CPartObject> textBack(MakePart(hmi::kText, CRect()));
    EXPECT_TRUE(r.ReadItem(*textBack, 1));
    EXPECT_EQ(textBack->m_stateText[0], "Hi");
    EXPECT_EQ(textBack->GetTopLeft(), CPoint(30, 40));
    std::unique_ptr<CPartObject> trendBack(MakePart(hmi::kTrendDisplay, CRect(0, 0, 100, 100)));
    EXPECT_TRUE(r.ReadItem(*trendBack, 2));
    EXPECT_EQ(trendBack->m_addrWords[0], 2);
    EXPECT_EQ(trendBack->m_channelA[1], 200);
    EXPECT_EQ(trendBack->m_channelB[0], 300);
    EXPECT_EQ(trendBack->GetTextColor(1), 8);
    std::unique_ptr<CPartObject> pathBack(MakePart(hmi::kAnimation, CRect()));
    EXPECT_TRUE(r.ReadItem(*pathBack, 3));
    ASSERT_EQ(pathBack->m_points.GetCount(), 2);
    const auto* last = static_cast<const CPointObject*>(pathBack->m_points.GetTail());
    EXPECT_EQ(last->x, 30);
    EXPECT_EQ(last->y, 40);
    // No such item: nothing is read.
    EXPECT_FALSE(r.ReadItem(*pathBack, 4));
    // The item stream returns 0xFFFF when it writes no item, so the reader has to take that number
    // as "no item" and not as an index.
    EXPECT_FALSE(r.ReadItem(*pathBack, 0xFFFF));
}

TEST_F(ItemReaderTest, LabelsAreFoundOrMade) {
    // The label has three states while the parts below have two. A match thus depends on the
    // states the item holds, and the extra third text does not prevent it.
    auto* lamp = new CLabelObject("Lamp", 3);
    // The part's texts are written once for each of the four languages, so the label must hold the
    // same words in all of them to count as equal.
    for (int l = 0; l < 4; ++l)
        for (int s = 0; s < 3; ++s) lamp->Text(l, s) = s == 0 ? "Off" : "On";
    labels.AddTail(lamp);
    std::unique_ptr<CPartObject> bound(MakePart(hmi::kToggleSwitch, CRect(0, 0, 100, 100)));
    bound->m_hasText = 1;
    bound->m_stateCount = 2;
    bound->m_usesLabel = 1;
    bound->m_stateText = {"Off", "On"};
    std::unique_ptr<CPartObject> other(MakePart(hmi::kToggleSwitch, CRect(0, 0, 100, 100)));
    other->m_hasText = 1;
    other->m_stateCount = 2;
    other->m_usesLabel = 1;
    other->m_stateText = {"Stop", "Run"};
    items.AddStateTextItem(*bound);  // 4 languages x 2 states
    items.AddStateTextItem(*other);
    // The same texts are written a second time to show that the label made for item 1 is reused
    // for item 2 instead of a Label_1 being added.
    items.AddStateTextItem(*other);
    CItemReader& r = Reader();
    std::unique_ptr<CPartObject> back(MakePart(hmi::kToggleSwitch, CRect(0, 0, 100, 100)));
    r.ReadItem(*back, 0);
    EXPECT_EQ(back->m_labelName, "Lamp");  // an equal label of 2 or more states
    EXPECT_EQ(back->m_usesLabel, 1u);
    r.ReadItem(*back, 1);
    EXPECT_EQ(back->m_labelName, "Label_0");
    r.ReadItem(*back, 2);
    EXPECT_EQ(back->m_labelName, "Label_0");  // made once, then found
    // One label was there before and one was made. New labels go to the end of the list, which is
    // why the tail is the one inspected.
    ASSERT_EQ(labels.GetCount(), 2);
    const auto* made = static_cast<const CLabelObject*>(labels.GetTail());
    EXPECT_EQ(made->m_stateCount, 2);
    EXPECT_EQ(made->Text(3, 1), "Run");
}

TEST_F(ItemReaderTest, StoredTextsDecode) {
    // Entries written by hand: "AB" 13 "CD", a double-byte glyph 0x8005 in
    // font size 1, and one whose glyph the table lacks.
    auto entry = [](std::string stored, BYTE fontSize) {
        // An entry is 13 bytes of fields followed by the text: two corners of four bytes each,
        // colour, font size, a two-byte length and the alignment.
        std::vector<BYTE> e = {0, 0, 0, 0, 0, 0, 0, 0, 1, fontSize, BYTE(stored.size()), 0, 0};
        e.insert(e.end(), stored.begin(), stored.end());
        // Thirteen bytes plus a text of even length is odd, so a zero byte makes the entry even:
        // 13 + 2 + 1 = 16. The five characters of the first text give 18 without it.
        if (stored.size() % 2 == 0) e.push_back(0);
        return e;
    };
    file = {'H', 'A', 'N', 'D', 'L', 'E', 3, 0};
    for (const auto& [stored, size] : {std::pair<std::string, BYTE>{"AB\rCD", 0}, {"\x80\x05", 1}, {"\x80\x06", 1}}) {
        const std::vector<BYTE> e = entry(stored, size);
        file.insert(file.end(), {'H', 'A', 4, 1});
        file.insert(file.end(), e.begin(), e.end());
    }
    positions = hmi::decompiler::IndexItems(file, 0, 10000);
    ASSERT_EQ(positions.size(), 3u);
    // Glyph 5 of the 16-pixel class stands for code 0xB0A1. The stored bytes 0x80 0x05 are the
    // marker bit plus that number.
    characters.entries.push_back({0, 5, 0xB0A1});
    for (bool single : {false, true}) {
        CItemReader r(file, positions, characters, labels, single, true);
        std::unique_ptr<CPartObject> part(MakePart(hmi::kBitLamp, CRect(0, 0, 600, 400)));
        r.ReadItem(*part, 0);
        EXPECT_EQ(part->m_stateText[0], "AB\r\nCD");
        r.ReadItem(*part, 1);
        // The character's first byte is the low byte of the code, so 0xB0A1 becomes A1 B0.
        // Single-byte mode keeps the low byte alone.
        EXPECT_EQ(part->m_stateText[0], single ? "\xA1" : "\xA1\xB0");
        r.ReadItem(*part, 2);
        // Glyph 6 is not in the table. Two placeholder characters stand in for it in double-byte
        // mode, and nothing does in single-byte mode. The part is reused, so this also shows that
        // the previous text is replaced.
        EXPECT_EQ(part->m_stateText[0], single ? "" : "##");
    }
}

TEST(CharacterTable, FoundAndAdjusted) {
    // The tag is found behind two unrelated bytes. A count of one follows, then the class, the
    // glyph number and the code, each in two bytes with the low byte first.
    std::vector<BYTE> file = {'x', 'x', 'F', 'T', 1, 0, 0, 0, 6, 0, 0x42, 0x41};
    CharacterTable table = hmi::decompiler::ReadCharacterTable(file, 0);
    ASSERT_EQ(table.entries.size(), 1u);
    // A table tagged FT stores number and code one too high, so the reader subtracts one: 6
    // becomes 5 and 0x4142 becomes 0x4141.
    EXPECT_EQ(table.entries[0].glyph, 5);
    EXPECT_EQ(table.entries[0].code, 0x4141);
    file[2] = 'C';  // the older table keeps its values
    table = hmi::decompiler::ReadCharacterTable(file, 0);
    EXPECT_EQ(table.entries[0].code, 0x4142);
    file[4] = 0;  // count 0: no table
    EXPECT_TRUE(hmi::decompiler::ReadCharacterTable(file, 0).entries.empty());
}

}  // namespace
