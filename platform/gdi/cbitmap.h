// A device-dependent bitmap: monochrome (1 bit) or colour (32 bits). The
// pixels are shared with the device contexts it is selected into.
#pragma once

#include <QImage>

#include "platform/gdi/cgdiobject.h"
#include "platform/gdi/gdidefs.h"
#include "platform/gdi/surface.h"

class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)

public:
    CBitmap() = default;

    // bitsPerPixel 1 makes a monochrome bitmap; any other depth a colour one.
    // bits (optional) holds rows top to bottom: 1 bit per pixel with rows
    // padded to 16 bits (set bits white), 24 bits as blue, green, red, or 32
    // bits as blue, green, red, unused; other depths start black.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bitmap);
    // Monochrome when the context draws into a monochrome bitmap, else colour.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A colour bitmap holding a copy of the picture.
    BOOL CreateFromImage(const QImage& image);
    // The program's picture resource of that id (see picture.h).
    BOOL LoadBitmap(UINT nIDResource);

    int GetBitmap(BITMAP* bitmap) const;
    // Rows top to bottom in the layout of CreateBitmap (monochrome: 16-bit
    // padded rows; colour: 32 bits per pixel). Returns the bytes copied.
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);

    // The pixels (Format_RGB32); a null image when nothing was created.
    QImage GetImage() const;
    bool IsMono() const { return m_surface && m_surface->mono; }
    const hmi::gdi::SurfacePtr& Surface() const { return m_surface; }

protected:
    void Clear() override { m_surface.reset(); }

private:
    BOOL Make(int width, int height, bool mono);
    LONG RowBytes() const;

    hmi::gdi::SurfacePtr m_surface;
};
