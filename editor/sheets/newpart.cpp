/*
 * Prepares the template part behind the part tools and works out how large its mouse outline is.
 * ResetNewPartTemplate sets the common fields, then the counts and defaults of the type, and last
 * the state texts, because the texts depend on the state count and on the format and digits set
 * before them. NewPartOutlineSize reads the type, rectangle, library and parameters left by that
 * reset, so it gives a meaningful size only afterwards. The last used libraries are one shared
 * record that presets each reset.
 */
#include "editor/sheets/newpart.h"

#include "editor/document/kddoc.h"
#include "editor/model/dib.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"

namespace hmi {

namespace {
constexpr BYTE kNone = CKDDoc::kNoLibrary;
constexpr int kDefaultSide = 56;

// State count and word counts of a new part (0 words: unchanged).
struct NewPartCounts {
    BYTE states;
    BYTE readWords, writeWords;
};

// On/off style parts start with two states and all others with one. A zero read count makes the
// caller skip both word counts, so a shape or meter display keeps those already in the template.
NewPartCounts CountsOf(BYTE type) {
    switch (type) {
    case kBitLamp: case kSetBit: case kSetWord: case kToggleSwitch: case kFunctionKey: case kRecipeTransfer:
        return {2, 1, 1};
    case kMovingShape: case kAnimation: return {1, 2, 2};
    case kXYPlot: return {1, 2, 1};
    case kShape: case kMeterDisplay: return {1, 0, 0};
    default: return {1, 1, 1};
    }
}

// The value mode, limits and scale; `format` also resets the value format.
void NumericDefaults(CPartObject& part, DWORD high, bool format = true) {
    if (format) part.m_format = 0;
    part.m_formatB = 0;
    part.m_limitLow = 0;
    part.m_limitHigh = high;
    part.m_scaleLow = 0;
    part.m_scaleHigh = high;
}

void TrendDefaults(CPartObject& part) {
    part.m_paramA = 1;
    part.m_paramB = 10;
    part.m_style = 0;
    part.m_keyFunction = 0;
    part.m_option = 1;
}

// Runs after the last used libraries have been preset, so a kNone here overrides that preset for
// types that start without a bitmap or shape.
void TypeDefaults(CPartObject& part) {
    switch (part.m_type) {
    case kText: case kIndirectWindow: case kDirectWindow:
        part.m_bitmapLib = kNone;
        part.m_shapeLib = kNone;
        break;
    case kBitmap: part.m_paramA = 0; part.m_shapeLib = kNone; break;
    case kBitLamp: part.m_style = 0; break;
    case kSetBit: part.m_paramA = 0; break;
    case kSetWord: part.m_paramA = 1; part.m_paramB = 1; break;
    case kNumericInput:
    case kNumericDisplay:
        // The limit of 9999 is the largest value that fits the 4 digits set next; the two belong
        // together.
        NumericDefaults(part, 9999);
        part.m_digits = 4;
        part.m_bitmapLib = kNone;
        if (part.m_type == kNumericDisplay) part.m_shapeLib = kNone;
        break;
    case kAsciiInput: part.m_bitmapLib = kNone; break;
    case kAsciiDisplay: part.m_bitmapLib = kNone; part.m_shapeLib = kNone; break;
    case kMovingShape: part.m_style = 0; break;
    case kBarGraph: NumericDefaults(part, 1); break;
    case kAlarmDisplay: case kAlarmBar:
        // For this type the outline takes m_paramA as lines and m_paramB as characters, so 5 and 5
        // give 40 by 80 pixels at zoom 1.
        part.m_paramA = 5;
        part.m_paramB = 5;
        part.m_bitmapLib = kNone;
        part.m_shapeLib = kNone;
        break;
    case kTrendDisplay: case kXYPlot:
        TrendDefaults(part);
        part.m_bitmapLib = kNone;
        part.m_shapeLib = kNone;
        break;
    case kShape: part.m_paramA = 0; part.m_bitmapLib = kNone; break;
    case kMeterDisplay:
        NumericDefaults(part, 1, false);
        part.m_bitmapLib = kNone;
        part.m_shapeLib = kNone;
        break;
    case kRecipeTransfer: part.m_style = 0; part.m_paramA = 0; break;
    case kEventDisplay:
        part.m_option = 0;
        part.m_paramA = 5;
        part.m_paramB = 5;
        part.m_style = 0;
        part.m_keyFunction = 0;
        part.m_bitmapLib = kNone;
        part.m_shapeLib = kNone;
        break;
    default: break;
    }
}

// Falls back to the default square, scaled by the zoom, both when the part has no bitmap library
// and when the library yields no bitmap.
CSize BitmapSize(const CPartObject& part, const CKDDoc& doc, int zoom) {
    if (part.m_bitmapLib != kNone)
        if (CDIB* dib = doc.GetLibraryBitmap(part.m_bitmapLib, part.m_bitmapNo, 0)) {
            const CSize size = dib->GetDimensions();
            return CSize(size.cx * zoom, size.cy * zoom);
        }
    return CSize(kDefaultSide * zoom, kDefaultSide * zoom);
}
}  // namespace

LastUsedLibraries& LastLibraries() {
    // Created on the first call and kept for the whole run; callers get a reference, so what they
    // write is what the next reset reads.
    static LastUsedLibraries libraries;
    return libraries;
}

void ResetNewPartTemplate(CPartObject& part, BYTE tool, BYTE fontSize, int language, const RECT& extent) {
    part.m_type = tool;
    part.m_description.Empty();
    part.m_fillColor = 127;
    part.m_penColor = 127;
    part.m_bitmapLib = LastLibraries().bitmapLib;
    part.m_bitmapNo = 0;
    part.m_shapeLib = LastLibraries().shapeLib;
    part.m_shapeNo = 0;
    part.m_usesLabel = 0;
    part.m_hasText = 0;

    const NewPartCounts counts = CountsOf(tool);
    part.m_stateCount = counts.states;
    if (counts.readWords) {
        part.m_addrWords[0] = counts.readWords;
        part.m_addrWords[1] = counts.writeWords;
    }
    TypeDefaults(part);

    // The texts size the rectangle of the text and data parts; a template
    // that has none yet starts from the default square.
    if (part.m_rect.Width() <= 0 || part.m_rect.Height() <= 0) part.m_rect = CRect(0, 0, kDefaultSide - 1, kDefaultSide - 1);
    for (int s = 0; s < part.m_stateCount; ++s) {
        if (tool == kText) {
            part.SetStateText("Text", fontSize, s, language, extent, FALSE);
        } else if (tool == kNumericInput || tool == kNumericDisplay) {
            // The mask is built from the format, word count and digits set above. Numeric and
            // ASCII parts start with one state, so the fixed state 0 is the only one this loop
            // visits.
            part.SetStateText(part.GetNumericMask(), fontSize, 0, 0, extent, FALSE);
        } else if (tool == kAsciiInput || tool == kAsciiDisplay) {
            part.SetStateText(part.GetAsciiMask(), fontSize, 0, 0, extent, FALSE);
        } else {
            part.SetStateText("", fontSize, s, language, extent, FALSE);
        }
    }
    for (int s = 0; s < part.m_stateCount; ++s) {
        part.SetTextColor(211, s);
        part.SetTextAlign(0, s, language);
    }
    // Cleared once more after the text setters, so the template ends with the text off whatever
    // they did to the flag.
    part.m_hasText = 0;
    // These types have one state, so the loop above coloured only slot 0; slot 1 is filled here as
    // well.
    if (tool == kBarGraph) {
        part.SetTextColor(151, 0);
        part.SetTextColor(134, 1);
    } else if (tool == kMeterDisplay) {
        part.SetTextColor(151, 0);
        part.SetTextColor(229, 1);
    }
}

CSize NewPartOutlineSize(CPartObject& part, const CKDDoc& doc, int zoom, const RECT& extent) {
    CSize size;
    switch (part.m_type) {
    case kText: case kNumericDisplay: case kAsciiDisplay: {
        const CRect hit = part.GetHitRect();
        // One is added because the rectangle's far edges count as part of it: a width of 55 covers
        // 56 pixels.
        size = CSize(hit.Width() + 1, hit.Height() + 1);
        break;
    }
    case kNumericInput: case kAsciiInput: case kIndirectWindow: case kDirectWindow:
        size = CSize(kDefaultSide * zoom, kDefaultSide * zoom);
        break;
    case kAlarmDisplay: case kAlarmBar: case kEventDisplay:
        size = CSize(zoom * part.m_paramB * 8, zoom * part.m_paramA * 16);
        break;
    default:
        size = BitmapSize(part, doc, zoom);
    }
    // The extent includes its right and bottom edges, so 0 to 639 is 640 wide. An outline of 700
    // is then cut to 639 - 10 = 629, while one of exactly 640 stays.
    const LONG width = extent.right - extent.left + 1, height = extent.bottom - extent.top + 1;
    if (size.cx > width) size.cx = extent.right - extent.left - 10;
    if (size.cy > height) size.cy = extent.bottom - extent.top - 10;
    // Catches a side of zero, for example from an alarm display whose line or character count is
    // 0, which would leave no visible outline.
    if (size.cx == 0) size.cx = kDefaultSide * zoom;
    if (size.cy == 0) size.cy = kDefaultSide * zoom;
    return size;
}

}  // namespace hmi
