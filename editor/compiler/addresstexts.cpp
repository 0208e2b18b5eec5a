/*
 * Writes numeric device addresses as text in the notation of the PLC type, and splits built-in
 * references into library, item and colour. Both text functions fetch the device's radix, format
 * and offsets from the type library, take the station off the top byte and then compose the
 * digits. The radix chooses the layout; the format tells how a word is scaled or how the bit is
 * written. TakeAuxBit has to run earlier, since its flag lies in the same byte as the station.
 */
#include "editor/compiler/addresstexts.h"

#include <string>

#include "editor/libraries/plctypelib.h"
#include "formats/plctypefile.h"
#include "platform/base/falsewarnings.h"

namespace pt = hmi::plctype;

namespace hmi::decompiler {

namespace {

// Multi-station word addresses: each station's range starts here.
constexpr LONG kStationSpan = 0x199999;
constexpr int kStations = 4;
constexpr BYTE kFirstBuiltinLibrary = 80;
constexpr BYTE kSecondBuiltinLibrary = 81;
constexpr BYTE kBuiltinItems = 48;

std::string InBase(LONG v, int base) {
    HMI_LITERAL_JOIN(if (v < 0) return "-" + InBase(-v, base);)
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    // The body runs once even for 0, which gives "0" instead of an empty text.
    do {
        out.insert(out.begin(), kDigits[v % base]);
        v /= base;
    } while (v != 0);
    return out;
}
std::string Dec(LONG v) { return InBase(v, 10); }
std::string Pad(std::string t, size_t width) { return t.size() < width ? std::string(width - t.size(), '0') + t : t; }

struct Device {
    BYTE radix = 0;
    BYTE format = 0;
    LONG offset = 0;
    LONG wordOffset = 0;
};

Device Lookup(const AddressTextContext& c, WORD device, bool aux) {
    Device d;
    if (!c.types) return d;
    const int found = c.types->FindPLCIndexById(aux ? c.auxTypeId : c.plcTypeId, aux ? 1 : 0);
    const WORD p = WORD(found);  // not found: a slot the lookups answer with their neutral values
    d.radix = c.types->GetDeviceRadix(p, device);
    d.format = c.types->GetDeviceFormat(p, device);
    d.offset = c.types->GetDeviceOffset(p, device);
    d.wordOffset = c.types->GetDeviceWordOffset(p, device);
    return d;
}

// The station in bits 24 and up, taken off the address; "" for none.
std::string TakeStation(DWORD& a) {
    if ((a >> 24) == 0) return std::string();
    const std::string station = Dec(LONG(a >> 24));
    a &= 0xFFFFFF;
    return station;
}

LONG ScaleWord(LONG v, BYTE format) {
    switch (format) {
        case pt::kWordE: return v >> 3;
        case pt::kWordF: return v >> 2;
        case pt::kWordDouble: return v >> 1;
        case pt::kWordByte: return v * 2;
        default: return v;
    }
}

std::string WithStation(const std::string& station, const std::string& text) {
    return station.empty() ? text : station + "#" + text;
}

}  // namespace

bool IsWordDevice(const AddressTextContext& context, WORD device, bool aux) {
    if (!context.types) return false;
    const WORD p = WORD(context.types->FindPLCIndexById(aux ? context.auxTypeId : context.plcTypeId, aux ? 1 : 0));
    const BYTE row = context.types->FindDeviceIndex(p, device);
    return row != 255 && context.types->GetDeviceKind(p, row) == pt::kWordDevice;
}

// Left in place, bit 31 would be read by TakeStation as 128 added to the station number.
bool TakeAuxBit(DWORD& address) {
    const bool aux = (address & 0x80000000u) != 0;
    address &= 0x7FFFFFFFu;
    return aux;
}

CString WordAddressText(const AddressTextContext& context, WORD device, DWORD address, bool aux) {
    const Device d = Lookup(context, device, aux);
    DWORD a = address;
    std::string station = TakeStation(a);
    // Only an address without a station in its top byte is split by range. Two spans plus 5 give
    // station 2 and leave 5. The quotient can reach 10 here, so it is held to 4 and the excess
    // stays in the address.
    if (station.empty() && context.addressMode != 0 && LONG(a) >= kStationSpan) {
        const LONG n = std::min<LONG>(LONG(a) / kStationSpan, kStations);
        station = Dec(n);
        a = DWORD(LONG(a) - n * kStationSpan);
    }
    const LONG v = ScaleWord(LONG(a), d.format) - d.offset;
    std::string text;
    switch (d.radix) {
        case pt::kRadixQ1:
        case pt::kRadixQ2: {
            // The low 12 bits are the number and the next four count ten thousands: unscaled and
            // without offset, 0x2005 gives 20005, or 24101 with the 4096 of kRadixQ2.
            const LONG low = ScaleWord(LONG(a & 0xFFF), d.format) - d.offset;
            const LONG high = LONG((a >> 12) & 0xF);
            text = Dec(low + high * 10000 + (d.radix == pt::kRadixQ2 ? 4096 : 0));
            break;
        }
        case pt::kRadixTwoPart: {
            // Adding 257 starts both parts at 1: v = 0 gives 1001 and v = 254 gives 1255, while v
            // = 255 moves on to 2000.
            const LONG t = v + 257;
            text = Dec(t >> 8) + Pad(Dec(t & 255), 3);
            break;
        }
        case pt::kRadixK: text = Dec(v >> 6) + Pad(Dec(v & 63), 2); break;
        // The low ten bits become three digits behind the unit: 1029 gives 1005.
        case pt::kRadixUnit: text = Dec(v >> 10) + Pad(Dec(v & ~LONG(0xFF << 10)), 3); break;
        case pt::kRadixDecimal: text = Dec(v); break;
        case pt::kRadixHex: text = InBase(v, 16); break;
        default: text = InBase(v, 8); break;
    }
    return CString(WithStation(station, text).c_str());
}

CString BitAddressText(const AddressTextContext& context, WORD device, DWORD address, BYTE bit, bool aux) {
    const Device d = Lookup(context, device, aux);
    DWORD a = address;
    const std::string station = TakeStation(a);
    const LONG A = LONG(a);
    if (d.radix == pt::kRadixQ1 || d.radix == pt::kRadixQ2) {
        // Counts bytes, two to a word: word 3, bit 10 is bit 2 of byte 7 when the offset is 0,
        // written 72 for kRadixQ1.
        const LONG v = (bit >> 3) + 2 * A - d.wordOffset;
        const LONG number = ((v >> 12) & 0xF) * 10000 + (v & 0xFFF) + (d.radix == pt::kRadixQ2 ? 4096 : 0);
        return CString((Dec(number) + InBase(bit & 7, 8)).c_str());
    }
    std::string text;
    if (d.radix == pt::kRadixUnit) {
        const LONG slot = A & ~LONG(0xFF << 10);
        const int base = d.format == pt::kBitHex ? 16 : d.format == pt::kBitOctal ? 8 : 10;
        // Word 1029, bit 7 with a decimal slot gives 1, 005 and 07, so 100507.
        text = Dec(A >> 10) + Pad(InBase(slot, base), 3) + Pad(Dec(bit), 2);
    } else {
        std::string bitText;
        LONG word = 0;
        switch (d.format) {
            case pt::kBitDecimal:
                bitText = Pad(Dec(bit), 2);
                word = A - d.wordOffset;
                break;
            case pt::kBitHex:
                bitText = InBase(bit, 16);
                word = A;
                break;
            case pt::kBitOctal:
                bitText = InBase(bit & 7, 8);
                word = (bit >> 3) + 2 * A - d.wordOffset;
                break;
            case pt::kBitPair: {
                // The low byte of the offset shifts the bit first: bit 3 with an offset of 1
                // becomes 2, written 02.
                const BYTE shifted = BYTE((bit - (d.offset & 255)) & 255);
                HMI_LITERAL_JOIN(bitText = "0" + Dec(shifted & 7);)
                word = (shifted >> 3) + 2 * A - d.wordOffset;
                break;
            }
            // One running bit number without separate bit digits: word 2, bit 5 and offset 0 make
            // 37, which is 45 in octal.
            default: word = 16 * A - d.offset + bit; break;
        }
        const int base = d.radix == pt::kRadixDecimal ? 10 : d.radix == pt::kRadixHex ? 16 : 8;
        text = InBase(word, base) + bitText;
    }
    return CString(WithStation(station, text).c_str());
}

void DecodeBuiltinReference(WORD value, BYTE& library, BYTE& item, BYTE& colour) {
    // The top bit of the value is dropped. 0x3214 holds item 50 and colour 20; 50 is past the 48
    // items of library 80, so it becomes item 2 of library 81.
    item = BYTE((value >> 8) & 0x7F);
    colour = BYTE(value);
    library = kFirstBuiltinLibrary;
    if (item >= kBuiltinItems) {
        library = kSecondBuiltinLibrary;
        item = BYTE(item - kBuiltinItems);
    }
}

}  // namespace hmi::decompiler
