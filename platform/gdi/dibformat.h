// Device-independent bitmaps: the 40-byte info header and colour table read
// and written field by field (little-endian), and decoding of pixel rows.
#pragma once

#include <QImage>
#include <cstddef>

#include "platform/base/types.h"
#include "platform/gdi/gdidefs.h"

namespace hmi::gdi {

constexpr std::size_t kBitmapInfoHeaderSize = 40;

// False when fewer than 40 bytes are given or the header's size field is
// below 40 (larger headers keep their first 40 bytes).
bool ReadBitmapInfoHeader(const BYTE* data, std::size_t size, BITMAPINFOHEADER& header);
void WriteBitmapInfoHeader(const BITMAPINFOHEADER& header, BYTE* out);
inline RGBQUAD ReadRgbQuad(const BYTE* p) { return RGBQUAD{p[0], p[1], p[2], p[3]}; }
inline void WriteRgbQuad(const RGBQUAD& q, BYTE* out) {
    out[0] = q.rgbBlue;
    out[1] = q.rgbGreen;
    out[2] = q.rgbRed;
    out[3] = q.rgbReserved;
}

// Bytes per pixel row, padded to 4; 0 for an unusable header.
std::size_t DibRowBytes(const BITMAPINFOHEADER& header);
// Bytes of pixel rows the header asks for (rows x padded row bytes); 0 for
// an unusable header. Readers check what they hold against it.
std::size_t DibImageBytes(const BITMAPINFOHEADER& header);
// Entries of the colour table: biClrUsed when set (at most 2^bits), else
// 2^bits for 1, 4 and 8 bits, none for deeper bitmaps.
int DibColorCount(const BITMAPINFOHEADER& header);
// Whether the header describes an uncompressed bitmap of 1, 4, 8, 16, 24 or
// 32 bits with a sane size that the decoder can draw.
bool IsDrawableDib(const BITMAPINFOHEADER& header);

// Rows [top, bottom) of the picture, counted from its visual top, as a
// Format_RGB32 image; a null image for an undrawable header.
QImage DecodeDibRows(const BITMAPINFO& info, const BYTE* bits, int top, int bottom);

}  // namespace hmi::gdi
