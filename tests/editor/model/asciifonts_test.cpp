/*
 * Checks how the editor context opens its three ASCII font files, reads glyphs from them, and
 * renders glyph bitmaps from a system font. The fixture swaps in a message reporter that collects
 * reports, so a test can tell a silent open from a failed one. Buffers are filled with a marker
 * byte before many of the calls, which shows what was written, zeroed or left alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "tests/platform/gdi/pixelart.h"

namespace {

// One call of the message reporter, with its text copied so that it outlives the call.
struct Report {
    int code;
    int kind;
    std::string param;
};

class AsciiFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reporter captures this fixture, so TearDown must put the previous one back before
        // the fixture is destroyed.
        m_previous = hmi::SetMessageReporter(
            [this](int code, int kind, const CString& p) { reports.push_back({code, kind, p.GetString()}); });
    }
    void TearDown() override { hmi::SetMessageReporter(m_previous); }

    static CString DataDir() { return CString((hmi::test::SourceDir() + "/data").c_str()); }

    // A folder with the three font files; the 8x16 one cut to `length16` bytes.
    static CString FontDir(const char* name, size_t length16) {
        const std::string dir = hmi::test::MakeTempDir(name);
        const std::string data = hmi::test::SourceDir() + "/data/";
        for (const char* file : {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"}) {
            std::string bytes = hmi::test::ReadFileBytes(data + file);
            // Only the 8x16 file is cut; a length beyond its size would pad it with zero bytes
            // instead.
            if (std::string(file) == "ASCFONT.16") bytes.resize(length16);
            hmi::test::WriteTempFile(std::string(name) + "/" + file, bytes);
        }
        return CString(dir.c_str());
    }

    std::vector<Report> reports;
    hmi::MessageReporter m_previous;
};

TEST_F(AsciiFontsTest, ShippedFontsOpenAndGlyphsComeFromTheirOffsets) {
    CEditorContext ctx;
    ctx.OpenAsciiFonts(DataDir());
    ASSERT_EQ(ctx.m_asciiFontsOpen, 1);
    EXPECT_TRUE(reports.empty());

    const std::string file8 = hmi::test::ReadFileBytes(hmi::test::SourceDir() + "/data/ASCFONT.8");
    // 256 glyphs of 8 bytes make 2048, so glyph 255 starts at 255 * 8 = 2040 and ends the file.
    ASSERT_EQ(file8.size(), 2048u);
    std::array<BYTE, 8> g8{};
    ctx.ReadGlyph8(255, g8.data());
    EXPECT_EQ(std::string(g8.begin(), g8.end()), file8.substr(2040, 8));
    ctx.ReadGlyph8(0, g8.data());
    EXPECT_EQ(std::string(g8.begin(), g8.end()), file8.substr(0, 8));

    // Letters have ink, the blank has none; the 24-pixel cell keeps its
    // glyphs off the outermost columns.
    std::array<BYTE, 16> g16{};
    ctx.ReadGlyph16('A', g16.data());
    int ink = 0;
    for (BYTE b : g16) ink += __builtin_popcount(b);
    EXPECT_GT(ink, 10);
    ctx.ReadGlyph16(' ', g16.data());
    for (BYTE b : g16) EXPECT_EQ(b, 0);
    std::array<BYTE, 48> g24{};
    ctx.ReadGlyph24('W', g24.data());
    int rowsWithInk = 0;
    for (int y = 0; y < 24; ++y) {
        // Each of the 24 rows takes two bytes, high byte first, which makes 48 bytes a glyph. The
        // mask 0x8001 picks the first and the last of the 16 columns.
        const int row = g24[size_t(2 * y)] << 8 | g24[size_t(2 * y + 1)];
        rowsWithInk += row != 0;
        EXPECT_EQ(row & 0x8001, 0) << y;
    }
    EXPECT_GT(rowsWithInk, 10);

    // A second open of an open set does nothing.
    ctx.OpenAsciiFonts("nowhere");
    EXPECT_EQ(ctx.m_asciiFontsOpen, 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(AsciiFontsTest, ShortFileGivesWhatItHoldsAndZeroesTheRest) {
    CEditorContext ctx;
    // 3847 is 240 * 16 + 7: glyph 239 is the last whole one, glyph 240 has 7 bytes left, and glyph
    // 255 lies past the end.
    ctx.OpenAsciiFonts(FontDir("short16", 3847));
    ASSERT_EQ(ctx.m_asciiFontsOpen, 1);
    const std::string file16 = hmi::test::ReadFileBytes(hmi::test::SourceDir() + "/data/ASCFONT.16");
    std::array<BYTE, 16> g{};
    // The marker proves that the zeros checked below are written by the read and were not there
    // before.
    g.fill(0xAA);
    ctx.ReadGlyph16(239, g.data());
    EXPECT_EQ(std::string(g.begin(), g.end()), file16.substr(239 * 16, 16));
    g.fill(0xAA);
    ctx.ReadGlyph16(240, g.data());
    EXPECT_EQ(std::string(g.begin(), g.begin() + 7), file16.substr(240 * 16, 7));
    for (size_t i = 7; i < 16; ++i) EXPECT_EQ(g[i], 0) << i;
    g.fill(0xAA);
    ctx.ReadGlyph16(255, g.data());
    for (BYTE b : g) EXPECT_EQ(b, 0);
}

// The set opens whole or not at all: with the 8x16 file missing, the flag stays 0 and the other
// two files end up with no handle, although both exist.
TEST_F(AsciiFontsTest, MissingFileIsReportedOnceAndClosesTheOthers) {
    const std::string dir = hmi::test::MakeTempDir("missing16");
    const std::string data = hmi::test::SourceDir() + "/data/";
    for (const char* file : {"ASCFONT.8", "ASCFONT.24"})
        hmi::test::WriteTempFile(std::string("missing16/") + file, hmi::test::ReadFileBytes(data + file));
    CEditorContext ctx;
    ctx.OpenAsciiFonts(CString(dir.c_str()));
    EXPECT_EQ(ctx.m_asciiFontsOpen, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, -1);
    EXPECT_EQ(reports[0].kind, hmi::kMessageError);
    EXPECT_EQ(hmi::ShownText(reports[0].param), dir + "/ASCFONT.16") << "the path as the file system spells it";
    EXPECT_EQ(ctx.m_asciiFont8.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ctx.m_asciiFont24.m_hFile, CFile::hFileNull);

    // Closed fonts give blank glyphs, never what the buffer held before.
    std::array<BYTE, 48> g{};
    g.fill(0x5A);
    ctx.ReadGlyph24('A', g.data());
    for (BYTE b : g) EXPECT_EQ(b, 0);
}

TEST_F(AsciiFontsTest, RenderedGlyphsAreSquaresWithInkAsZeroBitsUnlessInverted) {
    hmi::test::EnsureGuiApplication();
    CEditorContext ctx;
    ctx.m_languageFonts[1] = "DejaVu Sans";
    struct Case {
        int height;
        size_t bytes;
    };
    // Rows are whole bytes, so the size is height / 8 * height: 1 * 8 = 8, 2 * 16 = 32 and 3 * 24
    // = 72.
    for (const Case& c : {Case{8, 8}, Case{16, 32}, Case{24, 72}}) {
        // The buffers are longer than the largest glyph, so a write past its end would change the
        // marker bytes checked below.
        std::vector<BYTE> plain(80, 0x77), inverted(80, 0x77);
        ctx.RenderGlyphBitmap("H", plain.data(), c.height, 0, 0, 1, 0);
        ctx.RenderGlyphBitmap("H", inverted.data(), c.height, 0, 0, 1, 1);
        int ink = 0;
        for (size_t i = 0; i < c.bytes; ++i) {
            // The last argument turns every bit over. In the plain form ink is 0, so the
            // complement is taken before counting it.
            EXPECT_EQ(BYTE(~plain[i]), inverted[i]) << c.height << " " << i;
            ink += __builtin_popcount(BYTE(~plain[i]));
        }
        for (size_t i = c.bytes; i < 80; ++i) EXPECT_EQ(plain[i], 0x77) << c.height;
        EXPECT_GT(ink, c.height / 2) << c.height;
        // Background: the top row of a capital letter is blank.
        EXPECT_EQ(plain[0], 0xFF) << c.height;
    }
    std::vector<BYTE> untouched(8, 0x33);
    // A height of 12 is not one of the three rendered sizes, and the buffer must stay as it was.
    ctx.RenderGlyphBitmap("H", untouched.data(), 12, 0, 0, 0, 0);
    EXPECT_EQ(untouched, std::vector<BYTE>(8, 0x33));
}

}  // namespace
