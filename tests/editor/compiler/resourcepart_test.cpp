/*
 * Checks the bytes of the resource part and the reading of PLC driver code from package files. The
 * fixture prepares an input with three fonts whose contents are easy to recognise; each of its
 * tests changes that input, writes it to memory and looks at computed offsets. The part is a
 * ten-byte header followed by sections, each with an eight-byte head, so an offset is the sum of
 * everything before it. The driver tests build small packages in temporary files and read them
 * back.
 */
#include <gtest/gtest.h>

#include "editor/compiler/glyphmaker.h"
#include "editor/compiler/resourcepart.h"
#include "formats/driverpackage.h"
#include "platform/base/bytes.h"
#include "platform/base/cmemfile.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"

using compilertest::Bytes;
using namespace hmi::compiler;

namespace {

// The input only points at the member files, so a test may change a file or its count up to the
// moment it writes.
class ResourcePartTest : public ::testing::Test {
protected:
    ResourcePartTest() {
        for (int f = 0; f < 3; ++f) {
            // Font f is filled with the value f + 1, so a single byte in the output tells which
            // font it came from.
            const std::vector<BYTE> glyphs(kFontLengths[f], BYTE(f + 1));
            fonts[size_t(f)].Write(glyphs.data(), UINT(glyphs.size()));
            input.asciiFonts[size_t(f)] = &fonts[size_t(f)];
        }
        // The third field of a SYSTEMTIME is the day of the week. The header leaves it out and
        // goes from month 12 straight to day 14.
        input.stamp = SYSTEMTIME{2026, 12, 1, 14, 9, 30, 5, 0};
        input.glyphs16.file = &glyphs16;
        input.glyphs24.file = &glyphs24;
        input.bitmaps.file = &bitmaps;
        input.shapes.file = &shapes;
    }

    std::vector<BYTE> Write() {
        CMemFile out;
        CString error;
        EXPECT_TRUE(WriteResourcePart(out, input, error)) << error.str();
        return Bytes(out);
    }

    // 256 characters of 8, 16 and 48 bytes each.
    static constexpr UINT kFontLengths[3] = {2048, 4096, 12288};
    std::array<CMemFile, 3> fonts;
    CMemFile glyphs16, glyphs24, bitmaps, shapes;
    ResourcePartInput input;
};

TEST_F(ResourcePartTest, FontsOnly) {
    const std::vector<BYTE> b = Write();
    // Header, three section heads and the glyphs: 10 + 24 + 18432 = 18466 bytes.
    ASSERT_EQ(b.size(), 10u + 3 * 8 + 2048 + 4096 + 12288);
    // The year 2026 is 0x07EA, stored low byte first. The last two bytes are the section count, 3.
    EXPECT_EQ(std::vector<BYTE>(b.begin(), b.begin() + 10), (std::vector<BYTE>{0xEA, 0x07, 12, 14, 9, 30, 5, 0, 3, 0}));
    // The head ends with the number of characters, low byte first: 0, 1 is 256.
    EXPECT_EQ(std::vector<BYTE>(b.begin() + 10, b.begin() + 18), (std::vector<BYTE>{0, 0, 0, 0, 'F', '1', 0, 1}));
    // The start of the third font's head. Its tag is at offset 4 and its first glyph byte at
    // offset 8.
    const size_t f3 = 10 + 8 + 2048 + 8 + 4096;
    EXPECT_EQ(b[f3 + 4], 'F');
    EXPECT_EQ(b[f3 + 5], '3');
    EXPECT_EQ(b[f3 + 8], 3);
}

TEST_F(ResourcePartTest, ShortEightBySixteenFontGetsItsSixteenthRow) {
    fonts[1].SetLength(0);
    // 256 characters of 15 rows, one byte a row, make 3840 bytes instead of 4096.
    const std::vector<BYTE> glyphs(3840, 0x55);
    fonts[1].Write(glyphs.data(), UINT(glyphs.size()));
    const std::vector<BYTE> b = Write();
    const size_t f2 = 10 + 8 + 2048 + 8;
    // Bytes 0 to 14 are the first character's own rows, byte 15 is the added empty row, and byte
    // 16 already belongs to the second character.
    EXPECT_EQ(b[f2 + 14], 0x55);
    EXPECT_EQ(b[f2 + 15], 0);
    EXPECT_EQ(b[f2 + 16], 0x55);
}

TEST_F(ResourcePartTest, FontsThatCannotBeReadStopTheCompile) {
    CMemFile out;
    CString error;
    fonts[2].SetLength(100);
    EXPECT_FALSE(WriteResourcePart(out, input, error));
    EXPECT_EQ(error, "Font file ASCFONT.24 is not a font of this size");
    // The third font is still too short here, so the message also shows that the first font is
    // reported ahead of it.
    input.asciiFonts[0] = nullptr;
    EXPECT_FALSE(WriteResourcePart(out, input, error));
    EXPECT_EQ(error, "Font file ASCFONT.8 is not open");
    // Nothing was written in either call, although the first call had two good fonts before the
    // bad one.
    EXPECT_EQ(out.GetLength(), 0u);
}

TEST_F(ResourcePartTest, CollectedSectionsDriverCodeAndCharacterTable) {
    std::array<CString, 4> faces;
    CGlyphMaker maker(faces, nullptr, glyphs16, glyphs24);
    maker.GlyphFor(1, 0, 0, 0xA4, 0x40, 0);
    // Must follow GlyphFor, which adds the glyph that is counted here.
    input.glyphs16.count = maker.GetCount16();
    input.characters = &maker;
    bitmaps.Write("BE\0\0", 4);
    input.bitmaps.count = 1;
    input.plcDriver = std::vector<BYTE>{1, 2, 3};
    const std::vector<BYTE> b = Write();
    EXPECT_EQ(hmi::GetLE16(&b[8]), 6);  // fonts, F4, BL and PD; FT is not counted
    size_t at = 10 + 3 * 8 + 2048 + 4096 + 12288;
    EXPECT_EQ(std::vector<BYTE>(b.begin() + long(at), b.begin() + long(at) + 8),
              (std::vector<BYTE>{0, 0, 0, 0, 'F', '4', 1, 0}));
    // Skips the F4 head and its single glyph of 32 bytes.
    at += 8 + 32;
    EXPECT_EQ(std::vector<BYTE>(b.begin() + long(at), b.begin() + long(at) + 12),
              (std::vector<BYTE>{0, 0, 0, 0, 'B', 'L', 1, 0, 'B', 'E', 0, 0}));
    at += 12;
    // The leading 23 counts the whole section: 8 bytes of head, 12 that begin with the code length
    // 3, and 3 of code.
    const std::vector<BYTE> driver = {23, 0, 0, 0, 'P', 'D', 1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(std::vector<BYTE>(b.begin() + long(at), b.begin() + long(at + driver.size())), driver);
    at += driver.size();
    // Unlike in PD, the leading 6 counts only the bytes after the head. Comparing up to b.end()
    // also shows that this section is the last.
    EXPECT_EQ(std::vector<BYTE>(b.begin() + long(at), b.end()),
              (std::vector<BYTE>{6, 0, 0, 0, 'F', 'T', 1, 0, 0, 0, 1, 0, 0xA5, 0x40}));
}

// A package file: header, text part, code part, library part.
std::string Package(DWORD marker, const std::vector<BYTE>& code, DWORD claimedCode = 0xFFFFFFFF) {
    hmi::pds::Header h;
    h.marker = marker;
    h.textSize = 4;
    // The default of all ones means the true size. Any other value lets the header claim more code
    // than the package holds.
    h.codeSize = claimedCode == 0xFFFFFFFF ? DWORD(code.size()) : claimedCode;
    h.librarySize = 2;
    BYTE head[hmi::pds::kHeaderSize];
    hmi::pds::WriteHeader(head, h);
    std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
    bytes += "TEXT";
    bytes.append(code.begin(), code.end());
    return bytes + "LB";
}

TEST(DriverCode, ReadsAndUnscrambles) {
    std::vector<BYTE> code(250);
    for (size_t i = 0; i < code.size(); ++i) code[i] = BYTE(i);
    std::vector<BYTE> scrambled = code;
    // Works in place, so code keeps the plain bytes for the comparison after reading.
    hmi::pds::SwapDriverCode(scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled[0], 0x46);  // byte 100, nibbles exchanged
    EXPECT_EQ(scrambled[100], 0x00);
    // Byte 200 stays in its place and only its nibbles change: 200 is 0xC8 and becomes 0x8C.
    EXPECT_EQ(scrambled[200], 0x8C);
    std::vector<BYTE> read;
    CString error;
    ASSERT_TRUE(ReadDriverCode(CString(hmi::test::WriteTempFile("s.pds", Package(hmi::pds::kScrambleMarker, scrambled))),
                               read, error));
    EXPECT_EQ(read, code);
    // Without the marker the code part is taken as it is.
    ASSERT_TRUE(ReadDriverCode(CString(hmi::test::WriteTempFile("p.pds", Package(0, scrambled))), read, error));
    EXPECT_EQ(read, scrambled);
    // Below 200 bytes only the nibbles are exchanged.
    std::vector<BYTE> small = {0x12, 0x34};
    hmi::pds::SwapDriverCode(small.data(), small.size());
    EXPECT_EQ(small, (std::vector<BYTE>{0x21, 0x43}));
}

TEST(DriverCode, DamagedOrMissingPackagesAreErrors) {
    std::vector<BYTE> read;
    CString error;
    EXPECT_FALSE(ReadDriverCode(CString(hmi::test::TempRoot() + "/none.pds"), read, error));
    // Four bytes are too few to hold a package header.
    EXPECT_FALSE(ReadDriverCode(CString(hmi::test::WriteTempFile("short.pds", "tiny")), read, error));
    // The header claims 1000 bytes of code, but only two and the library part follow.
    EXPECT_FALSE(ReadDriverCode(CString(hmi::test::WriteTempFile("long.pds", Package(0, {1, 2}, 1000))), read, error));
    EXPECT_NE(error.Find("damaged"), -1);
}

}  // namespace
