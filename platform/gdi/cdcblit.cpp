// Block transfers between surfaces and from device-independent bitmaps.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/cdc.h"
#include "platform/gdi/coverage.h"
#include "platform/gdi/dibformat.h"
#include "platform/gdi/rop.h"

using hmi::gdi::DevRect;

namespace {

// The pixels a transfer covers from a to b: a negative extent mirrors the
// picture and still starts at a, so x = 9 with width -10 covers 0..9.
DevRect Span(hmi::gdi::DevPoint a, hmi::gdi::DevPoint b) {
    DevRect r{a.x, a.y, b.x, b.y};
    if (b.x < a.x) r = {b.x + 1, r.top, a.x + 1, r.bottom};
    if (b.y < a.y) r = {r.left, b.y + 1, r.right, a.y + 1};
    return r;
}
}  // namespace

// Copies srcRect of src onto dst (both device rectangles, possibly of
// different sizes: the nearest source pixel is taken). A monochrome source
// paints its 0 bits in this context's text colour and its 1 bits in its
// background colour; a colour source reaching a monochrome surface gives 1
// where the pixel equals the source context's background colour (a bitmap
// from outside, srcIsDib, is matched to the nearer of black and white).
BOOL CDC::Transfer(const DevRect& dst, const hmi::gdi::Surface& src, const DevRect& srcRect, bool mirrorX, bool mirrorY,
                   DWORD rop, COLORREF srcBk, bool srcIsDib) {
    QImage* image = Image();
    if (!image) return FALSE;
    const BYTE table = BYTE(rop >> 16);
    const DevRect area = dst.Intersected(ClipBox());
    if (area.Empty() || srcRect.Empty()) return TRUE;
    const QImage& srcImage = src.target ? *src.target : src.image;
    // A transfer within one surface reads from a copy, so overlapping
    // rectangles move as a whole.
    const QImage source = (&srcImage == image) ? srcImage.copy() : srcImage;

    const bool toMono = IsMonochrome();
    const DWORD text = InkPixel(m_state.textColor), back = InkPixel(m_state.bkColor);
    const DWORD srcBack = hmi::gdi::PixelFromColor(srcBk);
    auto convert = [&](DWORD s) -> DWORD {
        if (src.mono && !toMono) return s ? back : text;
        if (!src.mono && toMono) {
            if (srcIsDib) return hmi::gdi::MonoPixel(s);
            return s == srcBack ? hmi::gdi::kRgbMask : 0;
        }
        return s;
    };
    const QImage tile = hmi::gdi::RopUsesPattern(table) ? BrushTile(m_state.brush, m_state.brushPattern) : QImage();

    std::vector<int> columns(std::size_t(area.Width()));
    for (int x = area.left; x < area.right; ++x) {
        std::int64_t i = (std::int64_t(x - dst.left) * srcRect.Width()) / dst.Width();
        if (mirrorX) i = srcRect.Width() - 1 - i;
        columns[std::size_t(x - area.left)] = srcRect.left + int(i);
    }
    const bool plainCopy = table == 0xCC && src.mono == toMono;
    // An unscaled, unmirrored copy moves whole row pieces.
    const bool rowCopy = plainCopy && !mirrorX && dst.Width() == srcRect.Width();
    const int firstColumn = std::max(area.left, area.left + (0 - columns.front()));
    const int lastColumn = std::min(area.right, area.left + (source.width() - columns.front()));
    for (int y = area.top; y < area.bottom; ++y) {
        std::int64_t j = (std::int64_t(y - dst.top) * srcRect.Height()) / dst.Height();
        if (mirrorY) j = srcRect.Height() - 1 - j;
        const int sy = srcRect.top + int(j);
        if (sy < 0 || sy >= source.height()) continue;
        const auto* srcRow = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        if (rowCopy) {
            if (lastColumn > firstColumn)
                std::memcpy(row + firstColumn, srcRow + columns[std::size_t(firstColumn - area.left)],
                            std::size_t(lastColumn - firstColumn) * sizeof(QRgb));
            continue;
        }
        const QRgb* tileRow =
            tile.isNull() ? nullptr : reinterpret_cast<const QRgb*>(tile.constScanLine(hmi::gdi::WrapIndex(y - m_state.brushOrg.y, tile.height())));
        for (int x = area.left; x < area.right; ++x) {
            const int sx = columns[std::size_t(x - area.left)];
            if (sx < 0 || sx >= source.width()) continue;
            if (plainCopy) {
                row[x] = 0xFF000000 | srcRow[sx];
                continue;
            }
            const DWORD s = convert(srcRow[sx] & hmi::gdi::kRgbMask);
            const DWORD p = tileRow ? tileRow[hmi::gdi::WrapIndex(x - m_state.brushOrg.x, tile.width())] & hmi::gdi::kRgbMask : 0;
            row[x] = 0xFF000000 | hmi::gdi::Rop3(table, p, s, row[x]);
        }
    }
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    if (!hmi::gdi::RopUsesSource(BYTE(rop >> 16))) return PatBlt(x, y, width, height, rop);
    if (!src || !src->m_state.surface) return FALSE;
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop) {
    if (!hmi::gdi::RopUsesSource(BYTE(rop >> 16))) return PatBlt(x, y, width, height, rop);
    if (!src || !src->m_state.surface || !Image()) return FALSE;
    const hmi::gdi::DevPoint d0 = ToDevice(x, y), d1 = ToDevice(x + width, y + height);
    const hmi::gdi::DevPoint s0 = src->ToDevice(xSrc, ySrc), s1 = src->ToDevice(xSrc + srcWidth, ySrc + srcHeight);
    const bool mirrorX = (d1.x < d0.x) != (s1.x < s0.x);
    const bool mirrorY = (d1.y < d0.y) != (s1.y < s0.y);
    const DevRect dst = Span(d0, d1);
    const DevRect from = Span(s0, s1);
    return Transfer(dst, *src->m_state.surface, from, mirrorX, mirrorY, rop, src->m_state.bkColor, false);
}

int CDC::StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                       const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
    if (!info || !bits || !Image() || !hmi::gdi::IsDrawableDib(info->bmiHeader)) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int dibHeight = std::abs(h.biHeight);
    const int sw = std::abs(srcWidth), sh = std::abs(srcHeight);
    const int sx = srcWidth < 0 ? xSrc + srcWidth + 1 : xSrc;
    const int syFromOrigin = srcHeight < 0 ? ySrc + srcHeight + 1 : ySrc;
    // A bottom-up bitmap counts the source rectangle from its bottom row.
    const int top = h.biHeight > 0 ? dibHeight - syFromOrigin - sh : syFromOrigin;
    hmi::gdi::Surface picture;
    const int rowsFrom = std::clamp(top, 0, dibHeight);
    picture.image = hmi::gdi::DecodeDibRows(*info, static_cast<const BYTE*>(bits), rowsFrom, top + sh);
    if (picture.image.isNull()) return sh;
    const hmi::gdi::DevPoint d0 = ToDevice(x, y), d1 = ToDevice(x + width, y + height);
    const bool mirrorX = (d1.x < d0.x) != (srcWidth < 0);
    const bool mirrorY = (d1.y < d0.y) != (srcHeight < 0);
    const DevRect dst = Span(d0, d1);
    const DevRect from{sx, top - rowsFrom, sx + sw, top - rowsFrom + sh};
    Transfer(dst, picture, from, mirrorX, mirrorY, rop, 0, true);
    return sh;
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT scanCount,
                           const void* bits, const BITMAPINFO* info, UINT) {
    if (!info || !bits || scanCount == 0 || !hmi::gdi::IsDrawableDib(info->bmiHeader)) return 0;
    if (width > 32768 || height > 32768 || startScan > 32768 || scanCount > 32768) return 0;
    // The bits hold scanCount rows starting at row startScan of the whole
    // bitmap; the band is drawn as a bitmap of its own.
    BITMAPINFO band = *info;
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    band.bmiHeader.biHeight = bottomUp ? LONG(scanCount) : -LONG(scanCount);
    const int w = int(width), h = int(height);
    const int bandTop = bottomUp ? int(startScan + scanCount) - ySrc - h : ySrc - int(startScan);
    QImage* image = Image();
    if (!image) return 0;
    hmi::gdi::Surface picture;
    const int rowsFrom = std::clamp(bandTop, 0, int(scanCount));
    picture.image = hmi::gdi::DecodeDibRows(band, static_cast<const BYTE*>(bits), rowsFrom, bandTop + h);
    if (picture.image.isNull()) return int(scanCount);
    const hmi::gdi::DevPoint d0 = ToDevice(x, y), d1 = ToDevice(x + w, y + h);
    const DevRect dst{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x), std::max(d0.y, d1.y)};
    Transfer(dst, picture, {xSrc, bandTop - rowsFrom, xSrc + w, bandTop - rowsFrom + h}, false, false, SRCCOPY, 0, true);
    return int(scanCount);
}
