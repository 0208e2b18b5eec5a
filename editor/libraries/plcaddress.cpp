// Address texts of a device: CheckAddress reads a text at the row's fixed
// width into the 32-bit address value (bits 0..23 the address, 24..30 the
// station in extended mode, 31 the auxiliary link) and the bit number;
// FormatAddress prints a value back in the same notation, so that a text read
// and printed again gives the same address.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "editor/libraries/decimalfield.h"
#include "editor/libraries/plctypelib.h"

namespace {

using namespace hmi::plctype;

constexpr DWORD kAddressMask = 0x00FFFFFF;
constexpr DWORD kAuxiliaryBit = 0x80000000;
constexpr DWORD kMaxStation = 127;

// The text at a fixed width: padded on the left with '0', or cut to its first
// characters.
std::string FixedWidth(std::string_view text, size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), '0') + std::string(text);
}

std::string_view Part(const std::string& text, size_t pos, size_t len) {
    return std::string_view(text).substr(pos, len);
}

// Reads the parts of one address text. A part is read up to its first
// character that is not a digit of its radix; the reader notes such a
// character, which the strict check refuses instead of reading what came
// before it (nothing, for "ZZ") as the address.
class PartReader {
public:
    DWORD Digits(std::string_view part, unsigned base) {
        if (!hmi::AllDigits(part, base)) m_allDigits = false;
        return hmi::DigitsValue(part, base);
    }
    DWORD Decimal(std::string_view part) { return Digits(part, 10); }
    // A first part "in the radix": decimal for D, hexadecimal for H, octal
    // for every other radix.
    DWORD InRadix(std::string_view part, BYTE radix) {
        return Digits(part, radix == kRadixDecimal ? 10 : radix == kRadixHex ? 16 : 8);
    }
    bool AllDigits() const { return m_allDigits; }

private:
    bool m_allDigits = true;
};

bool IsQ(BYTE radix) { return radix == kRadixQ1 || radix == kRadixQ2; }

// Scales a number between 16-bit words and the units of a word device's format.
int64_t ToWords(int64_t n, BYTE format) {
    switch (format) {
        case kWordE: return n * 8;
        case kWordF: return n * 4;
        case kWordDouble: return n * 2;
        case kWordByte: return n / 2;
        default: return n;
    }
}

int64_t FromWords(int64_t n, BYTE format) {
    switch (format) {
        case kWordE: return n / 8;
        case kWordF: return n / 4;
        case kWordDouble: return n / 2;
        case kWordByte: return n * 2;
        default: return n;
    }
}

// One device row's values.
struct Device {
    BYTE kind, radix, format;
    DWORD max, min;
    int64_t offset, wordOffset;

    bool InLimits(int64_t v) const { return v >= 0 && DWORD(v) == v && DWORD(v) <= max && DWORD(v) >= min; }
    // The unit and slot form (radix U) checks each part against its own minimum.
    bool UnitAboveMin(DWORD v) const {
        return (v & 1023) >= (min & 255) && (v & 0x3FC00) >= (min & 0x3FC00);
    }
};

// The bit format's width of the word and bit parts of a text.
struct BitLayout {
    size_t wordLen, bitLen;
};

BitLayout BitLayoutOf(BYTE format) {
    switch (format) {
        case kBitDecimal: return {5, 2};
        case kBitHex:
        case kBitOctal: return {6, 1};
        case kBitThree: return {4, 3};
        case kBitPair: return {5, 2};
        default: return {7, 0};
    }
}

// Bit devices: the number read from the text (`value`), the bit part, and the
// word and bit the object file carries.
int BitWordAndBit(const Device& dev, int64_t value, std::string_view bitPart, PartReader& read, DWORD& word,
                  BYTE& bit) {
    int64_t w = dev.wordOffset, o = dev.offset;
    int64_t outWord, outBit;
    switch (dev.format) {
        case kBitDecimal:
            outWord = value + w;
            outBit = int64_t(read.Decimal(bitPart)) + o;
            break;
        case kBitHex:
            outWord = value + w;
            outBit = read.Digits(bitPart, 16);
            break;
        case kBitOctal:
        case kBitPair: {
            // Byte-wise: two bytes of eight bits to a word.
            int64_t bytes = value + w;
            if (bytes < 0) return CPLCTypeLIB::kOutOfRange;
            unsigned base = dev.format == kBitOctal ? 8 : 10;
            outWord = bytes / 2;
            outBit = (bytes % 2) * 8 + int64_t(read.Digits(bitPart, base)) + o;
            break;
        }
        case kBitThree: {
            // Word part A and a bit index 0..255 within sixteen words from A x 16.
            int64_t index = int64_t(read.Decimal(bitPart)) + o;
            if (index < 0 || index > 255) return CPLCTypeLIB::kOutOfRange;
            outWord = value * 16 + index / 16 + w;
            outBit = index % 16;
            break;
        }
        default: {
            int64_t bitNo = value + o;
            if (bitNo < 0) return CPLCTypeLIB::kOutOfRange;
            outWord = bitNo / 16;
            outBit = bitNo % 16;
            break;
        }
    }
    if (outWord < 0 || outWord > kAddressMask || outBit < 0 || outBit > 15) return CPLCTypeLIB::kOutOfRange;
    word = DWORD(outWord);
    bit = BYTE(outBit);
    return 1;
}

int CheckBitAddress(const Device& dev, std::string_view text, PartReader& read, DWORD& value, BYTE& bit) {
    if (dev.radix == kRadixUnit) {
        // Unit 4, slot 3 (in the format's radix), bit 2; the slot part takes
        // the ten low bits.
        std::string t = FixedWidth(text, 9);
        DWORD slot = read.InRadix(Part(t, 4, 3), dev.format == kBitHex     ? kRadixHex
                                                 : dev.format == kBitOctal ? kRadixOctal
                                                                           : kRadixDecimal);
        DWORD unit = read.Decimal(Part(t, 0, 4));
        DWORD bitNo = read.Decimal(Part(t, 7, 2));
        if (unit > 255 || slot > 1023 || bitNo > 15) return CPLCTypeLIB::kOutOfRange;
        DWORD v = (unit << 10) | slot;
        if (!dev.UnitAboveMin(v)) return CPLCTypeLIB::kOutOfRange;
        value = v;
        bit = BYTE(bitNo);
        return 1;
    }
    if (IsQ(dev.radix)) {
        // One digit, a four-digit number, then the bit part of the format.
        size_t bitLen = dev.format == kBitDecimal ? 2 : (dev.format == kBitHex || dev.format == kBitOctal) ? 1 : 0;
        std::string t = FixedWidth(text, 5 + bitLen);
        read.Decimal(Part(t, 0, 1));  // the leading digit counts by its low four bits
        int64_t n = int64_t(read.Decimal(Part(t, 1, 4))) - (dev.radix == kRadixQ2 ? 4096 : 0);
        if (n < 0 || n > 4095) return CPLCTypeLIB::kOutOfRange;
        int64_t v = (int64_t(BYTE(t[0]) & 15) << 12) + n;
        return BitWordAndBit(dev, v, Part(t, 5, bitLen), read, value, bit);
    }
    BitLayout layout = BitLayoutOf(dev.format);
    std::string t = FixedWidth(text, 7);
    int64_t v = read.InRadix(Part(t, 0, layout.wordLen), dev.radix);
    if (!dev.InLimits(v)) return CPLCTypeLIB::kOutOfRange;
    return BitWordAndBit(dev, v, Part(t, layout.wordLen, layout.bitLen), read, value, bit);
}

int CheckWordAddress(const Device& dev, std::string_view text, PartReader& read, DWORD& value) {
    std::string t = FixedWidth(text, IsQ(dev.radix) ? 5 : 7);
    int64_t v;
    switch (dev.radix) {
        case kRadixDecimal:
        case kRadixHex:
        case kRadixOctal:
            v = read.InRadix(t, dev.radix);
            if (!dev.InLimits(v)) return CPLCTypeLIB::kOutOfRange;
            break;
        case kRadixTwoPart: {
            // Two 1-based parts of one byte each.
            DWORD a = read.Decimal(Part(t, 0, 4)), b = read.Decimal(Part(t, 4, 3));
            if (a < 1 || a > 256 || b < 1 || b > 256) return CPLCTypeLIB::kOutOfRange;
            // The lower limit holds a minimum per part, high byte for the first.
            if (b < (dev.min & 255) || a < ((dev.min >> 8) & 255)) return CPLCTypeLIB::kOutOfRange;
            v = ((a - 1) << 8) | (b - 1);
            break;
        }
        case kRadixK: {
            DWORD a = read.Decimal(Part(t, 0, 5)), b = read.Decimal(Part(t, 5, 2));
            if (b > 63) return CPLCTypeLIB::kOutOfRange;
            v = (int64_t(a) << 6) | b;
            if (!dev.InLimits(v)) return CPLCTypeLIB::kOutOfRange;
            break;
        }
        case kRadixUnit: {
            DWORD a = read.Decimal(Part(t, 0, 4)), b = read.Decimal(Part(t, 4, 3));
            if (a > 255 || b > 1023) return CPLCTypeLIB::kOutOfRange;
            DWORD pair = (a << 10) | b;
            if (!dev.UnitAboveMin(pair)) return CPLCTypeLIB::kOutOfRange;
            v = pair;
            break;
        }
        case kRadixQ1:
        case kRadixQ2:
            read.Decimal(Part(t, 0, 1));  // the leading digit is added below
            v = int64_t(read.Decimal(Part(t, 1, 4))) - (dev.radix == kRadixQ2 ? 4096 : 0);
            if (v < 0 || v > 4095 || !dev.InLimits(v)) return CPLCTypeLIB::kOutOfRange;
            break;
        default:
            // A radix letter the notation table does not know: no text fits.
            return CPLCTypeLIB::kTypeMismatch;
    }
    // The offset counts in words, so it is added after the format's scaling;
    // the printed form subtracts it first and gives the same text back.
    int64_t words = ToWords(v, dev.format) + dev.offset;
    if (IsQ(dev.radix)) words += int64_t(BYTE(t[0]) & 15) << 12;
    if (words < 0 || words > kAddressMask) return CPLCTypeLIB::kOutOfRange;
    value = DWORD(words);
    return 1;
}

std::string Printf(const char* format, long long a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

std::string Printf(const char* format, long long a, long long b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// A word number of a device in its radix, at the width the parser reads.
std::string WordNumberText(BYTE radix, int64_t n, int width) {
    const int32_t v = int32_t(n);
    switch (radix) {
        case kRadixDecimal: return Printf(width == 4 ? "%04lld" : "%05lld", v);
        case kRadixHex: return Printf(width == 4 ? "%04llx" : "%05llx", uint32_t(v));
        case kRadixOctal: return Printf(width == 4 ? "%04llo" : "%05llo", uint32_t(v));
        case kRadixQ1: return Printf("%1lld%04lld", (v >> 12) & 15, v & 4095);
        case kRadixQ2: return Printf("%1lld%04lld", (v >> 12) & 15, (v & 4095) + 4096);
        default: return std::string();
    }
}

std::string FormatWord(const Device& dev, int64_t address) {
    const int64_t v = address - dev.offset;
    auto scaled = [&](int64_t n) { return (long long)FromWords(n, dev.format); };
    switch (dev.radix) {
        case kRadixDecimal: return Printf("%05lld", scaled(v));
        case kRadixHex: return Printf("%05llx", (long long)uint32_t(scaled(v)));
        case kRadixOctal: return Printf("%05llo", (long long)uint32_t(scaled(v)));
        case kRadixTwoPart: {
            int64_t n = scaled(v);
            return Printf("%03lld%03lld", ((n >> 8) & 255) + 1, (n & 255) + 1);
        }
        case kRadixK: {
            int64_t n = scaled(v);
            return Printf("%03lld%02lld", (n >> 6) & 0xFFFF, n & 63);
        }
        case kRadixUnit: {
            int64_t n = scaled(v);
            return Printf("%03lld%03lld", (n >> 10) & 255, n & 1023);
        }
        case kRadixQ1:
        case kRadixQ2: {
            int64_t n = scaled(v & 4095) + (dev.radix == kRadixQ2 ? 4096 : 0);
            return Printf("%1lld%04lld", (v >> 12) & 15, n);
        }
        default: return std::string();
    }
}

std::string FormatBit(const Device& dev, int64_t address, BYTE b) {
    const int64_t w = dev.wordOffset, o = dev.offset;
    if (dev.radix == kRadixUnit) {
        BYTE slotRadix = dev.format == kBitHex ? kRadixHex : dev.format == kBitOctal ? kRadixOctal : kRadixDecimal;
        const char* slotFormat = slotRadix == kRadixHex ? "%03llx" : slotRadix == kRadixOctal ? "%03llo" : "%03lld";
        return Printf("%04lld", (address >> 10) & 255) + Printf(slotFormat, address & 1023) + Printf("%02lld", b & 15);
    }
    std::string bitText;
    int64_t word;
    int width = 5;
    switch (dev.format) {
        case kBitDecimal:
            bitText = Printf("%02lld", b - o);
            word = address - w;
            break;
        case kBitHex:
            bitText = Printf("%1llx", b);
            word = address - w;
            break;
        case kBitOctal:
            bitText = Printf("%1llo", (long long)uint32_t((b & 7) - o));
            word = address * 2 - w + b / 8;
            break;
        case kBitPair:
            bitText = Printf("%02lld", (b & 7) - o);
            word = address * 2 - w + b / 8;
            break;
        case kBitThree: {
            int64_t rel = address - w;
            bitText = Printf("%03lld", (rel % 16) * 16 + b - o);
            word = rel / 16;
            width = 4;
            break;
        }
        default:
            word = address * 16 - o + b;
            break;
    }
    if (IsQ(dev.radix)) width = 5;
    std::string number = WordNumberText(dev.radix, word, width);
    return number.empty() ? number : number + bitText;
}

}  // namespace

bool CPLCTypeLIB::SplitStation(DWORD value, DWORD& station, DWORD& address) const {
    if (m_project.addressMode == 1) {
        station = value >> 24;
        address = value & kAddressMask;
        return true;
    }
    // The auxiliary flag is no part of the address a text shows.
    station = 0;
    address = value & ~kAuxiliaryBit;
    return false;
}

int CPLCTypeLIB::CheckAddress(BYTE strict, BYTE& bit, DWORD& value, const CString& text, WORD p, WORD code,
                              BYTE auxiliary) const {
    std::string_view t = text.view();
    PartReader read;
    bool stationDigits = true;
    DWORD station = 0;
    const bool extended = m_project.addressMode == 1;
    if (extended) {
        station = m_project.plcStation;
        size_t hash = t.find('#');
        if (hash != std::string_view::npos) {
            const std::string_view stationText = t.substr(0, hash);
            stationDigits = !stationText.empty() && hmi::AllDigits(stationText, 10);
            station = hmi::DecimalField(stationText);
            t = t.substr(hash + 1);
        }
        if (station > kMaxStation) return kBadStation;
    }
    int row = RowOfCode(p, code);
    if (row < 0) return kNoSuchDevice;
    const Device dev{m_deviceKinds[p][row],  m_deviceRadix[p][row],  m_deviceFormats[p][row],     m_deviceMax[p][row],
                     m_deviceMin[p][row],    m_deviceOffsets[p][row], m_deviceWordOffsets[p][row]};

    DWORD address = 0;
    BYTE outBit = 0;
    int result;
    if (dev.kind == kBitDevice) {
        result = CheckBitAddress(dev, t, read, address, outBit);
    } else {
        result = CheckWordAddress(dev, t, read, address);
        // Double words at compiler level 1 take an even bit value from the
        // caller (the word-count qualifier).
        if (result == 1 && dev.format == kWordDouble && strict == 1 && m_project.compilerLevel == 1 && (bit & 1))
            result = kTypeMismatch;
    }
    if (result != 1) return result;
    // The compilers take a text only when it is a number of the device's
    // notation: an empty text or a stray character would give an address
    // nobody wrote.
    if (strict == 1 && (t.empty() || !stationDigits || !read.AllDigits())) return kTypeMismatch;
    if (extended) address |= station << 24;
    if (auxiliary) address |= kAuxiliaryBit;
    value = address;
    if (dev.kind == kBitDevice) bit = outBit;
    return 1;
}

int CPLCTypeLIB::FormatAddress(BYTE bit, DWORD value, CString& text, WORD p, WORD code, int) const {
    if (p >= kMaxPlcTypes || code >= kMaxRows) return 1;
    int row = RowOfCode(p, code);
    if (row < 0) return kNoSuchDevice;
    const Device dev{m_deviceKinds[p][row],  m_deviceRadix[p][row],  m_deviceFormats[p][row],     m_deviceMax[p][row],
                     m_deviceMin[p][row],    m_deviceOffsets[p][row], m_deviceWordOffsets[p][row]};
    DWORD station = 0, address = 0;
    bool showStation = SplitStation(value, station, address);
    std::string out = dev.kind == kBitDevice ? FormatBit(dev, address, bit) : FormatWord(dev, address);
    if (showStation) out = std::to_string(station) + "#" + out;
    text = CString(std::move(out));
    return 1;
}
