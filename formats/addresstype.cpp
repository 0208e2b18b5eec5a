/*
 * Sizes a PLC device type's simulated memory and writes its addresses as text, both driven by
 * single-letter codes in the type's row. AddressText picks WordText or BitText by device kind;
 * each first converts the raw address to the row's unit, then prints it in the row's number
 * format. StationAddressText is a separate last step that takes the finished text. No state is
 * kept between calls, and an unsupported letter or form yields an empty string instead of an
 * error.
 */
#include "formats/addresstype.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "formats/plctypefile.h"

namespace hmi::plctype {

namespace {


// The attribute lets the compiler check arguments against the format. Results are cut to 159
// characters, which also limits a long type name or a station-prefixed text.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  char buffer[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

INT SimulatedWords(const PlcAddressRow& r) {
  // The arithmetic stays in long long so that a doubled maximum is bounded before it is narrowed
  // to INT.
  const long long max = r.maximum;
  long long words = 0;
  if (r.kind == kBitDevice) {
    // The + 1 makes room for the unit holding the highest address: for N, a maximum of 100 gives
    // 100 / 16 + 1 = 7 words.
    if (r.bitLetter[0] == 'N') words = max / 16 + 1;
    else if (r.bitLetter[0] == 'O') words = max / 8 + 1;
    else words = max * 2 + 1;
  } else {
    if (r.bitLetter[0] == 'T' || r.bitLetter[0] == 'W') words = max;
    else if (r.bitLetter[0] == 'B') words = max / 2;
    else if (r.bitLetter[0] == 'D') words = max * 2;
  }
  if (words < 0) return 0;
  return words > kMaxSimulatedWords ? kMaxSimulatedWords : INT(words);
}

namespace {

std::string WordText(INT form, INT count, const PlcAddressRow& r, INT address, INT bit, const char* name) {
  const INT a = INT((long long)address - r.offset);
  // Only ever clears ok, so one flag covers both halves of a split address. T, though
  // SimulatedWords accepts it, has no scaling here and gives an empty text.
  auto scale = [&](INT v, bool* ok) -> INT {
    switch (r.bitLetter[0]) {
      case 'B': return INT(2LL * v);
      case 'D': return v / 2;
      case 'W': return v;
      default: *ok = false; return 0;
    }
  };
  bool ok = true;
  // K and T print the address as two numbers. K splits off the low 6 bits: 130 becomes 2 and 2,
  // "00202" in form 2 with letter W. T splits by bytes and counts both from 1: 258 becomes 2 and
  // 3, "002003".
  if (r.format[0] == 'K' || r.format[0] == 'T') {
    INT h, l;
    if (r.format[0] == 'K') {
      h = a >> 6;
      l = a & 0x3F;
    } else {
      h = ((a >> 8) & 0xFF) + 1;
      l = (a & 0xFF) + 1;
    }
    h = scale(h, &ok);
    l = scale(l, &ok);
    if (!ok) return {};
    const bool k = r.format[0] == 'K';
    switch (form) {
      case 0: return k ? Printf("%03d%02d,%02d", h, l, bit) : Printf("%03d%03d,%02d", h, l, bit);
      case 1: return k ? Printf("Address:%03d%02d , %02dWords", h, l, count)
                       : Printf("Address:%03d%03d , %02dWords", h, l, count);
      case 2: return k ? Printf("%03d%02d", h, l) : Printf("%03d%03d", h, l);
      case 3: return k ? Printf("%s%d%02d", name, h, l) : Printf("%s%d%03d", name, h, l);
      default: return {};
    }
  }
  const INT v = scale(a, &ok);
  if (!ok) return {};
  // The hex and octal conversions take unsigned, so a negative value prints as its two's
  // complement.
  const unsigned u = unsigned(v);
  switch (r.format[0]) {
    case 'D':
      switch (form) {
        case 0: return Printf("%05d,%02d", v, bit);
        case 1: return Printf("Address:%05d , %02dWords", v, count);
        case 2: return Printf("%05d", v);
        case 3: return Printf("%s%d", name, v);
        default: return {};
      }
    case 'H':
      switch (form) {
        case 0: return Printf("%05x,%02d", u, bit);
        case 1: return Printf("Address:%05x , %02dWords", u, count);
        case 2: return Printf("%05x", u);
        case 3: return Printf("%s%x", name, u);
        default: return {};
      }
    case 'O':
      switch (form) {
        case 0: return Printf("%05o,%02d", u, bit);
        case 1: return Printf("Address:%05o , %02dWords", u, count);
        case 2: return Printf("%05o", u);
        case 3: return Printf("%s%o", name, u);
        default: return {};
      }
    default: return {};
  }
}

std::string BitText(INT form, INT count, const PlcAddressRow& r, INT address, INT bit, const char* name) {
  // Form 1 describes a run of whole words, so its address starts at bit 0 whatever the caller
  // passes.
  const long long c = form == 1 ? 0 : bit;
  const long long addr = address;
  std::string s;
  long long w = 0;
  // s receives the bit digits and w the number before them. N has no separate digits: address 3,
  // bit 5 is 53 with a zero offset. Elsewhere wordOffset shifts w, while offset shifts the bit
  // digits, except for H, which ignores it.
  switch (r.bitLetter[0]) {
    case 'N': w = addr * 16 + c - r.offset; break;
    case 'O':
      s = Printf("%1d", INT(c % 8 - r.offset));
      // The address doubles because a 16-bit word spans two groups of 8 bits: with zero offsets,
      // address 3, bit 10 gives group 7, bit 2.
      w = addr * 2 - r.wordOffset + c / 8;
      break;
    case 'P':
      s = Printf("%02d", INT(c % 8 - r.offset));
      w = addr * 2 - r.wordOffset + c / 8;
      break;
    case 'D':
      s = Printf("%02d", INT(c - r.offset));
      w = addr - r.wordOffset;
      break;
    case 'H':
      s = Printf("%1x", unsigned(INT(c)));
      w = addr - r.wordOffset;
      break;
    case 'R':
      s = Printf("%03d", INT((addr % 16) * 16 + c - r.offset));
      w = (addr / 256) / 16 - r.wordOffset;
      break;
    default: return {};
  }
  const INT wi = INT(w);
  const unsigned wu = unsigned(wi);
  // R has three bit digits and pads the address part to four; the other letters pad it to five.
  const bool four = r.bitLetter[0] == 'R';
  const char* sp = s.c_str();
  switch (r.format[0]) {
    case 'D':
      if (form == 1) return four ? Printf("Address:%04d%s , %02dWords", wi, sp, count)
                                 : Printf("Address:%05d%s , %02dWords", wi, sp, count);
      if (form == 3) return Printf("%s%d%s", name, wi, sp);
      if (form == 0 || form == 2) return four ? Printf("%04d%s", wi, sp) : Printf("%05d%s", wi, sp);
      return {};
    case 'H':
      if (form == 1) return four ? Printf("Address:%04x%s , %02dWords", wu, sp, count)
                                 : Printf("Address:%05x%s , %02dWords", wu, sp, count);
      if (form == 3) return Printf("%s%x%s", name, wu, sp);
      if (form == 0 || form == 2) return four ? Printf("%04x%s", wu, sp) : Printf("%05x%s", wu, sp);
      return {};
    case 'O':
      if (form == 1) return four ? Printf("Address:%04o%s , %02dWords", wu, sp, count)
                                 : Printf("Address:%05o%s , %02dWords", wu, sp, count);
      if (form == 3) return Printf("%s%o%s", name, wu, sp);
      if (form == 0 || form == 2) return four ? Printf("%04o%s", wu, sp) : Printf("%05o%s", wu, sp);
      return {};
    default: return {};
  }
}

}  // namespace

std::string AddressText(INT form, INT count, const PlcAddressRow& row, INT address, INT bit,
                        const char* typeName) {
  // A null name must not reach the %s conversions in form 3.
  const char* name = typeName ? typeName : "";
  return row.kind == kWordDevice ? WordText(form, count, row, address, bit, name)
                                 : BitText(form, count, row, address, bit, name);
}

std::string StationAddressText(const std::string& text, BYTE typeId, bool multiStation, INT station) {
  // Type ids 0, 8 and 120 upward keep their text unprefixed even in multi-station mode.
  const bool takesStation = (typeId >= 1 && typeId <= 7) || (typeId >= 9 && typeId <= 119);
  if (!multiStation || !takesStation) return text;
  // Only the low 16 bits of the station are printed. Station 3 with "00053" gives "3#00053".
  return Printf("%d#%s", INT(station & 0xFFFF), text.c_str());
}

}  // namespace hmi::plctype
