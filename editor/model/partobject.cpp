/*
 * Stores, copies, resizes and re-addresses parts, the screen objects that can be bound to PLC
 * addresses. Serialize handles the fields common to all parts, SerializeTail those chosen by the
 * type, and the base class data comes last. One code path both reads and writes, so the order of
 * the calls is the file layout. Address offsets go from text to numbers and back through the
 * registered codec, and need an active project. The project version in the editor context must be
 * set before serializing.
 */
#include "editor/model/partobject.h"

#include <utility>

#include "editor/model/buildprofile.h"
#include "editor/model/coordinates.h"
#include "editor/model/objectservices.h"
#include "editor/model/objecttypes.h"
#include "editor/model/editorcontext.h"
#include "platform/base/carchive.h"

using namespace hmi;

// The class name and this schema number are written with serialized objects, so both are part of
// the stored form.
IMPLEMENT_SERIAL(CPartObject, CBaseObject, 1)

namespace {

// The answer of the address check for an address outside the device.
constexpr int kAddressOutOfRange = -33;

// A value stored as a WORD in old layouts and as a DWORD in newer ones; an
// old layout keeps the low word.
void ExchangeWide(CArchive& ar, DWORD& value, bool wide) {
    // In the narrow form 70000 is stored as 4464, since 65536 is lost with the high word.
    if (ar.IsStoring()) {
        if (wide) ar << value;
        else ar << LOWORD(value);
    } else if (wide) {
        ar >> value;
    } else {
        // Reading through a WORD clears the high word of the target, so nothing of its earlier
        // value remains.
        WORD narrow;
        ar >> narrow;
        value = narrow;
    }
}

// The archive's direction decides between reading and writing, which lets one list of fields serve
// both.
template <class T>
void Exchange(CArchive& ar, T& value) {
    if (ar.IsStoring()) ar << value;
    else ar >> value;
}

// One value of a sparse array, held on loading only when it is not the fill.
template <class T, size_t N, int Fill>
void Exchange(CArchive& ar, SparseArray<T, N, Fill>& values, size_t i) {
    if (ar.IsStoring()) {
        // The const view selects the read-only subscript, so storing does not modify the array.
        ar << std::as_const(values)[i];
    } else {
        // The value is read in full even when it equals the fill, because the file holds every
        // element.
        T value{};
        ar >> value;
        values.Set(i, std::move(value));
    }
}

// Types whose first address moves by whole words in OffsetAddress. Types that move by bits are
// handled there before this test.
bool IsWordAddressType(BYTE type) {
    switch (type) {
        case kWordLamp: case kSetWord: case kNumericInput: case kNumericDisplay: case kAsciiInput:
        case kAsciiDisplay: case kMovingShape: case kAnimation: case kIndirectWindow: case kBarGraph:
        case kAlarmDisplay: case kTrendDisplay: case kMeterDisplay: case kRecipeTransfer: case kEventDisplay:
        case kXYPlot:
            return true;
        default:
            return false;
    }
}

}  // namespace

CPartObject::CPartObject() {
    // Starting frame size; loading an animation replaces both values.
    m_frameWidth = 56;
    m_frameHeight = 56;
}

// The type is exchanged first because the tail's layout depends on it. Changing the order of any
// call here breaks existing files.
void CPartObject::Serialize(CArchive& ar) {
    const int version = g_context.g_projectVersion;
    const bool storing = ar.IsStoring();
    const bool labels = VersionAtLeast(version, 35);
    // The auxiliary row needs both a build that has it and a version of at least 36, so the same
    // file version can differ between builds.
    const bool aux = hmi::Build().project.partAuxRow && VersionAtLeast(version, 36);
    // An ASCII input has no tail and keeps its style in the option slot of the common fields.
    // Storing therefore overwrites the option, and loading copies it back to the style below.
    if (storing && m_type == kAsciiInput) m_option = BYTE(m_style);
    Exchange(ar, m_type);
    Exchange(ar, m_description);
    Exchange(ar, m_shapeLib);
    Exchange(ar, m_shapeNo);
    Exchange(ar, m_addrDevice[0]);
    Exchange(ar, m_addrDevice[1]);
    Exchange(ar, m_addrText[0]);
    Exchange(ar, m_addrText[1]);
    Exchange(ar, m_addrFlag[0]);
    Exchange(ar, m_addrFlag[1]);
    Exchange(ar, m_addrWords[0]);
    Exchange(ar, m_addrWords[1]);
    Exchange(ar, m_hasText);
    Exchange(ar, m_option);
    Exchange(ar, m_paramA);
    Exchange(ar, m_paramB);
    if (labels) {
        Exchange(ar, m_usesLabel);
        Exchange(ar, m_labelName);
        Exchange(ar, m_addrUseTag[0]);
        Exchange(ar, m_addrUseTag[1]);
        // Tag 1 comes before tag 0 in the file, unlike the other address pairs.
        Exchange(ar, m_addrTag, 1);
        Exchange(ar, m_addrTag, 0);
    }
    if (aux) {
        for (BYTE& b : m_addrAux) Exchange(ar, b);
    }
    SerializeTail(ar, version);
    // Fields that an older layout lacks are set to defaults, so they do not keep what the object
    // held before loading.
    if (!storing) {
        if (!labels) {
            m_usesLabel = 0;
            m_addrUseTag.fill(0);
        }
        if (!aux) m_addrAux.fill(0);
        // Input fields have a text whatever the file says.
        if (m_type == kNumericInput || m_type == kAsciiInput) m_hasText = 1;
        // Before version 26 the value stored here for bitmaps and shapes is read to keep the
        // position in the file, then dropped.
        if ((m_type == kBitmap || m_type == kShape) && !VersionAtLeast(version, 26)) m_paramA = 0;
        if (m_type == kAsciiInput) m_style = m_option;
    }
    CBaseObject::Serialize(ar);
}

// Exchanges the fields that depend on the type. A type that falls to the default has no tail, and
// reading one for it would shift everything after it.
void CPartObject::SerializeTail(CArchive& ar, int version) {
    // The tail is read and written in the layout of the version: the project
    // file and the libraries are always stored in the newest one, the older
    // build's backup in the layout of the project's earlier version.
    auto since = [&](int threshold) { return VersionAtLeast(version, threshold); };
    switch (m_type) {
        case kBitLamp:
            if (since(22)) {
                Exchange(ar, m_style);
                Exchange(ar, m_valueA);
            } else if (!ar.IsStoring()) {
                // Bit lamps older than version 22 have no tail, so loading sets the defaults and
                // storing in that layout writes nothing.
                m_style = 0;
                m_valueA = 0;
            }
            break;
        case kSetBit: case kToggleSwitch: case kScreenAttributes: case kWindowAttribute: case kPlcControl:
        case kRecipeTransfer: case kDataTransfer:
            Exchange(ar, m_style);
            break;
        case kSetWord: case kMultiStateSwitch:
            Exchange(ar, m_style);
            Exchange(ar, m_valueA);
            Exchange(ar, m_valueB);
            break;
        case kNumericInput: case kNumericDisplay: case kBarGraph:
            if (m_type == kBarGraph) {
                Exchange(ar, m_format);
                Exchange(ar, m_formatB);
            } else {
                Exchange(ar, m_format);
                Exchange(ar, m_formatB);
                Exchange(ar, m_digits);
                Exchange(ar, m_decimals);
            }
            // Limits became wide in version 20 and scales in version 21, so a version 20 file
            // holds two DWORDs followed by two WORDs.
            ExchangeWide(ar, m_limitLow, since(20));
            ExchangeWide(ar, m_limitHigh, since(20));
            ExchangeWide(ar, m_scaleLow, since(21));
            ExchangeWide(ar, m_scaleHigh, since(21));
            break;
        case kFunctionKey:
            Exchange(ar, m_keyFunction);
            Exchange(ar, m_keyCode);
            Exchange(ar, m_windowNo);
            break;
        case kMovingShape:
            Exchange(ar, m_style);
            // The four values are DWORDs as soon as they appear, so no narrow form is needed here.
            if (since(22)) {
                Exchange(ar, m_limitLow);
                Exchange(ar, m_limitHigh);
                Exchange(ar, m_scaleLow);
                Exchange(ar, m_scaleHigh);
            }
            break;
        case kAnimation:
            Exchange(ar, m_frameWidth);
            Exchange(ar, m_frameHeight);
            break;
        case kIndirectWindow: case kDirectWindow:
            Exchange(ar, m_style);
            Exchange(ar, m_windowNo);
            break;
        case kTrendDisplay: case kXYPlot:
            SerializeTrendTail(ar, version);
            break;
        case kMeterDisplay:
            Exchange(ar, m_formatB);
            Exchange(ar, m_scaleLow);
            Exchange(ar, m_scaleHigh);
            break;
        case kEventDisplay:
            Exchange(ar, m_style);
            Exchange(ar, m_keyFunction);
            break;
        case kEventLog:
            Exchange(ar, m_style);
            if (since(22)) Exchange(ar, m_valueA);
            break;
        default:
            break;
    }
}

// Trend displays and XY plots share this tail: third address, channels, then the later additions.
void CPartObject::SerializeTrendTail(CArchive& ar, int version) {
    auto since = [&](int threshold) { return VersionAtLeast(version, threshold); };
    // From version 22 a third address takes the place that a single value had in older layouts.
    if (since(22)) {
        Exchange(ar, m_addrDevice[2]);
        Exchange(ar, m_addrText[2]);
        Exchange(ar, m_addrFlag[2]);
        Exchange(ar, m_addrWords[2]);
        // The tag binding follows the version written, like the label row.
        if (VersionAtLeast(version, 35)) {
            Exchange(ar, m_addrUseTag[2]);
            Exchange(ar, m_addrTag, 2);
        }
    } else {
        Exchange(ar, m_valueA);
    }
    // All channels are present in the file, used or not. Values are grouped by channel, two for a
    // trend display and four for an XY plot.
    for (int i = 0; i < kChannels; ++i) {
        Exchange(ar, m_channelA, size_t(i));
        Exchange(ar, m_channelB, size_t(i));
        if (m_type == kXYPlot) {
            Exchange(ar, m_channelC, size_t(i));
            Exchange(ar, m_channelD, size_t(i));
        }
    }
    if (since(22)) {
        // The third address is stored a second time; the later copy wins.
        Exchange(ar, m_addrDevice[2]);
        Exchange(ar, m_addrText[2]);
        Exchange(ar, m_keyFunction);
        // The option was already read with the common fields; from version 22 this later copy
        // replaces it.
        Exchange(ar, m_option);
    } else if (!ar.IsStoring()) {
        // In older layouts both are cleared on loading, including an option just read with the
        // common fields.
        m_keyFunction = 0;
        m_option = 0;
    }
    if (since(23)) Exchange(ar, m_style);
}

// Takes over the part settings when the source is a part; from a drawing only the base settings
// are copied.
void CPartObject::CopyFrom(const CBaseObject& other) {
    if (other.IsKindOf(RUNTIME_CLASS(CPartObject))) {
        const auto& part = static_cast<const CPartObject&>(other);
        m_bitmapLib = part.m_bitmapLib;
        m_bitmapNo = part.m_bitmapNo;
        m_shapeLib = part.m_shapeLib;
        m_shapeNo = part.m_shapeNo;
        m_stateCount = part.m_stateCount;
        m_description = part.m_description;
        m_addrAux = part.m_addrAux;
        m_addrDevice = part.m_addrDevice;
        m_addrText = part.m_addrText;
        m_addrFlag = part.m_addrFlag;
        m_addrWords = part.m_addrWords;
        m_addrUseTag = part.m_addrUseTag;
        m_addrTag = part.m_addrTag;
        m_option = part.m_option;
        m_paramA = part.m_paramA;
        m_paramB = part.m_paramB;
        m_style = part.m_style;
        m_valueA = part.m_valueA;
        m_valueB = part.m_valueB;
        m_keyFunction = part.m_keyFunction;
        m_keyCode = part.m_keyCode;
        m_windowNo = part.m_windowNo;
        m_format = part.m_format;
        m_formatB = part.m_formatB;
        m_digits = part.m_digits;
        m_decimals = part.m_decimals;
        m_limitLow = part.m_limitLow;
        m_limitHigh = part.m_limitHigh;
        m_scaleLow = part.m_scaleLow;
        m_scaleHigh = part.m_scaleHigh;
        m_fillColor = part.m_fillColor;
        m_channelA = part.m_channelA;
        m_channelB = part.m_channelB;
        m_channelC = part.m_channelC;
        m_channelD = part.m_channelD;
        m_hasText = part.m_hasText;
        m_labelName = part.m_labelName;
    }
    CBaseObject::CopyFrom(other);
}

// The rectangle is changed in place from zoomed units to panel pixels. One that leaves the area is
// ignored, and both it and the object stay as they were.
void CPartObject::SetObjectRect(RECT& r, RECT area, BOOL) {
    // Checked against the area in the caller's units, as drawings are, before
    // the rectangle becomes panel pixels.
    if (r.left < 0 || r.right > area.right || r.top < 0 || r.bottom > area.bottom) return;
    const int zoom = Zoom();
    // Division drops fractions: at zoom 2 a coordinate of 101 becomes 50.
    r.left /= zoom; r.top /= zoom; r.right /= zoom; r.bottom /= zoom;
    if (m_type == kMeterDisplay) {
        // A meter keeps its dial's proportion: twice as wide as high for the
        // half dials, square for the others.
        const LONGLONG wo = Span(m_rect.left, m_rect.right), ho = Span(m_rect.top, m_rect.bottom);
        LONGLONG w = Span(r.left, r.right), h = Span(r.top, r.bottom);
        if (m_formatB == 0 || m_formatB == 4) {
            // The changed side leads, and the width wins if both changed. From 100 by 50, a drag
            // to 120 by 50 gives 120 by 60, and one to 100 by 60 gives 120 by 60. With neither
            // changed, a box of 100 by 40 is corrected to 100 by 50.
            if (w != wo) h = w / 2;
            else if (h != ho) w = 2 * h;
            else if (w != 2 * ho) h = w / 2;
            else if (h != wo / 2) w = 2 * h;
        } else {
            // The same choice of the leading side for square dials: from 80 by 80, a drag to 80 by
            // 90 gives 90 by 90.
            if (w != wo) h = w;
            else if (h != ho) w = h;
            else if (w != ho) h = w;
            else if (h != wo) w = h;
        }
        // The top left corner stays fixed; the far edges are computed wide and held to the
        // coordinate range.
        r.right = Saturate(r.left + w);
        r.bottom = Saturate(r.top + h);
    }
    CBaseObject::SetObjectRect(r, area, 0);
}

// Moves a bit address in words of 16 bits, carrying into the word. Bit 14 plus 3 gives 17, which
// is bit 1 of the next word. On failure neither value changes.
int CPartObject::OffsetBit(BYTE& bit, DWORD& word, int delta) {
    const int c = int(bit) + SHORT(delta);
    LONGLONG moved = word;
    if (c > 15) moved += c / 16;
    else if (c < 0) moved -= (15 - c) / 16;
    // The sum is kept in 64 bits so that going below 0 or above the DWORD range is noticed instead
    // of wrapping.
    if (moved < 0 || moved > LONGLONG(0xFFFFFFFFu)) return kAddressOutOfRange;
    word = DWORD(moved);
    // The mask also gives the right bit for negative sums: bit 2 minus 5 is -3, which is bit 13 of
    // the word before.
    bit = BYTE(c & 15);
    return 1;
}

// Moves a word address; word 0 with a delta of -1 answers the out-of-range code and stays 0.
int CPartObject::OffsetWord(DWORD& word, int delta) {
    const LONGLONG moved = LONGLONG(word) + delta;
    if (moved < 0 || moved > LONGLONG(0xFFFFFFFFu)) return kAddressOutOfRange;
    word = DWORD(moved);
    return 1;
}

// Parses one address text, applies the offset and prints the result back into the same text.
// Without an active project or a codec it answers 0. A failed check or offset returns its code
// before the text is touched.
template <class Offset>
int CPartObject::OffsetOne(int i, Offset offset) {
    CObjectProject* project = ActiveObjectProject();
    const CAddressCodec* codec = GetAddressCodec();
    if (!project || !codec) return 0;
    const WORD plcType = project->GetPLCTypeIndex();
    BYTE bit = 0;
    DWORD word = 0;
    int result = codec->CheckAddress(0, bit, word, m_addrText[i], plcType, m_addrDevice[i], 0);
    if (result != 1) return result;
    result = offset(bit, word);
    if (result != 1) return result;
    return codec->FormatAddress(bit, word, m_addrText[i], plcType, m_addrDevice[i]);
}

int CPartObject::OffsetAddress(int delta) {
    // Both lambdas take a bit and a word so that OffsetOne can call either; the word form leaves
    // the bit as parsed.
    auto bitOffset = [delta](BYTE& bit, DWORD& word) { return OffsetBit(bit, word, delta); };
    auto wordOffset = [delta](BYTE&, DWORD& word) { return OffsetWord(word, delta); };
    switch (m_type) {
        case kBitLamp: case kSetBit: case kDirectWindow:
            return OffsetOne(0, bitOffset);
        case kToggleSwitch:
            // The read address may be unset; the write address is offset anyway.
            OffsetOne(0, bitOffset);
            return OffsetOne(1, bitOffset);
        case kFunctionKey:
            // Only key function 1 has a code that moves, and it wraps within a byte: 250 plus 10
            // gives 4.
            if (m_keyFunction == 1) m_keyCode = BYTE(m_keyCode + BYTE(delta));
            return 1;
        default:
            // Types without an address to move answer 1, the same as success. Word types move
            // their first address alone.
            return IsWordAddressType(m_type) ? OffsetOne(0, wordOffset) : 1;
    }
}

// Builds the placeholder text of a numeric field, one character for each position it can show.
CString CPartObject::GetNumericMask() const {
    switch (m_format) {
        case 1:
            // A word takes four hexadecimal digits, so two words give eight F characters; the
            // binary form below takes 16 positions a word.
            return CString('F', 4 * m_addrWords[0]);
        case 2:
            return CString('1', 16 * m_addrWords[0]);
        case 0: case 4: case 5: {
            // Decimals are added to the digits, not taken from them: 5 digits and 2 decimals give
            // #####.##, and without decimals there is no point.
            CString mask('#', m_digits);
            if (m_decimals) {
                mask += '.';
                mask += CString('#', m_decimals);
            }
            return mask;
        }
        default:
            return CString('*', m_digits);
    }
}

// A word holds two characters, so an address of 3 words gives six placeholders.
CString CPartObject::GetAsciiMask() const { return CString('A', 2 * m_addrWords[0]); }
