// A bitmap as files carry it: the 40-byte info header, the colour table and
// the pixel rows, drawn stretched and mirrored onto a small surface.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/cdc.h"
#include "platform/gdi/dibformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BITMAPINFO info{};
    if (!hmi::gdi::ReadBitmapInfoHeader(data, size, info.bmiHeader)) return 0;
    if (!hmi::gdi::IsDrawableDib(info.bmiHeader)) return 0;
    // The colour table follows the header, whatever size the header gives.
    std::size_t offset = info.bmiHeader.biSize;
    if (offset > size) return 0;
    const int colors = hmi::gdi::DibColorCount(info.bmiHeader);
    if (size - offset < std::size_t(colors) * 4) return 0;
    for (int i = 0; i < colors; ++i, offset += 4) info.bmiColors[i] = hmi::gdi::ReadRgbQuad(data + offset);
    if (size - offset < hmi::gdi::DibImageBytes(info.bmiHeader)) return 0;
    const int width = info.bmiHeader.biWidth, height = std::abs(info.bmiHeader.biHeight);
    if (std::int64_t(width) * height > (1 << 20)) return 0;

    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    CDC dc(&image);
    dc.StretchDIBits(0, 0, 24, 16, 0, 0, width, height, data + offset, &info, DIB_RGB_COLORS, SRCCOPY);
    dc.StretchDIBits(20, 12, -30, -20, 1, 1, width, height, data + offset, &info, DIB_RGB_COLORS, SRCAND);
    dc.SetDIBitsToDevice(2, 2, DWORD(width), DWORD(height), 0, 0, 0, DWORD(height), data + offset, &info, DIB_RGB_COLORS);
    return 0;
}
