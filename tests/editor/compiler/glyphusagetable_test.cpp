/*
 * Checks the table that maps a double-byte character to its glyph number. A lookup matches the two
 * code bytes, the style flags, the pixel class of the size code and the font name the language has
 * at that moment, so languages with the same font share entries.
 */
#include <gtest/gtest.h>

#include "editor/compiler/glyphusagetable.h"

TEST(GlyphUsageTable, KeysAndNumbers) {
    std::array<CString, 4> fonts = {"MingLiU", "SimSun", "MS Gothic", "Gulim"};
    // The table works on the caller's array rather than on a snapshot, so a font changed later
    // changes what Find returns.
    CGlyphUsageTable table(fonts);
    EXPECT_EQ(table.Find(1, false, false, 0xA4, 0x40, 0), CGlyphUsageTable::kAbsent);
    EXPECT_TRUE(table.Add(1, false, false, 0xA4, 0x40, 0, 0));
    // Size codes 1 and 3 share the 16-pixel class; 2 is the 24-pixel class.
    EXPECT_EQ(table.Find(3, false, false, 0xA4, 0x40, 0), 0);
    EXPECT_EQ(table.Find(2, false, false, 0xA4, 0x40, 0), CGlyphUsageTable::kAbsent);
    EXPECT_EQ(table.Find(1, true, false, 0xA4, 0x40, 0), CGlyphUsageTable::kAbsent);
    EXPECT_EQ(table.Find(1, false, false, 0xA4, 0x40, 1), CGlyphUsageTable::kAbsent);
    // The language's current font is the one compared.
    fonts[1] = "MingLiU";
    EXPECT_EQ(table.Find(1, false, false, 0xA4, 0x40, 1), 0);
    // The first entry of a key stays.
    EXPECT_TRUE(table.Add(1, false, false, 0xA4, 0x40, 9, 0));
    EXPECT_EQ(table.Find(1, false, false, 0xA4, 0x40, 0), 0);
}

TEST(GlyphUsageTable, NoFixedCapAndNumbersMustFitTheReference) {
    std::array<CString, 4> fonts = {"A", "B", "C", "D"};
    CGlyphUsageTable table(fonts);
    WORD n = 0;
    for (int first = 0x81; first <= 0xFE && n < 12000; ++first)
        for (int second = 0x40; second <= 0xFE && n < 12000; ++second, ++n)
            ASSERT_TRUE(table.Add(2, false, false, BYTE(first), BYTE(second), n, 0));
    EXPECT_EQ(table.GetCount(), 12000);
    // Each first byte covers 191 second bytes, so entry 11999 is 62 rows on at column 157: bytes
    // 0xBF, 0xDD.
    EXPECT_EQ(table.Find(2, false, false, 0x81 + 11999 / 191, 0x40 + 11999 % 191, 0), 11999);
    // A stored glyph reference uses its top bit as the marker, leaving 15 bits for the number.
    EXPECT_FALSE(table.Add(1, false, false, 0x81, 0x40, 0x8000, 0));
    EXPECT_TRUE(table.Add(1, false, false, 0x81, 0x40, 0x7FFF, 0));
}
