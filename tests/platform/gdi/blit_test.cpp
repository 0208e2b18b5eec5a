/*
 * Checks how a device context copies pixels: between monochrome and colour surfaces, under raster
 * operations, through masks, stretched, mirrored, onto itself and from DIB memory. Most tests
 * build a source, blit it onto a white QImage wrapped in a CDC and compare the result as text
 * through kLegend. Blits that cross between one bit and full colour take their colours from the
 * contexts, so the text and background colours must be set before the blit. The last test leaves
 * drawing aside and checks the byte layout of the DIB header.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/cdc.h"
#include "platform/gdi/dibformat.h"
#include "tests/platform/gdi/pixelart.h"

using hmi::test::PixelArt;
using hmi::test::WhiteImage;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Green is listed so that a key pixel leaking through a mask prints as 'g' and not as '?'.
const std::map<COLORREF, char> kLegend = {{kRed, 'r'}, {kBlue, 'b'}, {RGB(0, 255, 0), 'g'}};

// A memory context holding a fresh bitmap of the given kind.
struct MemoryDC {
    CDC dc;
    // Drawing through dc lands in this bitmap, so a test can read the raw bits back with
    // GetBitmapBits.
    CBitmap bitmap;
    // The optional bits are the initial rows. Monochrome rows are padded to 16 bits, so even a
    // 4-pixel row takes 2 bytes.
    MemoryDC(int width, int height, bool mono, const void* bits = nullptr) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, mono ? 1 : 32, bits);
        dc.SelectObject(&bitmap);
    }
};

TEST(CdcBlit, MonochromeSourcePaintsZeroBitsInTextAndOneBitsInBackgroundColour) {
    // The leftmost pixel is the highest bit: 0x50 is 0101 0000, and the low four bits lie beyond
    // the width.
    const BYTE bits[2] = {0x50, 0x00};  // 0 1 0 1
    MemoryDC mono(4, 1, true, bits);
    QImage image = WhiteImage(4, 1);
    CDC dc(&image);
    // The colours that count are those of the destination context, not those of the monochrome
    // source.
    dc.SetTextColor(kRed);
    dc.SetBkColor(kBlue);
    ASSERT_TRUE(dc.BitBlt(0, 0, 4, 1, &mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelArt(image, 4, 1, kLegend), "rbrb\n");
}

TEST(CdcBlit, ColourSourceGivesOneBitsWhereItEqualsItsBackgroundColour) {
    QImage picture = WhiteImage(4, 1);
    CDC colour(&picture);
    colour.SetPixel(0, 0, RGB(0, 255, 0));
    colour.SetPixel(1, 0, kRed);
    colour.SetPixel(2, 0, RGB(0, 255, 0));
    // One step away from the background green: a near match must still give a 0 bit.
    colour.SetPixel(3, 0, RGB(0, 254, 0));
    // In this direction the source context's background colour decides, and it is compared with
    // every source pixel.
    colour.SetBkColor(RGB(0, 255, 0));
    MemoryDC mono(4, 1, true);
    ASSERT_TRUE(mono.dc.BitBlt(0, 0, 4, 1, &colour, 0, 0, SRCCOPY));
    BYTE bits[2] = {};
    ASSERT_EQ(mono.bitmap.GetBitmapBits(2, bits), 2u);
    // Pixels 0 and 2 match, which gives 1010 in the top four bits, or 0xA0. The mask drops the
    // bits beyond the 4-pixel width.
    EXPECT_EQ(bits[0] & 0xF0, 0xA0);
}

TEST(CdcBlit, RasterOperationsCombinePatternSourceAndDestination) {
    // Source, destination and pattern are chosen so that the twelve results differ in the red
    // channel alone: SRCAND gives 0x0F & 0x55 = 0x05, SRCPAINT 0x5F, SRCINVERT 0x5A. One operation
    // mistaken for another therefore fails.
    const COLORREF s = RGB(0x0F, 0x33, 0x55), d = RGB(0x55, 0x0F, 0xF0), p = RGB(0x33, 0xCC, 0x0F);
    const struct {
        const char* name;
        DWORD rop;
        // A COLORREF holds its colour in the low 24 bits. The ~ operator also sets the top byte,
        // so complements are masked before the comparison.
        COLORREF expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCAND", SRCAND, s & d},
        {"SRCPAINT", SRCPAINT, s | d},
        {"SRCINVERT", SRCINVERT, s ^ d},
        {"NOTSRCCOPY", NOTSRCCOPY, ~s & 0xFFFFFF},
        {"DSTINVERT", DSTINVERT, ~d & 0xFFFFFF},
        {"PATCOPY", PATCOPY, p},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, p & s},
        {"PATINVERT", PATINVERT, p ^ d},
        {"SRCERASE", SRCERASE, s & ~d & 0xFFFFFF},
    };
    for (const auto& c : cases) {
        MemoryDC src(1, 1, false);
        src.dc.SetPixel(0, 0, s);
        QImage image = WhiteImage(1, 1);
        CDC dc(&image);
        dc.SetPixel(0, 0, d);
        // The selected brush is the pattern operand, which PATCOPY, MERGECOPY and PATINVERT
        // combine here.
        CBrush brush(p);
        dc.SelectObject(&brush);
        ASSERT_TRUE(dc.BitBlt(0, 0, 1, 1, &src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(dc.GetPixel(0, 0), c.expected) << c.name;
    }
}

TEST(CdcBlit, MaskAndPaintComposeATransparentPicture) {
    // The sprite's green pixels are its key colour and must not show.
    const COLORREF key = RGB(0, 255, 0);
    MemoryDC sprite(4, 2, false);
    const char* rows[] = {"rgrg", "ggbb"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) sprite.dc.SetPixel(x, y, rows[y][x] == 'r' ? kRed : rows[y][x] == 'b' ? kBlue : key);

    // With the key as the sprite's background colour, key pixels become 1 bits and the others 0
    // bits: "rgrg" gives 0101 and "ggbb" gives 1100.
    MemoryDC mask(4, 2, true);
    sprite.dc.SetBkColor(key);
    mask.dc.BitBlt(0, 0, 4, 2, &sprite.dc, 0, 0, SRCCOPY);
    // Blacken the key pixels of the sprite through the mask.
    sprite.dc.SetBkColor(RGB(0, 0, 0));
    sprite.dc.SetTextColor(RGB(255, 255, 255));
    // Here 1 bits expand to black and 0 bits to white, so the AND clears the key pixels and keeps
    // the rest. The sprite rows become "r#r#" and "##bb".
    sprite.dc.BitBlt(0, 0, 4, 2, &mask.dc, 0, 0, SRCAND);

    QImage image = WhiteImage(5, 3);
    CDC target(&image);
    target.FillSolidRect(0, 0, 5, 3, RGB(0, 0, 0));
    target.SetBkColor(RGB(255, 255, 255));
    target.SetTextColor(RGB(0, 0, 0));
    // The target's colours are the other way round: 1 bits are white and keep the target, 0 bits
    // are black and cut a hole in the sprite's shape. This has to precede the SRCPAINT, which
    // would otherwise mix the sprite with what lies below.
    target.BitBlt(1, 1, 4, 2, &mask.dc, 0, 0, SRCAND);
    // The OR fills the holes. The sprite's key pixels are black by now and change nothing.
    target.BitBlt(1, 1, 4, 2, &sprite.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(PixelArt(image, 5, 3, kLegend),
              "#####\n"
              "#r#r#\n"
              "###bb\n");
}

TEST(CdcBlit, StretchScalesAndMirrors) {
    MemoryDC src(2, 1, false);
    src.dc.SetPixel(0, 0, kRed);
    src.dc.SetPixel(1, 0, kBlue);
    QImage image = WhiteImage(4, 4);
    CDC dc(&image);
    dc.StretchBlt(0, 0, 4, 2, &src.dc, 0, 0, 2, 1, SRCCOPY);
    // A negative width runs leftward from x = 3, so the first source pixel ends up at the right:
    // columns 3 and 2 are red, 1 and 0 blue.
    dc.StretchBlt(3, 2, -4, 1, &src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(PixelArt(image, 4, 4, kLegend),
              "rrbb\n"
              "rrbb\n"
              "bbrr\n"
              "....\n");
}

TEST(CdcBlit, OverlappingCopyWithinOneSurface) {
    QImage image = WhiteImage(5, 1);
    CDC dc(&image);
    dc.SetPixel(0, 0, kRed);
    dc.SetPixel(1, 0, kBlue);
    // Pixels 0..3 move to 1..4. Copying in place from left to right would read the red just
    // written and smear it along the row, so the source must be taken as it was before the blit.
    dc.BitBlt(1, 0, 4, 1, &dc, 0, 0, SRCCOPY);
    EXPECT_EQ(PixelArt(image, 5, 1, kLegend), "rrb..\n");
}

// Pixel rows of a DIB, bottom row first, each padded to 4 bytes.
std::vector<BYTE> PackDib(const std::vector<std::vector<int>>& rows, int bits, bool bottomUp) {
    const int width = int(rows[0].size());
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
    std::vector<BYTE> out(stride * rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // For a bottom-up bitmap the last picture row goes to offset 0; a top-down one keeps the
        // picture's order.
        BYTE* row = out.data() + stride * (bottomUp ? rows.size() - 1 - r : r);
        for (int x = 0; x < width; ++x) {
            const int v = rows[r][std::size_t(x)];
            switch (bits) {
            // The bits are ORed in, which relies on the vector starting out zeroed. The leftmost
            // pixel takes bit 7.
            case 1: row[x / 8] |= BYTE(v << (7 - x % 8)); break;
            case 4: row[x / 2] |= BYTE(v << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = BYTE(v); break;
            default: {
                const COLORREF c = v ? kRed : RGB(0, 0, 0);
                // 24-bit pixels are stored as blue, green, red, the reverse of the order in RGB().
                row[3 * x] = GetBValue(c);
                row[3 * x + 1] = GetGValue(c);
                row[3 * x + 2] = GetRValue(c);
            }
            }
        }
    }
    return out;
}

TEST(CdcBlit, DeviceIndependentBitmapsOfEveryDepth) {
    const std::vector<std::vector<int>> picture = {{0, 1, 0}, {1, 1, 0}};
    for (const int bits : {1, 4, 8, 24}) {
        for (const bool bottomUp : {true, false}) {
            BITMAPINFO info{};
            info.bmiHeader.biWidth = 3;
            // A negative height marks a top-down bitmap, matching the row order PackDib is asked
            // for.
            info.bmiHeader.biHeight = bottomUp ? 2 : -2;
            info.bmiHeader.biBitCount = WORD(bits);
            // RGBQUAD starts with blue, so the third value is red. Entry 0 stays zeroed and paints
            // black.
            info.bmiColors[1] = RGBQUAD{0, 0, 255, 0};  // red
            const std::vector<BYTE> data = PackDib(picture, bits, bottomUp);
            QImage image = WhiteImage(4, 3);
            CDC dc(&image);
            EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, data.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
            EXPECT_EQ(PixelArt(image, 4, 3, kLegend),
                      "#r#.\n"
                      "rr#.\n"
                      "....\n")
                << bits << " bits";
            // y counts from the bottom row of a bottom-up bitmap.
            image.fill(0xFFFFFFFF);
            // One line is taken at source y 0: the picture's lower row, 1 1 0, when bottom-up, and
            // its upper row, 0 1 0, when top-down.
            dc.SetDIBitsToDevice(0, 0, 3, 1, 0, 0, 0, 2, data.data(), &info, DIB_RGB_COLORS);
            EXPECT_EQ(PixelArt(image, 4, 1, kLegend), bottomUp ? "rr#.\n" : "#r#.\n") << bits << " bits";
        }
    }
}

TEST(CdcBlit, UnusableDibHeadersDrawNothing) {
    BYTE pixels[64] = {};
    QImage image = WhiteImage(2, 2);
    CDC dc(&image);
    // The unary plus turns each lambda into a plain function pointer, which gives the braced list
    // one element type. StretchDIBits is not told how large the buffer is, so a width of 1 << 20
    // has to be refused from the header alone: one row would exceed the 64 bytes of pixels.
    for (auto spoil : {+[](BITMAPINFOHEADER& h) { h.biBitCount = 3; }, +[](BITMAPINFOHEADER& h) { h.biCompression = 1; },
                       +[](BITMAPINFOHEADER& h) { h.biHeight = 0; }, +[](BITMAPINFOHEADER& h) { h.biWidth = -4; },
                       +[](BITMAPINFOHEADER& h) { h.biWidth = 1 << 20; }}) {
        BITMAPINFO info{};
        // The header is valid before spoil changes one field, so a failure points at that field.
        info.bmiHeader.biWidth = 2;
        info.bmiHeader.biHeight = 2;
        info.bmiHeader.biBitCount = 8;
        spoil(info.bmiHeader);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    }
    EXPECT_EQ(PixelArt(image, 2, 2), "..\n..\n");
}

TEST(CdcBlit, InfoHeaderReadsAndWritesLittleEndianFields) {
    BITMAPINFOHEADER h;
    h.biWidth = 640;
    h.biHeight = -480;
    h.biBitCount = 8;
    h.biSizeImage = 307200;
    h.biXPelsPerMeter = 3790;
    h.biClrUsed = 256;
    BYTE bytes[40];
    hmi::gdi::WriteBitmapInfoHeader(h, bytes);
    EXPECT_EQ(bytes[0], 40);
    // 640 is 0x0280, stored low byte first at offsets 4 and 5.
    EXPECT_EQ(bytes[4], 0x80);
    EXPECT_EQ(bytes[5], 0x02);
    BITMAPINFOHEADER back;
    ASSERT_TRUE(hmi::gdi::ReadBitmapInfoHeader(bytes, sizeof bytes, back));
    EXPECT_EQ(back.biHeight, -480);
    EXPECT_EQ(back.biSizeImage, 307200u);
    EXPECT_EQ(back.biXPelsPerMeter, 3790);
    EXPECT_EQ(back.biClrUsed, 256u);
    // One byte short of the 40-byte header.
    EXPECT_FALSE(hmi::gdi::ReadBitmapInfoHeader(bytes, 39, back));
    // The size stored in the header is checked too, not just the length of the buffer.
    bytes[0] = 12;
    EXPECT_FALSE(hmi::gdi::ReadBitmapInfoHeader(bytes, sizeof bytes, back));
}

}  // namespace
