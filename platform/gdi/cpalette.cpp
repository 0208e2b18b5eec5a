/*
 * Keeps a table of 1 to 256 colour entries, copied from the caller at creation; the range calls
 * clip to its length and never grow it.
 */
#include "platform/gdi/cpalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) {
    if (GetSafeHandle() || !logPalette || logPalette->palNumEntries == 0 || logPalette->palNumEntries > 256)
        return FALSE;
    m_entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    MarkCreated(true);
    return TRUE;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
    if (!entries || start >= m_entries.size()) return 0;
    // start is below the size here, so the subtraction cannot wrap: with 16 entries, start 10 and
    // count 20, n is 6.
    const UINT n = std::min<UINT>(count, UINT(m_entries.size()) - start);
    std::copy_n(m_entries.begin() + start, n, entries);
    return n;
}

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
    if (!entries || start >= m_entries.size()) return 0;
    const UINT n = std::min<UINT>(count, UINT(m_entries.size()) - start);
    std::copy_n(entries, n, m_entries.begin() + start);
    return n;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF color) const {
    UINT best = 0;
    long bestDistance = -1;
    for (UINT i = 0; i < m_entries.size(); ++i) {
        const long dr = long(m_entries[i].peRed) - GetRValue(color);
        const long dg = long(m_entries[i].peGreen) - GetGValue(color);
        const long db = long(m_entries[i].peBlue) - GetBValue(color);
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries, and the -1 lets
        // the first entry win at once. An empty palette gives 0.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
