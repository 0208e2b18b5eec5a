// A logical palette. Surfaces are true-colour, so a palette only names
// colours: palette bitmaps carry their own colour tables, and realising a
// palette changes no pixel.
#pragma once

#include <vector>

#include "platform/gdi/cgdiobject.h"
#include "platform/gdi/gdidefs.h"

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)

public:
    CPalette() = default;

    BOOL CreatePalette(const LOGPALETTE* logPalette);
    int GetEntryCount() const { return int(m_entries.size()); }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
    // The index of the entry nearest to the colour (squared distance).
    UINT GetNearestPaletteIndex(COLORREF color) const;

protected:
    void Clear() override { m_entries.clear(); }

private:
    std::vector<PALETTEENTRY> m_entries;
};
