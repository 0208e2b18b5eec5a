/*
 * Holds a bitmap's pixels in a shared Surface whose image is 32 bits per pixel even for monochrome
 * bitmaps, which differ only by a flag. The create functions go through Make, which checks the
 * size and allocates a black image, and then fill in the pixels. GetBitmapBits and SetBitmapBits
 * translate between that image and the packed row layouts, with RowBytes giving the row length for
 * both. Since a device context takes the same Surface when the bitmap is selected, changes made on
 * either side show on the other.
 */
#include "platform/gdi/cbitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/cdc.h"
#include "platform/gdi/picture.h"

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {
// Keeps a bitmap's pixel count far inside what an image can address.
constexpr int kMaxSide = 32768;
}  // namespace

BOOL CBitmap::Make(int width, int height, bool mono) {
    // An object that already holds a bitmap is refused, not replaced. Failures return before
    // m_surface is assigned, so the object stays as it was.
    if (GetSafeHandle() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return FALSE;
    auto surface = std::make_shared<hmi::gdi::Surface>();
    surface->image = QImage(width, height, QImage::Format_RGB32);
    if (surface->image.isNull()) return FALSE;
    surface->image.fill(0xFF000000);
    surface->mono = mono;
    m_surface = std::move(surface);
    MarkCreated(true);
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
    if (!Make(width, height, bitsPerPixel == 1)) return FALSE;
    if (!bits) return TRUE;
    if (bitsPerPixel == 1 || bitsPerPixel == 32) {
        SetBitmapBits(DWORD(RowBytes()) * DWORD(height), bits);
    } else if (bitsPerPixel == 24) {
        const auto* src = static_cast<const BYTE*>(bits);
        // Rows of 24-bit input are padded to an even number of bytes: 5 pixels take 15 bytes, so
        // the stride is 16.
        const std::size_t stride = ((std::size_t(width) * 3 + 1) / 2) * 2;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(m_surface->image.scanLine(y));
            const BYTE* s = src + std::size_t(y) * stride;
            for (int x = 0; x < width; ++x) row[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
        }
    }
    return TRUE;
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return FALSE;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Make(width, height, dc && dc->IsMonochrome());
}

BOOL CBitmap::CreateFromImage(const QImage& image) {
    // Make applies the size limits and sets up the surface; its black image is then replaced by
    // the converted picture.
    if (image.isNull() || !Make(image.width(), image.height(), false)) return FALSE;
    m_surface->image = image.convertToFormat(QImage::Format_RGB32);
    return TRUE;
}

// When the lookup yields a null image, CreateFromImage returns FALSE and nothing is created.
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return CreateFromImage(hmi::gdi::FindPicture(nIDResource)); }

LONG CBitmap::RowBytes() const {
    if (!m_surface) return 0;
    const int w = m_surface->image.width();
    // Monochrome rows round up to whole 16-bit words: 20 pixels give (20 + 15) / 16 * 2 = 4 bytes.
    // Colour rows need no padding at 4 bytes per pixel.
    return m_surface->mono ? LONG((w + 15) / 16 * 2) : LONG(w * 4);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
    if (!m_surface || !bitmap) return 0;
    bitmap->bmType = 0;
    bitmap->bmWidth = m_surface->image.width();
    bitmap->bmHeight = m_surface->image.height();
    bitmap->bmWidthBytes = RowBytes();
    bitmap->bmPlanes = 1;
    bitmap->bmBitsPixel = m_surface->mono ? 1 : 32;
    // No pointer to the pixels is handed out; callers copy them with GetBitmapBits.
    bitmap->bmBits = nullptr;
    return int(sizeof(BITMAP));
}

DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const {
    if (!m_surface || !bits) return 0;
    const QImage& image = m_surface->image;
    auto* out = static_cast<BYTE*>(bits);
    const DWORD stride = DWORD(RowBytes());
    DWORD done = 0;
    // Only whole rows are copied. With a stride of 12 and a count of 30, two rows go out and 24 is
    // returned.
    for (int y = 0; y < image.height() && done + stride <= count; ++y, done += stride) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        BYTE* dst = out + done;
        if (m_surface->mono) {
            // The loop below only sets bits, so the row, padding included, must start at zero.
            std::memset(dst, 0, stride);
            // The leftmost pixel is the highest bit: x = 10 lands in byte 1 under mask 0x80 >> 2 =
            // 0x20. Any colour but black counts as a set bit.
            for (int x = 0; x < image.width(); ++x)
                if (row[x] & 0x00FFFFFF) dst[x >> 3] |= BYTE(0x80 >> (x & 7));
        } else {
            for (int x = 0; x < image.width(); ++x) {
                dst[4 * x] = BYTE(qBlue(row[x]));
                dst[4 * x + 1] = BYTE(qGreen(row[x]));
                dst[4 * x + 2] = BYTE(qRed(row[x]));
                dst[4 * x + 3] = 0;
            }
        }
    }
    return done;
}

// Overwrites the pixels in place, whole rows only; rows beyond count keep their content.
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    if (!m_surface || !bits) return 0;
    QImage& image = m_surface->Image();
    const auto* in = static_cast<const BYTE*>(bits);
    const DWORD stride = DWORD(RowBytes());
    DWORD done = 0;
    for (int y = 0; y < image.height() && done + stride <= count; ++y, done += stride) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const BYTE* src = in + done;
        for (int x = 0; x < image.width(); ++x) {
            if (m_surface->mono)
                row[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFF : 0xFF000000;
            else
                row[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
        }
    }
    return done;
}

// The returned QImage shares its data until one side is written to, so later drawing does not
// alter the caller's copy.
QImage CBitmap::GetImage() const { return m_surface ? m_surface->image : QImage(); }
