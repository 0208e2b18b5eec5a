/*
 * Converts bitmap headers between bytes and fields, and turns stored pixel rows into a 32-bit
 * image. IsDrawableDib is the gate for the rest: DibRowBytes gives 0 for a header it refuses,
 * which makes DibImageBytes 0 too, and DecodeDibRows returns a null image. Decoding takes its
 * stride from DibRowBytes and its palette size from DibColorCount, so these must agree on the
 * header.
 */
#include "platform/gdi/dibformat.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/bytes.h"

namespace hmi::gdi {

bool ReadBitmapInfoHeader(const BYTE* data, std::size_t size, BITMAPINFOHEADER& header) {
    if (!data || size < kBitmapInfoHeaderSize) return false;
    header.biSize = GetLE32(data);
    // On this failure biSize has already been overwritten, while the other fields keep their
    // earlier values.
    if (header.biSize < kBitmapInfoHeaderSize) return false;
    header.biWidth = LONG(GetLE32(data + 4));
    header.biHeight = LONG(GetLE32(data + 8));
    header.biPlanes = GetLE16(data + 12);
    header.biBitCount = GetLE16(data + 14);
    header.biCompression = GetLE32(data + 16);
    header.biSizeImage = GetLE32(data + 20);
    header.biXPelsPerMeter = LONG(GetLE32(data + 24));
    header.biYPelsPerMeter = LONG(GetLE32(data + 28));
    header.biClrUsed = GetLE32(data + 32);
    header.biClrImportant = GetLE32(data + 36);
    return true;
}

void WriteBitmapInfoHeader(const BITMAPINFOHEADER& header, BYTE* out) {
    PutLE32(out, header.biSize);
    PutLE32(out + 4, DWORD(header.biWidth));
    PutLE32(out + 8, DWORD(header.biHeight));
    PutLE16(out + 12, header.biPlanes);
    PutLE16(out + 14, header.biBitCount);
    PutLE32(out + 16, header.biCompression);
    PutLE32(out + 20, header.biSizeImage);
    PutLE32(out + 24, DWORD(header.biXPelsPerMeter));
    PutLE32(out + 28, DWORD(header.biYPelsPerMeter));
    PutLE32(out + 32, header.biClrUsed);
    PutLE32(out + 36, header.biClrImportant);
}

bool IsDrawableDib(const BITMAPINFOHEADER& h) {
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    // Keeps row and image sizes far inside 32 bits.
    constexpr std::int64_t kMaxSide = 32768;
    return h.biWidth <= kMaxSide && std::llabs(h.biHeight) <= kMaxSide;
}

std::size_t DibRowBytes(const BITMAPINFOHEADER& h) {
    if (!IsDrawableDib(h)) return 0;
    // Rounds the row's bits up to whole 32-bit units. Five pixels of 24 bits are 120 bits, (120 +
    // 31) / 32 is 4 units, so the row takes 16 bytes, one of them padding.
    return ((std::size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
}

std::size_t DibImageBytes(const BITMAPINFOHEADER& h) {
    return DibRowBytes(h) * std::size_t(std::llabs(h.biHeight));
}

int DibColorCount(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    const int full = 1 << h.biBitCount;
    // With 4 bits, full is 16: a biClrUsed of 10 gives 10 entries, while 0, 16 or 300 gives 16.
    return h.biClrUsed > 0 && h.biClrUsed < DWORD(full) ? int(h.biClrUsed) : full;
}

// The caller must make sure that bits points to the first stored row of the whole bitmap, even
// when only some rows are wanted, and that the rows read are present, since no length is passed
// in.
QImage DecodeDibRows(const BITMAPINFO& info, const BYTE* bits, int top, int bottom) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    if (!bits || !IsDrawableDib(h)) return {};
    const int width = h.biWidth, height = int(std::llabs(h.biHeight));
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, top, height);
    if (bottom == top) return {};
    const std::size_t stride = DibRowBytes(h);
    const int colors = DibColorCount(h);
    QRgb table[256];
    // Fills all 256 slots so that any index a pixel byte can hold finds a colour; those past the
    // colour table become black.
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& q = info.bmiColors[i < colors ? i : 0];
        table[i] = i < colors ? qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue) : qRgb(0, 0, 0);
    }
    QImage out(width, bottom - top, QImage::Format_RGB32);
    for (int y = top; y < bottom; ++y) {
        // Bottom-up bitmaps store the lowest row first: with a height of 10, visual row 0 is
        // stored row 9.
        const int stored = h.biHeight > 0 ? height - 1 - y : y;
        const BYTE* src = bits + std::size_t(stored) * stride;
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y - top));
        for (int x = 0; x < width; ++x) {
            switch (h.biBitCount) {
            // The leftmost pixel is the highest bit, so x = 10 reads byte 1 shifted right by 5.
            case 1: dst[x] = table[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: dst[x] = table[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8: dst[x] = table[src[x]]; break;
            case 16: {
                const WORD v = GetLE16(src + 2 * x);  // 5-5-5
                // Stretches 0..31 to 0..255 with integer division, so 31 gives 255 and 16 gives
                // 131.
                dst[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 24: dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
            default: dst[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]); break;
            }
        }
    }
    return out;
}

}  // namespace hmi::gdi
