// One state of a library bitmap as the resource part stores it: width,
// height and depth, a palette of ColorPalette indexes for 1- and 4-bit
// images, and the rows top first, either as they are or run-length packed.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/types.h"

class CEditorContext;

namespace hmi::compiler {

struct RgbEntry {
    BYTE r, g, b;
};

// What the compiler reads of an image: its size, depth, colour table and
// rows. `row(y)` gives row y counted from the top, at least as many bytes as
// a stored row holds.
struct StateImageSource {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bits = 0;
    std::vector<RgbEntry> colours;
    std::function<const BYTE*(DWORD y)> row;
};

// Whether the image can be stored: depth 1, 4 or 8 and at most 640 x 480 pixels.
bool IsStorableImage(const StateImageSource& image);

// The ColorPalette index nearest to a colour, by the panel's weighted distance.
BYTE NearestPaletteIndex(const CEditorContext& context, RgbEntry colour);

// The state image's bytes (the image must be storable).
std::vector<BYTE> BuildStateImage(const CEditorContext& context, const StateImageSource& image, bool packed);

// Rows of `rowBytes` bytes packed as runs: u32 total, then per row u16 length
// (its own two bytes counted) and pairs (run length, byte).
std::vector<BYTE> PackRows(const std::vector<BYTE>& rows, DWORD rowBytes);

}  // namespace hmi::compiler
