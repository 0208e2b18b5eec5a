// The panel models' palettes: every colour a project or an object file stores
// is an index into one of these 256-entry tables; the editor's painting, the
// emulator's panel bitmaps and the kernel runner turn it into a screen colour.
#pragma once

#include <array>

#include "platform/base/types.h"

// Screen colour (0x00BBGGRR) of each colour index for the current model.
using ColorPalette = std::array<COLORREF, 256>;

namespace hmi::palette {

// The colour models' table: one 12-bit value 0xRGB per colour index. Indexes
// 0..135 are 17 ramps of 8 entries rising in brightness; 128..135 run from
// black to white.
extern const std::array<WORD, 256> kColorCodes;

// The grey models' table: grey level 0..3 of each colour index.
extern const std::array<BYTE, 256> kGreyLevels;

// Component value of each grey level on screen.
inline constexpr std::array<BYTE, 4> kGreyLevelValues = {8, 88, 152, 248};

// The grey-scale panel models (codes 2 and 4) show everything in four greys.
constexpr bool IsGreyModel(WORD modelCode) { return modelCode == 2 || modelCode == 4; }

// Screen colour of a 12-bit colour code as the editor shows it (a full
// component is 240: each 4-bit component is multiplied by 16).
constexpr COLORREF CodeToEditorColor(WORD code) {
    return RGB(BYTE(((code >> 8) & 0xF) * 16), BYTE(((code >> 4) & 0xF) * 16), BYTE((code & 0xF) * 16));
}

// Screen colour of a 12-bit colour code as the emulated panel shows it (each
// 4-bit component n becomes n * 16 + 8, the middle of its step).
constexpr COLORREF CodeToPanelColor(WORD code) {
    return RGB(BYTE(((code >> 8) & 0xF) * 16 + 8), BYTE(((code >> 4) & 0xF) * 16 + 8), BYTE((code & 0xF) * 16 + 8));
}

ColorPalette MakeColorPalette();
ColorPalette MakeGreyPalette();

}  // namespace hmi::palette
