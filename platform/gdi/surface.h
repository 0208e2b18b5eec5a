// The pixels a device context draws into: a QImage in Format_RGB32 (its own
// or a caller's) and whether it stands for a monochrome bitmap, whose pixels
// are then only black (0 bits) and white (1 bits).
#pragma once

#include <QImage>
#include <memory>

#include "platform/base/types.h"

namespace hmi::gdi {

struct Surface {
    QImage image;
    // A caller's image drawn into in place of `image`; the caller keeps it
    // alive while a context uses it.
    QImage* target = nullptr;
    bool mono = false;

    QImage& Image() { return target ? *target : image; }
};
using SurfacePtr = std::shared_ptr<Surface>;

// COLORREF (0x00BBGGRR) to and from the 0xRRGGBB of a pixel.
inline DWORD PixelFromColor(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ColorFromPixel(DWORD p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }

// The nearer of black and white, as a colour reaches a monochrome bitmap.
inline DWORD MonoPixel(DWORD p) {
    const int sum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    return sum >= 384 ? 0x00FFFFFF : 0;
}

}  // namespace hmi::gdi
