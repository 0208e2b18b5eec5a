// Mapping an imported bitmap's colours onto the panel palette.
#include <cstdlib>

#include "formats/panelpalette.h"
#include "editor/model/dib.h"

namespace {

// The palette index nearest to (r, g, b), never the transparent index; each
// component's difference weighs more the brighter the component is.
BYTE NearestIndex(const ColorPalette& palette, int r, int g, int b) {
    int best = 0;
    int bestDistance = -1;
    for (int k = 0; k < 256; ++k) {
        if (k == CDIB::kTransparentIndex) continue;
        const COLORREF c = palette[k];
        const int d = (r + 2000) * std::abs(int(GetRValue(c)) - r) / 200 +
                      (g + 2000) * std::abs(int(GetGValue(c)) - g) / 200 +
                      (b + 2000) * std::abs(int(GetBValue(c)) - b) / 200;
        if (bestDistance < 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return BYTE(best);
}

RGBQUAD ToQuad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// Exchanges pixel values a and b throughout the rows, at the given depth.
void SwapPixelValues(BYTE* bits, DWORD size, WORD depth, BYTE a, BYTE b) {
    if (a == b) return;
    const int perByte = 8 / depth;
    const BYTE mask = BYTE((1 << depth) - 1);
    for (DWORD i = 0; i < size; ++i) {
        BYTE byte = bits[i];
        for (int p = 0; p < perByte; ++p) {
            const int shift = p * depth;
            const BYTE v = BYTE((byte >> shift) & mask);
            const BYTE w = v == a ? b : v == b ? a : v;
            byte = BYTE((byte & ~(mask << shift)) | (w << shift));
        }
        bits[i] = byte;
    }
}

}  // namespace

void CDIB::ConvertToPalette(BOOL transparent) {
    if (!m_header || m_header->biBitCount > 8 || m_colorCount == 0) return;
    // Matching always uses the colour palette, also for grey-scale models.
    const ColorPalette palette = hmi::palette::MakeColorPalette();
    const WORD depth = m_header->biBitCount;
    const BYTE last = BYTE(m_colorCount - 1);

    // Every pixel value gets an index; values past the table see its zeroed
    // entries, so stray pixels become black instead of an arbitrary colour.
    std::array<BYTE, 256> mapped{};
    int transparentEntry = -1;
    for (DWORD j = 0; j < 256; ++j) {
        const RGBQUAD& c = m_info.bmiColors[j];
        if (transparent && transparentEntry < 0 && j < m_colorCount && c.rgbRed == m_transparentRed &&
            c.rgbGreen == m_transparentGreen && c.rgbBlue == m_transparentBlue) {
            transparentEntry = int(j);
            mapped[j] = kTransparentIndex;
            continue;
        }
        mapped[j] = NearestIndex(palette, c.rgbRed, c.rgbGreen, c.rgbBlue);
    }

    if (m_colorCount > 16) {
        // The pixels become panel indexes and the table the panel palette.
        for (DWORD i = 0; i < m_imageSize; ++i) m_bits[i] = mapped[m_bits[i]];
        for (int k = 0; k < 256; ++k) m_info.bmiColors[k] = ToQuad(palette[k]);
        if (transparentEntry >= 0) m_info.bmiColors[kTransparentIndex] = RGBQUAD{200, 200, 200, 0};
        m_colorCount = 256;
        m_header->biClrUsed = 0;
        return;
    }

    // Small tables keep their pixels; the transparent entry trades places
    // with the last one, which becomes the key colour.
    if (transparentEntry >= 0) SwapPixelValues(m_bits, m_imageSize, depth, BYTE(transparentEntry), last);
    std::array<RGBQUAD, 256> table{};
    for (DWORD j = 0; j < m_colorCount; ++j) table[j] = ToQuad(palette[mapped[j]]);
    if (transparentEntry >= 0) {
        if (transparentEntry != last) table[transparentEntry] = ToQuad(palette[mapped[last]]);
        table[last] = RGBQUAD{200, 200, 200, 0};
    }
    for (DWORD j = 0; j < m_colorCount; ++j) m_info.bmiColors[j] = table[j];
}
