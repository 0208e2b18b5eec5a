/*
 * Turns an image into its stored bytes: size and depth, palette, then rows, which PackRows can
 * shorten into runs. Colours are matched to the panel's palette through NearestPaletteIndex. At 1
 * and 4 bits the matches go into the stored palette and the pixels stay as they are, while at 8
 * bits the pixel bytes themselves are translated. IsStorableImage has to accept the image first,
 * since BuildStateImage doesn't check it again.
 */
#include "editor/compiler/stateimage.h"

#include <cstdlib>

#include "editor/model/editorcontext.h"
#include "formats/objectfile.h"
#include "platform/base/byteappend.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;

namespace hmi::compiler {
namespace {

// The image colour that the panel keeps as its own grey (index 130).
constexpr RgbEntry kPanelGrey{200, 200, 200};
constexpr BYTE kPanelGreyIndex = 130;

// The weight grows with the image's colour, so the arguments can't be swapped. Palette 100 against
// colour 200 gives 100 * 2200 / 200 = 1100.
int Distance(int palette, int colour) { return std::abs(palette - colour) * (colour + 2000) / 200; }

}  // namespace

bool IsStorableImage(const StateImageSource& image) {
    // Width and height are bounded separately because each is stored in 16 bits: a single row of
    // 100000 pixels is within the pixel limit but is still refused.
    return of::IsBitmapDepth(image.bits) && image.width <= 0xFFFF && image.height <= 0xFFFF &&
           ULONGLONG(image.width) * image.height <= of::kMaxBitmapPixels && image.row;
}

BYTE NearestPaletteIndex(const CEditorContext& context, RgbEntry colour) {
    int best = 0, bestDistance = 0;
    for (int i = 0; i < 256; ++i) {
        const COLORREF c = context.PaletteColor(WORD(i));
        const int d = Distance(GetRValue(c), colour.r) + Distance(GetBValue(c), colour.b) +
                      Distance(GetGValue(c), colour.g);
        // Entry 0 seeds the search, and the strict comparison lets the lowest index win a tie.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return BYTE(best);
}

std::vector<BYTE> BuildStateImage(const CEditorContext& context, const StateImageSource& image, bool packed) {
    const DWORD rowBytes = of::BitmapRowBytes(image.width, image.bits);
    const size_t tableSize = image.colours.size();
    // An 8-bit image with a full table of 256 colours is not mapped; its pixel bytes are stored
    // unchanged.
    const bool mapped = tableSize <= 16 || (image.bits == 8 && tableSize != 256);
    std::vector<BYTE> mapping;
    if (mapped) {
        for (const RgbEntry& colour : image.colours) mapping.push_back(NearestPaletteIndex(context, colour));
        const RgbEntry& last = image.colours.empty() ? RgbEntry{} : image.colours.back();
        // Only the last table entry can become the panel's grey; the same colour elsewhere in the
        // table gets its nearest match.
        if (!mapping.empty() && last.r == kPanelGrey.r && last.g == kPanelGrey.g && last.b == kPanelGrey.b)
            mapping.back() = kPanelGreyIndex;
    }

    std::vector<BYTE> out;
    AppendLE16(out, WORD(image.width));
    AppendLE16(out, WORD(image.height));
    AppendLE16(out, WORD(image.bits));
    // The palette has exactly the entries its depth calls for, whatever the
    // table held, so that a reader steps over it by the depth alone.
    for (DWORD i = 0; i < of::BitmapPaletteSize(image.bits); ++i) out.push_back(i < mapping.size() ? mapping[i] : 0);

    std::vector<BYTE> rows;
    rows.reserve(size_t(rowBytes) * image.height);
    for (DWORD y = 0; y < image.height; ++y) {
        const BYTE* row = image.row(y);
        for (DWORD x = 0; x < rowBytes; ++x) {
            BYTE b = row[x];
            // Bytes beyond the table, and the grey index itself, pass through. With a mapping of
            // {7, 0, 9}, byte 2 becomes 9 and byte 5 stays 5.
            if (image.bits == 8 && mapped && b < mapping.size() && b != kPanelGreyIndex) b = mapping[b];
            rows.push_back(b);
        }
    }
    if (packed) {
        const std::vector<BYTE> runs = PackRows(rows, rowBytes);
        out.insert(out.end(), runs.begin(), runs.end());
    } else {
        out.insert(out.end(), rows.begin(), rows.end());
    }
    return out;
}

std::vector<BYTE> PackRows(const std::vector<BYTE>& rows, DWORD rowBytes) {
    std::vector<BYTE> out(of::kPackedLengthSize, 0);
    DWORD total = 0;
    for (size_t start = 0; rowBytes && start + rowBytes <= rows.size(); start += rowBytes) {
        // Kept as an index, not a pointer, because `out` may reallocate as it grows.
        const size_t head = out.size();
        AppendLE16(out, 0);
        BYTE run = rows[start];
        BYTE length = 1;
        for (size_t i = start + 1; i < start + rowBytes; ++i) {
            // Runs end at kMaxRun and at the row's end. The row 7 7 7 9 9 becomes (3, 7) (2, 9),
            // with a length of 2 + 4 = 6.
            if (rows[i] == run && length < of::kMaxRun) {
                ++length;
                continue;
            }
            out.push_back(length);
            out.push_back(run);
            run = rows[i];
            length = 1;
        }
        out.push_back(length);
        out.push_back(run);
        const DWORD rowLength = DWORD(out.size() - head);
        PutLE16(&out[head], WORD(rowLength));
        total += rowLength;
    }
    // The total leaves out its own four bytes; with no rows it stays 0.
    PutLE32(out.data(), total);
    return out;
}

}  // namespace hmi::compiler
