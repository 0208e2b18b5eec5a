/*
 * Checks how state images are turned into bytes: the run-length packing of rows, the palette
 * chosen for each depth, and the limits on size and depth. PackRows is tested alone on plain rows,
 * then once more through BuildStateImage, whose last argument turns packing on. The image tests
 * share a palette context and a pixel buffer of counting bytes, so each expected byte shows where
 * it was read.
 */
#include <gtest/gtest.h>

#include "editor/compiler/stateimage.h"
#include "editor/model/editorcontext.h"

using namespace hmi::compiler;

namespace {

// A packed row is a two-byte length that includes itself, then pairs of count and value. A count
// fits one byte, so 300 equal bytes become 255 and 45, and the length is 2 + 4 = 6.
TEST(PackRows, Runs) {
    struct Case {
        std::vector<BYTE> row;
        std::vector<BYTE> packed;  // the row's length field and pairs
    } cases[] = {
        {std::vector<BYTE>(10, 7), {4, 0, 10, 7}},
        {std::vector<BYTE>(300, 7), {6, 0, 255, 7, 45, 7}},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, {6, 0, 9, 1, 1, 3}},
        {{1, 2}, {6, 0, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        // The row is used twice to show that a run ends with its row: ten sevens twice give two
        // runs of 10, not one of 20.
        std::vector<BYTE> rows = c.row;
        rows.insert(rows.end(), c.row.begin(), c.row.end());
        const std::vector<BYTE> packed = PackRows(rows, DWORD(c.row.size()));
        // The leading four bytes hold the length of all rows without themselves, such as 2 * 6 =
        // 12.
        std::vector<BYTE> expected = {BYTE(2 * c.packed[0]), 0, 0, 0};
        for (int i = 0; i < 2; ++i) expected.insert(expected.end(), c.packed.begin(), c.packed.end());
        EXPECT_EQ(packed, expected);
    }
}

class StateImageTest : public ::testing::Test {
protected:
    StateImageTest() { context.BuildPalette(0); }

    StateImageSource Image(DWORD width, DWORD height, DWORD bits, std::vector<RgbEntry> colours) {
        StateImageSource image;
        image.width = width;
        image.height = height;
        image.bits = bits;
        image.colours = std::move(colours);
        pixels.assign(64, 0);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE(i);
        // Rows lie 8 bytes apart whatever the width, so row 1 starts with the value 8. The 64
        // bytes hold rows 0 to 7 only.
        image.row = [this](DWORD y) { return pixels.data() + 8 * y; };
        return image;
    }

    CEditorContext context;
    std::vector<BYTE> pixels;
};

TEST_F(StateImageTest, PalettesFollowTheDepth) {
    // 4 bits with 16 colours: a 16-byte palette of ColorPalette indexes.
    std::vector<RgbEntry> sixteen(16, RgbEntry{0, 0, 0});
    std::vector<BYTE> bytes = BuildStateImage(context, Image(3, 2, 4, sixteen), false);
    // Six bytes of width, height and depth, then the palette. Three pixels of 4 bits take 12 bits,
    // so each row fills 2 bytes.
    ASSERT_EQ(bytes.size(), 6u + 16 + 2 * 2);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[4], 4);
    const BYTE black = NearestPaletteIndex(context, RgbEntry{0, 0, 0});
    EXPECT_EQ(bytes[6], black);
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 4, bytes.end()), (std::vector<BYTE>{0, 1, 8, 9}));
    // A 4-bit image with a short table still gets 16 palette bytes.
    bytes = BuildStateImage(context, Image(3, 2, 4, {RgbEntry{0, 0, 0}}), false);
    EXPECT_EQ(bytes.size(), 6u + 16 + 2 * 2);
    // 8 bits with 256 colours: no palette, the bytes as they are.
    bytes = BuildStateImage(context, Image(4, 2, 8, std::vector<RgbEntry>(256, RgbEntry{9, 9, 9})), false);
    EXPECT_EQ(bytes, (std::vector<BYTE>{4, 0, 2, 0, 8, 0, 0, 1, 2, 3, 8, 9, 10, 11}));
}

TEST_F(StateImageTest, PanelGreyAndMappedBytes) {
    // A 1-bit table ending with (200, 200, 200) keeps the panel's grey, 130.
    std::vector<BYTE> bytes = BuildStateImage(context, Image(16, 1, 1, {{0, 0, 0}, {200, 200, 200}}), false);
    // Byte 7 is the second palette entry, after the six header bytes and the entry for black.
    EXPECT_EQ(bytes[7], 130);
    // 8 bits with a short table: bytes inside the table are mapped.
    const BYTE white = NearestPaletteIndex(context, RgbEntry{255, 255, 255});
    // The table has one colour. Pixel 0 lies inside it and becomes the index of white, while pixel
    // 1 lies outside and stays 1.
    bytes = BuildStateImage(context, Image(2, 1, 8, {{255, 255, 255}}), false);
    EXPECT_EQ(bytes, (std::vector<BYTE>{2, 0, 1, 0, 8, 0, white, 1}));
    // Packed rows follow the same bytes.
    bytes = BuildStateImage(context, Image(2, 1, 8, {{255, 255, 255}}), true);
    EXPECT_EQ(bytes, (std::vector<BYTE>{2, 0, 1, 0, 8, 0, 6, 0, 0, 0, 6, 0, 1, white, 1, 1}));
}

TEST_F(StateImageTest, StorableImages) {
    // 640 is the widest image accepted, as the next line shows by adding one pixel.
    EXPECT_TRUE(IsStorableImage(Image(640, 480, 8, {})));
    EXPECT_FALSE(IsStorableImage(Image(641, 480, 8, {})));
    EXPECT_FALSE(IsStorableImage(Image(16, 16, 24, {})));
}

}  // namespace
