/*
 * Pins the palette that CEditorContext builds for a model and the rules for reading it. A test
 * creates a context, has it build the colour or the grey palette, then compares entries with
 * written-out numbers; the build has to come first, because an unbuilt palette reads as black.
 * Grey lookups go through ColorIndexToGrey, which turns an index into a grey code, and that code
 * is itself the index of an entry with the same grey. The last two tests also look at the tables
 * in hmi::palette.
 */
#include <gtest/gtest.h>

#include "formats/panelpalette.h"
#include "editor/model/editorcontext.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Split(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

TEST(Palette, ColourModelEntriesAndTheTwoLookupRules) {
    CEditorContext ctx;
    ctx.BuildPalette(0);
    struct Case {
        WORD index;
        Rgb rgb;
    };
    // A colour written as three hex digits gets components of 16 times the digit: 0xFFA gives 15 *
    // 16 = 240, again 240, and 10 * 16 = 160.
    const Case cases[] = {
        {0, {112, 0, 0}},        // 0x700
        {15, {240, 240, 160}},   // 0xFFA
        {128, {0, 0, 0}},        // black
        {135, {240, 240, 240}},  // white: a full component is 240
        {134, {192, 192, 192}},  // the default fill
        {211, {0, 0, 240}},      // the default pen
        {201, {128, 128, 240}},
        {200, {128, 128, 240}},  // shown with the colour of 201
        {199, {192, 0, 240}},    // 0xC0F, itself never shown
        {255, {64, 64, 0}},
        {256, {112, 0, 0}},      // beyond the table: entry 0
        {0xFFFF, {112, 0, 0}},
    };
    for (const Case& c : cases) {
        Rgb got = Split(ctx.PaletteColor(c.index));
        EXPECT_EQ(got.r, c.rgb.r) << "index " << c.index;
        EXPECT_EQ(got.g, c.rgb.g) << "index " << c.index;
        EXPECT_EQ(got.b, c.rgb.b) << "index " << c.index;
    }
}

TEST(Palette, FormatRGB) {
    CEditorContext ctx;
    ctx.BuildPalette(1);
    EXPECT_STREQ(ctx.FormatRGB(200), "R : 128   G : 128   B : 240");
    EXPECT_STREQ(ctx.FormatRGB(0), "R : 112   G : 0   B : 0");
    // PaletteColor answers 256 with entry 0, but the text form has no such fallback: 256 and -1
    // yield an empty string.
    EXPECT_STREQ(ctx.FormatRGB(256), "");
    EXPECT_STREQ(ctx.FormatRGB(-1), "");
}

TEST(Palette, PaletteIsBlackUntilBuilt) {
    CEditorContext ctx;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ctx.PaletteColor(WORD(i)), 0u);
}

TEST(Palette, GreyModelsSelectTheGreyPalette) {
    for (WORD model : {2, 4}) {
        CEditorContext ctx;
        ctx.BuildPalette(model);
        EXPECT_EQ(ctx.PaletteColor(211), RGB(88, 88, 88)) << model;
        EXPECT_EQ(ctx.PaletteColor(128), RGB(8, 8, 8)) << model;
        EXPECT_EQ(ctx.PaletteColor(135), RGB(248, 248, 248)) << model;
    }
    for (WORD model : {0, 1, 3, 5, 6, 9}) {
        CEditorContext ctx;
        ctx.BuildPalette(model);
        EXPECT_EQ(ctx.PaletteColor(211), RGB(0, 0, 240)) << model;
    }
}

TEST(Palette, GreyTable) {
    // The four grey codes name themselves and mark the four levels.
    struct Case {
        WORD index;
        WORD grey;
    };
    const Case cases[] = {{135, 7}, {128, 1}, {130, 3}, {132, 5}, {1, 1}, {3, 3}, {5, 5}, {7, 7},
                          {136, 7}, {138, 5}, {143, 3}, {164, 1}, {211, 3}, {255, 1}, {256, 0}, {300, 0}};
    for (const Case& c : cases) EXPECT_EQ(CEditorContext::ColorIndexToGrey(c.index), c.grey) << c.index;

    // Every entry of the grey palette is the grey of its grey code, and every
    // ramp of the first 128 entries runs 0 0 1 1 2 2 3 3.
    CEditorContext ctx;
    ctx.BuildGreyPalette();
    for (int i = 0; i < 256; ++i) {
        // A grey code is twice the level plus one. Index 138 has level 2 in the rows below, so its
        // code is 5, and entries 138 and 5 must hold the same grey.
        WORD code = CEditorContext::ColorIndexToGrey(WORD(i));
        ASSERT_TRUE(code == 1 || code == 3 || code == 5 || code == 7) << i;
        ASSERT_EQ(ctx.m_palette[i], ctx.m_palette[code]) << i;
        // Integer division pairs neighbours: for i = 13, 13 % 8 = 5, then 5 / 2 * 2 = 4, so the
        // code is 5.
        if (i < 128) ASSERT_EQ(code, (i % 8) / 2 * 2 + 1) << i;
    }
    // Rows of the level table, checked as written down.
    const char* rows[] = {
        "00112233332232212221221122121111", "11110033223222222122102212111111",
        "11003322322222212211221211111111", "00332222211033222221103322222110",
    };
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 32; ++k)
            ASSERT_EQ(hmi::palette::kGreyLevels[128 + row * 32 + k], rows[row][k] - '0') << 128 + row * 32 + k;
}

TEST(Palette, RampsRiseAndGreysRunBlackToWhite) {
    ColorPalette p = hmi::palette::MakeColorPalette();
    auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    // Seventeen ramps of eight reach index 135, so the grey ramp is included. k starts at 1 to
    // keep the comparison inside one ramp.
    for (int ramp = 0; ramp < 17; ++ramp)
        for (int k = 1; k < 8; ++k)
            EXPECT_GE(brightness(p[ramp * 8 + k]), brightness(p[ramp * 8 + k - 1])) << ramp * 8 + k;
    for (int i = 128; i < 136; ++i) {
        // Steps of 32: 134 gives 6 * 32 = 192. The last entry leaves the step, since 7 * 32 would
        // be 224 while white is 240.
        BYTE v = BYTE((i - 128) * 2 * 16);
        EXPECT_EQ(p[i], RGB(i == 135 ? 240 : v, i == 135 ? 240 : v, i == 135 ? 240 : v)) << i;
    }
}

}  // namespace
