/*
 * Builds small bitmaps in memory, feeds them to CDIB and checks the pixels, colour table and file
 * bytes that result. ReadBMP is used where the image should keep its own colours, while
 * ReadFromFile and Serialize are used where a key colour or the panel palette comes into play.
 * BytesFile supplies the input and FileBytes fetches what WriteToFile produced. MessageLog catches
 * the codes that a refused file reports through the shared message reporter. Pixel rows are given
 * bottom row first and padded to four bytes, so the expected sizes and bytes follow from that
 * layout.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "formats/panelpalette.h"
#include "editor/model/dib.h"
#include "editor/model/messagereport.h"
#include "platform/base/bytes.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/gdi/cdc.h"
#include "tests/support/bmpbuilder.h"

namespace {

using hmi::test::BmpImage;
using hmi::test::BuildBmp;

// Collects the message codes reported while it lives.
class MessageLog {
public:
    // The lambda holds this object's address, so the log must stay where it was built for as long
    // as it is installed.
    MessageLog() {
        m_previous = hmi::SetMessageReporter([this](int code, int, const CString&) { codes.push_back(code); });
    }
    // Puts the earlier reporter back before codes goes away; otherwise a later message would be
    // written into a dead vector. Logs that overlap must end in reverse order of their start.
    ~MessageLog() { hmi::SetMessageReporter(m_previous); }
    std::vector<int> codes;

private:
    hmi::MessageReporter m_previous;
};

// A read-only memory file over a copy of the bytes.
class BytesFile {
public:
    // The file works directly on the vector's memory, so m_bytes must not be resized after this.
    explicit BytesFile(const std::string& bytes) : m_bytes(bytes.begin(), bytes.end()) {
        m_file.Attach(m_bytes.data(), UINT(m_bytes.size()));
    }
    CMemFile* operator->() { return &m_file; }
    CMemFile* get() { return &m_file; }

private:
    // Declared before m_file so that it is destroyed after it, and the file never outlives its
    // buffer.
    std::vector<BYTE> m_bytes;
    CMemFile m_file;
};

// Rewinds first, because after a write the position is at the end of the file. The string is sized
// beforehand, as Read fills existing memory.
std::string FileBytes(CMemFile& file) {
    std::string out(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(out.data(), UINT(out.size()));
    return out;
}

// No two of the 16 colours are alike, and the red value alone tells the entry: entry 5 is (80,
// 175, 40). A test can therefore tell from a colour which index was looked up.
BmpImage Sixteen(int width, int height) {
    BmpImage img;
    img.width = width;
    img.height = height;
    img.bits = 4;
    for (int i = 0; i < 16; ++i) img.colors.push_back({BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 8)});
    return img;
}

// Entry i is the grey of level i, so a key colour of 77, 77, 77 picks out index 77 and no other.
BmpImage Grey256(int width, int height) {
    BmpImage img;
    img.width = width;
    img.height = height;
    img.bits = 8;
    for (int i = 0; i < 256; ++i) img.colors.push_back({BYTE(i), BYTE(i), BYTE(i)});
    return img;
}

TEST(Dib, WritesSixteenColourImageWithItsFileHeader) {
    BytesFile in(BuildBmp(Sixteen(10, 10)));
    CDIB dib;
    ASSERT_TRUE(dib.ReadBMP(in.get()));
    EXPECT_EQ(dib.GetDimensions(), CSize(10, 10));
    EXPECT_EQ(dib.m_colorCount, 16u);
    // Ten 4-bit pixels take 5 bytes, padded to 8 for each row, and ten rows make 80.
    EXPECT_EQ(dib.m_imageSize, 80u);

    CMemFile out;
    ASSERT_TRUE(dib.WriteToFile(&out, TRUE));
    const std::string bytes = FileBytes(out);
    // 14 bytes of file header and 40 of info header make 54, then come 16 colours of 4 bytes and
    // the pixels: 198 in total. The pixels start at 54 + 64 = 118, the value checked at offset 10.
    ASSERT_EQ(bytes.size(), 54u + 64 + 80);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(hmi::GetLE32(reinterpret_cast<const BYTE*>(bytes.data()) + 2), 198u);
    EXPECT_EQ(hmi::GetLE32(reinterpret_cast<const BYTE*>(bytes.data()) + 10), 118u);
}

TEST(Dib, CompressedFlagTravelsInTheFirstReservedWord) {
    BmpImage img = Sixteen(2, 2);
    // Any value but 0 or 1 serves here, because it shows that the flag is brought down to 1 on
    // reading instead of being carried over as it stands.
    img.reserved1 = 7;
    BytesFile in(BuildBmp(img));
    CDIB dib;
    ASSERT_TRUE(dib.ReadBMP(in.get()));
    EXPECT_EQ(dib.m_compressed, 1u);
    for (BOOL keep : {TRUE, FALSE}) {
        CMemFile out;
        dib.WriteToFile(&out, keep);
        const std::string bytes = FileBytes(out);
        // Offset 6 in the file header is the first reserved word. It gets the flag only when the
        // second argument of WriteToFile is TRUE.
        EXPECT_EQ(hmi::GetLE16(reinterpret_cast<const BYTE*>(bytes.data()) + 6), keep ? 1 : 0);
    }
}

TEST(Dib, TransparentEntryOfASmallTableTradesPlacesWithTheLast) {
    BmpImage img = Sixteen(4, 1);
    // Two pixels share a byte, the left one in the high half. When indices 3 and 15 trade places,
    // 0, 3, 15, 1 becomes 0, 15, 3, 1, which is 0x0F and 0x31.
    img.pixels = {0x03, 0xF1, 0, 0};  // pixels 0, 3, 15, 1
    const auto key = img.colors[3];
    const auto last = img.colors[15];
    BytesFile in(BuildBmp(img));
    CDIB dib;
    // The key colour has to be set before the read, since the entries are exchanged while the file
    // is being loaded.
    dib.m_transparentRed = key[0];
    dib.m_transparentGreen = key[1];
    dib.m_transparentBlue = key[2];
    ASSERT_TRUE(dib.ReadFromFile(in.get(), TRUE, TRUE));
    EXPECT_EQ(dib.m_bits[0], 0x0F);
    EXPECT_EQ(dib.m_bits[1], 0x31);
    const RGBQUAD& e15 = dib.m_colorTable[15];
    EXPECT_EQ(RGB(e15.rgbRed, e15.rgbGreen, e15.rgbBlue), CDIB::kTransparentColor);

    // Entry 3 shows the panel colour nearest to what entry 15 was.
    const ColorPalette palette = hmi::palette::MakeColorPalette();
    const RGBQUAD& e3 = dib.m_colorTable[3];
    bool onPalette = false;
    for (COLORREF c : palette) onPalette |= c == RGB(e3.rgbRed, e3.rgbGreen, e3.rgbBlue);
    EXPECT_TRUE(onPalette);
    // The old colour of entry 15, (240, 15, 120), must have moved to a palette colour and not just
    // been copied across.
    EXPECT_NE(RGB(e3.rgbRed, e3.rgbGreen, e3.rgbBlue), RGB(last[0], last[1], last[2]));
}

// The pixels are renumbered to the panel palette. The key grey 77 lands on index 130, so a pixel
// that used 130 for an ordinary grey has to move elsewhere or it would turn transparent.
TEST(Dib, LargeTableBecomesThePanelPaletteWithIndex130AsKey) {
    BmpImage img = Grey256(3, 1);
    img.pixels = {77, 130, 240, 0};
    BytesFile in(BuildBmp(img));
    CDIB dib;
    dib.m_transparentRed = dib.m_transparentGreen = dib.m_transparentBlue = 77;
    ASSERT_TRUE(dib.ReadFromFile(in.get(), TRUE, TRUE));
    EXPECT_EQ(dib.m_bits[0], CDIB::kTransparentIndex);
    // A pixel that was 130 before is an ordinary colour, not the key.
    EXPECT_NE(dib.m_bits[1], CDIB::kTransparentIndex);
    EXPECT_NE(dib.m_bits[2], CDIB::kTransparentIndex);
    const RGBQUAD& e = dib.m_colorTable[CDIB::kTransparentIndex];
    EXPECT_EQ(RGB(e.rgbRed, e.rgbGreen, e.rgbBlue), CDIB::kTransparentColor);
    const ColorPalette palette = hmi::palette::MakeColorPalette();
    const RGBQUAD& white = dib.m_colorTable[135];
    EXPECT_EQ(RGB(white.rgbRed, white.rgbGreen, white.rgbBlue), palette[135]);
}

TEST(Dib, ArchiveReadMakesIndex130TheKeyAndPassesTheStreamOn) {
    BmpImage img = Grey256(2, 2);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << WORD(0x1234);
        // The archive buffers its output while the image is written straight to the file beneath
        // it. Without the flush, 0x1234 would land behind the image.
        ar.Flush();
        const std::string image = BuildBmp(img);
        ar.GetFile()->Write(image.data(), UINT(image.size()));
        ar << WORD(0x5678);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    WORD before = 0, after = 0;
    ar >> before;
    CDIB dib;
    // Loading must leave the archive just behind the image, although the archive may have read
    // further ahead into its buffer. The word 0x5678 read next shows whether it does.
    dib.Serialize(ar);
    ar >> after;
    EXPECT_EQ(before, 0x1234);
    EXPECT_EQ(after, 0x5678);
    const RGBQUAD& e = dib.m_colorTable[130];
    EXPECT_EQ(RGB(e.rgbRed, e.rgbGreen, e.rgbBlue), CDIB::kTransparentColor);
    EXPECT_NE(dib.m_palette.GetSafeHandle(), nullptr);
}

TEST(Dib, DeepBitmapHasNoTableNoPaletteAndNoPixelColours) {
    BmpImage img;
    img.width = 2;
    img.height = 2;
    img.bits = 24;
    BytesFile in(BuildBmp(img));
    CDIB dib;
    ASSERT_TRUE(dib.ReadFromFile(in.get(), TRUE, FALSE));
    EXPECT_EQ(dib.m_colorCount, 0u);
    EXPECT_EQ(dib.m_palette.GetSafeHandle(), nullptr);
    BYTE r, g, b;
    // Pixel colours are looked up through the colour table, and a 24-bit image has none, so the
    // call returns FALSE.
    EXPECT_FALSE(dib.GetPixelRGB(0, 0, r, g, b));
}

TEST(Dib, PackedSizeEstimateCountsRunsPerRow) {
    BmpImage img = Grey256(4, 2);
    // The row A B C D holds four runs of one pixel and the row A A A A a single run of four, so
    // the estimate has both extremes to add up.
    img.pixels = {'A', 'B', 'C', 'D', 'A', 'A', 'A', 'A'};  // bottom row first
    BytesFile in(BuildBmp(img));
    CDIB dib;
    ASSERT_TRUE(dib.ReadBMP(in.get()));
    EXPECT_EQ(dib.GetCompressedSize(), 14u);
}

TEST(Dib, PixelColoursCountFromTheTopLeft) {
    BmpImage img = Sixteen(3, 2);
    img.pixels = {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0};  // bottom row 1 2 3, top row 4 5 6
    BytesFile in(BuildBmp(img));
    CDIB dib;
    ASSERT_TRUE(dib.ReadBMP(in.get()));
    BYTE r, g, b;
    // Row 0 is the top row, which comes second in the file: 4 5 6. Column 1 there is entry 5, and
    // column 2 of row 1 is entry 3 from the bottom row.
    ASSERT_TRUE(dib.GetPixelRGB(1, 0, r, g, b));
    EXPECT_EQ(r, img.colors[5][0]);
    EXPECT_EQ(g, img.colors[5][1]);
    ASSERT_TRUE(dib.GetPixelRGB(2, 1, r, g, b));
    EXPECT_EQ(r, img.colors[3][0]);
    // The width is 3, so column 3 is already outside, even though the padded row still has bytes
    // there.
    EXPECT_FALSE(dib.GetPixelRGB(3, 0, r, g, b));
    EXPECT_FALSE(dib.GetPixelRGB(0, 2, r, g, b));
    EXPECT_FALSE(dib.GetPixelRGB(-1, 0, r, g, b));
}

// Each case spoils one thing in an image that is otherwise good. The good 4 by 4 image has 4 rows
// of 4 bytes, so 16 bytes of pixels. An image size of 4 is below that, 1000 runs past the file,
// and the cut file keeps just 10 of the 16.
TEST(Dib, MalformedFilesAreRefusedWithMessage20) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto with = [](auto change) {
        BmpImage img = Sixteen(4, 4);
        change(img);
        return BuildBmp(img);
    };
    std::string notBm = BuildBmp(Sixteen(4, 4));
    notBm[1] = 'X';
    const Case cases[] = {
        {"empty", ""},
        {"short file header", BuildBmp(Sixteen(4, 4)).substr(0, 10)},
        {"no BM", notBm},
        {"header length below 40", with([](BmpImage& s) { s.headerSize = 12; })},
        {"offset inside the file header", with([](BmpImage& s) { s.pixelOffset = 20; })},
        {"offset past the end", with([](BmpImage& s) { s.pixelOffset = 100000; })},
        {"zero width", with([](BmpImage& s) { s.width = 0; })},
        {"negative height", with([](BmpImage& s) { s.height = -4; })},
        {"huge width", with([](BmpImage& s) { s.width = 1 << 20; s.pixels = {0}; })},
        {"odd depth", with([](BmpImage& s) { s.bits = 3; })},
        {"run-length compression", with([](BmpImage& s) { s.compression = 2; })},
        {"more than 256 colours", with([](BmpImage& s) { s.clrUsed = 300; })},
        {"more colours than the depth names", with([](BmpImage& s) { s.clrUsed = 17; })},
        {"colour table past the pixel offset", with([](BmpImage& s) { s.pixelOffset = 14 + 40 + 32; })},
        {"image size below the rows", with([](BmpImage& s) { s.sizeImage = 4; })},
        {"image size past the end", with([](BmpImage& s) { s.sizeImage = 1000; })},
        {"pixels cut short", with([](BmpImage& s) { s.truncateTo = 14 + 40 + 64 + 10; })},
    };
    for (const Case& c : cases) {
        MessageLog log;
        BytesFile in(c.bytes);
        CDIB dib;
        EXPECT_FALSE(dib.ReadBMP(in.get())) << c.what;
        EXPECT_TRUE(dib.IsEmpty()) << c.what;
        // Comparing the whole list also fails when the same file is reported twice.
        EXPECT_EQ(log.codes, std::vector<int>{-20}) << c.what;
    }
}

TEST(Dib, LargerInfoHeadersAreKeptAsPlainOnes) {
    BmpImage img = Sixteen(2, 1);
    img.headerSize = 124;
    img.pixels = {0x5A, 0, 0, 0};
    BytesFile in(BuildBmp(img));
    CDIB dib;
    ASSERT_TRUE(dib.ReadBMP(in.get()));
    BYTE r, g, b;
    ASSERT_TRUE(dib.GetPixelRGB(0, 0, r, g, b));
    EXPECT_EQ(r, img.colors[5][0]);
    CMemFile out;
    dib.WriteToFile(&out, TRUE);
    const std::string bytes = FileBytes(out);
    // The info header begins at offset 14 with its own length. A 124-byte header comes back as the
    // plain 40-byte one, which also moves the pixels up to offset 118.
    EXPECT_EQ(hmi::GetLE32(reinterpret_cast<const BYTE*>(bytes.data()) + 14), 40u);
    EXPECT_EQ(bytes.size(), 54u + 64 + 4);
}

TEST(Dib, DrawsWithTheKeyColourLeftTransparent) {
    BmpImage img = Sixteen(2, 1);
    // No key colour is set in this test, so this grey has to count as transparent by itself.
    img.colors[1] = {200, 200, 200};
    img.colors[2] = {255, 0, 0};
    img.pixels = {0x12, 0, 0, 0};
    BytesFile in(BuildBmp(img));
    CDIB dib;
    ASSERT_TRUE(dib.ReadBMP(in.get()));
    QImage target(4, 2, QImage::Format_RGB32);
    target.fill(QColor(0, 0, 255));
    CDC dc(&target);
    // The image is stretched from 2 by 1 to 4 by 2, so each source pixel covers a block of 2 by 2:
    // columns 0 and 1 are the grey, columns 2 and 3 the red.
    ASSERT_TRUE(dib.Draw(&dc, 0, 0, 4, 2));
    EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);  // key: the target shows through
    EXPECT_EQ(target.pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.pixel(2, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.pixel(3, 1) & 0xFFFFFF, 0xFF0000u);
    CDIB empty;
    EXPECT_FALSE(empty.Draw(&dc, 0, 0, 4, 2));
}

}  // namespace
