// A .bmp file as the editor imports it: read with palette conversion and a
// transparent colour, then written back, measured, examined and drawn; the
// written image must read again as the same bitmap.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/model/dib.h"
#include "editor/model/messagereport.h"
#include "platform/base/cmemfile.h"
#include "platform/gdi/cdc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (hmi::SetMessageReporter([](int, int, const CString&) {}), true);
    (void)quiet;
    std::vector<BYTE> bytes(data, data + size);
    CMemFile in;
    in.Attach(bytes.data(), UINT(bytes.size()));
    CDIB dib;
    if (size > 0) {
        dib.m_transparentRed = data[0];
        dib.m_transparentGreen = data[size / 2];
        dib.m_transparentBlue = data[size - 1];
    }
    if (!dib.ReadFromFile(&in, TRUE, TRUE)) {
        if (!dib.IsEmpty()) std::abort();
        return 0;
    }
    const CSize dims = dib.GetDimensions();
    BYTE r, g, b;
    dib.GetPixelRGB(0, 0, r, g, b);
    dib.GetPixelRGB(dims.cx - 1, dims.cy - 1, r, g, b);
    dib.GetCompressedSize();

    CMemFile out;
    dib.WriteToFile(&out, TRUE);
    out.SeekToBegin();
    CDIB again;
    if (!again.ReadBMP(&out) || again.GetDimensions() != dims || again.m_imageSize != dib.m_imageSize ||
        again.m_colorCount != dib.m_colorCount)
        std::abort();

    if (std::int64_t(dims.cx) * dims.cy <= (1 << 18)) {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(0xFF00FF00);
        CDC dc(&image);
        dib.MapToModelPalette();
        dib.Draw(&dc, 1, 1, 10, 6);
        dib.RestoreColors();
    }
    return 0;
}
