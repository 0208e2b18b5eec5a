// One palette bitmap as the image of a BMP file: the info header with its
// colour table and the pixel rows (bottom-up, each row padded to 4 bytes).
// Bitmap libraries keep one per state of a group and store it in their files
// as a whole BMP image; the editor imports bitmaps from .bmp files, mapping
// their colours onto the panel palette, and draws them with RGB(200,200,200)
// as the transparent key. Colour index 130 of a converted bitmap is that key.
#pragma once

#include <array>
#include <vector>

#include "platform/base/cfile.h"
#include "platform/base/cobject.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/gdi/cpalette.h"
#include "platform/gdi/gdidefs.h"

class CDC;

class CDIB : public CObject {
    DECLARE_SERIAL(CDIB)

public:
    // Colour index and screen colour that mean "transparent".
    static constexpr BYTE kTransparentIndex = 130;
    static constexpr COLORREF kTransparentColor = RGB(200, 200, 200);
    // Limits of what a BMP file may ask for; the panel is 640 x 480, larger
    // pictures are refused later by the compiler, absurd ones here.
    static constexpr LONG kMaxSide = 16384;
    static constexpr DWORD kMaxImageBytes = 64u << 20;
    // Message code of a file that is no usable bitmap.
    static constexpr int kInvalidBitmap = -20;

    CDIB();
    ~CDIB() override;

    // Store: the image goes straight to the archive's file (flushed first);
    // load: the image is read from there and colour index 130 made the key.
    // A stored image that cannot be read throws the archive's error.
    void Serialize(CArchive& ar) override;

    // Reads a BMP image at the file's position; a file that is no usable
    // bitmap shows message -20 and leaves the bitmap empty.
    BOOL ReadBMP(CFile* file);
    BOOL ReadFromFile(CFile* file, BOOL convert, BOOL transparent);
    // keep: carry the Compressed flag in the file header's first reserved word.
    // FALSE (nothing written) for an empty bitmap.
    BOOL WriteToFile(CFile* file, BOOL keep);

    BOOL IsEmpty() const { return m_header == nullptr; }
    CSize GetDimensions() const;
    WORD GetBitsPerPixel() const { return m_header ? m_header->biBitCount : 0; }
    const BITMAPINFO* GetBitmapInfo() const { return m_header ? &m_info : nullptr; }
    // Bytes between the starts of two pixel rows.
    DWORD GetRowStride() const;
    DWORD GetCompressedSize() const;

    BOOL Draw(CDC* dc, int x, int y, int cx, int cy);
    UINT RealizePalette(CDC* dc, BOOL forceBackground);
    BOOL GetPixelRGB(int x, int y, BYTE& red, BYTE& green, BYTE& blue) const;

    // Maps every colour onto the panel palette, with the transparent colour
    // (m_transparentRed/Green/Blue) made the key when `transparent` is set.
    void ConvertToPalette(BOOL transparent);
    // Around the drawing of library bitmaps: the colour table shows the current
    // model's palette, then gets its own colours back.
    void MapToModelPalette();
    void RestoreColors();

    // Frees the image and the palette.
    void Clear();

    CPalette m_palette;
    DWORD m_imageSize = 0;
    std::array<RGBQUAD, 256> m_savedColors{};
    BITMAPINFOHEADER* m_header = nullptr;  // null while empty
    RGBQUAD* m_colorTable = nullptr;       // m_colorCount entries
    BYTE* m_bits = nullptr;                // m_imageSize bytes
    DWORD m_colorCount = 0;
    DWORD m_compressed = 0;
    DWORD m_transparentRed = 0;
    DWORD m_transparentGreen = 0;
    DWORD m_transparentBlue = 0;

private:
    // The checked read behind ReadBMP: false, and the bitmap empty, for
    // anything that is not a complete, sane bitmap.
    bool ReadImage(CFile* file);
    void BuildPalette();
    void MakeIndex130Transparent();

    BITMAPINFO m_info{};
    std::vector<BYTE> m_pixels;
};
