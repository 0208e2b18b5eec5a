/*
 * Turns PLC words into display text and an operator's text back into a value. Decimal formatting
 * loads the value into a long double, brings it to a whole number of the smallest decimal shown,
 * writes digits and sign, then inserts the point and applies the zero mode. Parsing goes the other
 * way: it gathers the digits without the point, counts the decimals apart and undoes a range
 * conversion. Hex and binary skip the scaling and show bits. Nothing is kept between calls, and
 * lengths are handed back because the text has no terminator.
 */
#include "emulator/objects/numberformat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

BYTE KindOf(const NumberFormat& f) { return BYTE(f.bFormat & 0x0F); }

// Digits before and after the point as used for the text: negative counts
// read as 0 and the field is bounded by the 32-character text buffer.
struct Field {
  INT digits;
  INT decimals;
  INT width;
};

// Room for the point is reserved before the decimals are bounded. 40 digits and 2 decimals become
// 30 digits and 1 decimal, a width of exactly 32.
Field FieldOf(const NumberFormat& f) {
  Field field{std::clamp<INT>(f.cDigits, 0, kNumberTextSize), std::max<INT>(f.cDecimals, 0), 0};
  if (field.decimals > 0) {
    field.digits = std::min(field.digits, kNumberTextSize - 2);
    field.decimals = std::min(field.decimals, kNumberTextSize - 1 - field.digits);
    field.width = field.digits + field.decimals + 1;
  } else {
    field.width = field.digits;
  }
  return field;
}

long double PowerOfTen(INT exponent) { return exponent < 1 ? 1.0L : std::pow(10.0L, exponent); }

BYTE Asterisks(char* text, const Field& field) {
  std::memset(text, '*', size_t(field.width));
  if (field.decimals > 0) text[field.digits] = '.';
  return BYTE(field.width);
}

INT WordCount(BYTE words) { return std::clamp<INT>(words, 1, 4); }

// Digits are shifted out from the highest down, so a negative value shows its two's complement: -1
// in one word gives FFFF in hex. When the text is cut to 32 characters, the highest digits are the
// ones left out.
BYTE FormatDigits(long long bits, INT count, INT base, INT perWord, char* text) {
  const INT length = std::min(count * perWord, kNumberTextSize);
  const INT shift = base == 16 ? 4 : 1;
  for (INT i = 0; i < length; ++i) {
    const INT digit = INT((static_cast<unsigned long long>(bits) >> ((length - 1 - i) * shift)) & (base - 1));
    text[i] = "0123456789ABCDEF"[digit];
  }
  return BYTE(length);
}

// Writes the decimal digits of x into the field with its sign, or asterisks
// when it does not fit.
void WriteDecimal(long double x, const Field& field, char* text) {
  const bool negative = x < 0;
  if (negative) x = -x;
  const INT places = field.digits + field.decimals;
  // m is the weight of the first place, so 10 * m is the first number that no longer fits: five
  // places hold up to 99999.
  long double m = PowerOfTen(places - 1);
  long double u = x + 0.5L;
  // Also too large: a value that rounds up past the field, and an infinite
  // or undefined one.
  if (!(x < 10 * m) || !(u < 10 * m)) {
    // The tests above are negated so that a not-a-number, which fails both comparisons, ends here
    // too. The digit places alone are filled, since the caller inserts the point afterwards.
    std::memset(text, '*', size_t(places));
    return;
  }
  // The sign takes the place of the zero before the first nonzero digit: -12 in four places gives
  // 0-12. With no zero there, as for -1234 in four places, the field turns to asterisks.
  bool signPlaced = !negative;
  for (INT i = 0; i < places; ++i) {
    // Clamped because inexact division could give a digit outside 0 to 9, and so a wrong
    // character.
    const INT d = INT(std::clamp(std::floor(u / m), 0.0L, 9.0L));
    text[i] = char('0' + d);
    u -= d * m;
    m /= 10;
    if (signPlaced) continue;
    if (i < field.digits && d != 0) {
      if (i > 0 && (text[i - 1] == '0' || text[i - 1] == ' ')) {
        text[i - 1] = '-';
        signPlaced = true;
      } else {
        std::memset(text, '*', size_t(field.width));
        return;
      }
    } else if (i == field.digits) {
      // No digit before the point was nonzero. The sign goes two places back so that one zero
      // stays before the point: -5 with three digits and two decimals is written 0-005 and becomes
      // 0-0.05.
      if (i >= 2) {
        text[i - 2] = '-';
        signPlaced = true;
      } else {
        std::memset(text, '*', size_t(field.width));
        return;
      }
    }
  }
}

BYTE ApplyZeroMode(char* text, const Field& field, BYTE mode) {
  const INT w = field.width;
  switch (mode) {
    case 0:
      // Stops at the last character and at a zero followed by the point, so 000.50 becomes two
      // blanks and 0.50.
      for (INT i = 0; i + 1 < w && text[i] == '0' && text[i + 1] != '.'; ++i) text[i] = ' ';
      return BYTE(w);
    case 1: {
      INT j = 0;
      while (j < w && text[j] == '0' && !(j + 1 < w && text[j + 1] == '.')) ++j;
      // The text is all zeros, and the first one is kept as the result.
      if (j == w) return 1;
      std::memmove(text, text + j, size_t(w - j));
      std::memset(text + w - j, ' ', size_t(j));
      return BYTE(w - j);
    }
    case 2:
      // Going from right to left carries the sign past each zero before it: 00-12 becomes -0012.
      for (INT i = w - 1; i >= 1; --i)
        if (text[i] == '-' && text[i - 1] == '0') std::swap(text[i], text[i - 1]);
      return BYTE(w);
    default:
      return BYTE(w);
  }
}

// Rounds by the fractional part: above one half away from zero, else toward zero.
long double RoundFloat(long double x) {
  const long double whole = std::trunc(x);
  const long double fraction = std::fabs(x - whole);
  // Exactly one half is dropped: 2.5 gives 2, 2.51 gives 3 and -2.51 gives -3. The half that
  // WriteDecimal adds later does not change a whole number.
  if (fraction > 0.5L) return whole + (x < 0 ? -1 : 1);
  return whole;
}

}  // namespace

INT NumberFieldWidth(const NumberFormat& format) { return FieldOf(format).width; }

bool CheckFloatBytes(void* destination, const void* source, INT count) {
  if (count != 4 && count != 8) return false;
  // Copied before the test, so the destination is filled even when a 4 or 8 byte value is refused.
  std::memcpy(destination, source, size_t(count));
  const BYTE* b = static_cast<const BYTE*>(source);
  // The exponent lies in the top bit of b[2] and the low seven bits of b[3]; all ones mean
  // infinity or not-a-number, whatever the sign. The bytes 00 00 80 7F are refused, while 1.0,
  // stored as 00 00 80 3F, passes.
  if (count == 4) return !((b[2] & 0x80) && (b[3] == 0x7F || b[3] == 0xFF));
  const bool allLowZero = std::all_of(b, b + 6, [](BYTE v) { return v == 0; });
  const bool topAllOnes = b[7] == 0x7F || b[7] == 0xFF;
  if (allLowZero) {
    if (b[6] == 0xF0 && topAllOnes) return false;
    if ((b[6] & 0x0F) == 0 && b[6] != 0xF0) return true;
  }
  return !((b[6] & 0xF0) && topAllOnes);
}

BYTE FormatNumberText(BYTE words, const void* value, char* text, const NumberFormat& format) {
  const INT n = WordCount(words);
  const BYTE kind = KindOf(format);
  const Field field = FieldOf(format);
  const BYTE* bytes = static_cast<const BYTE*>(value);
  long double x = 0;
  if (kind == kFormatSingle || kind == kFormatDouble) {
    BYTE loaded[8] = {};
    if (!CheckFloatBytes(loaded, bytes, n == 1 ? 4 : 2 * n)) return Asterisks(text, field);
    if (kind == kFormatSingle) {
      float f;
      std::memcpy(&f, loaded, sizeof f);
      x = f;
    } else {
      double d;
      std::memcpy(&d, loaded, sizeof d);
      x = d;
    }
  } else if (n == 1) {
    int16_t w;
    std::memcpy(&w, bytes, sizeof w);
    x = w;
  } else {
    // Any larger word count is read as one signed 32-bit number, so the upper two of four words do
    // not affect the text.
    int32_t l;
    std::memcpy(&l, bytes, sizeof l);
    x = l;
  }
  if (kind > kFormatDouble) return BYTE(n);
  if (kind == kFormatHex) return FormatDigits(static_cast<long long>(x), n, 16, 4, text);
  if (kind == kFormatBinary) return FormatDigits(static_cast<long long>(x), n, 2, 16, text);

  // A whole number has its decimals implied, so 1234 with two decimals shows as 12.34 without
  // scaling; a float is multiplied by s first.
  const long double s = PowerOfTen(field.decimals);
  const bool floating = kind == kFormatSingle || kind == kFormatDouble;
  if (floating) {
    x = RoundFloat(x * s);
  } else if (format.bFormat & kFormatConvert) {
    const long double inputSpan = static_cast<long double>(format.nInputHigh) - format.nInputLow;
    if (inputSpan == 0) return Asterisks(text, field);
    // With inputs 0 to 1000 shown as 0 to 100 and one decimal, 500 gives 10 * 50 = 500, which
    // reads 50.0 once the point is in.
    x = s * ((x - format.nInputLow) * (static_cast<long double>(format.nEngHigh) - format.nEngLow) / inputSpan +
             format.nEngLow);
  }
  WriteDecimal(x, field, text);
  if (field.decimals > 0) {
    // Moves from the right end so that no character is overwritten before it is copied: 01234 with
    // three digits becomes 012.34.
    for (INT k = field.width - 1; k > field.digits; --k) text[k] = text[k - 1];
    text[field.digits] = '.';
  }
  return ApplyZeroMode(text, field, format.bZeroMode);
}

bool ParseNumberText(char* text, BYTE* length, void* result, const NumberFormat& format) {
  const BYTE kind = KindOf(format);
  const bool floating = kind == kFormatSingle || kind == kFormatDouble;
  const INT decimals = std::max<INT>(format.cDecimals, 0);
  INT L = std::min<INT>(*length, kNumberTextSize);

  // Surplus decimals are cut.
  if (floating || (kind == kFormatDecimal && decimals > 0)) {
    INT point = -1;
    INT after = 0;
    for (INT i = 0; i < L; ++i) {
      if (point >= 0 && after >= decimals) {
        text[i] = 0;
      } else if (point >= 0) {
        if (text[i] >= '0' && text[i] <= '9') ++after;
      } else if (text[i] == '.') {
        point = i;
      }
    }
    if (point >= 0 && after >= decimals) {
      const INT digits = std::max<INT>(format.cDigits, 0);
      // For 12.3456 with three digits and two decimals the cut is at 6: 12.34 and one zero byte,
      // which the digit loop below passes over.
      const INT cut = std::min({point + 1 + decimals + 1, digits + decimals + 1, L});
      if (cut < L) text[cut] = 0;
      L = cut;
    }
    *length = BYTE(L);
  }

  long double acc = 0;
  INT significant = 0;
  INT point = -1;
  INT afterDigits = 0;
  bool negative = false;
  for (INT i = 0; i < L; ++i) {
    const char c = text[i];
    if (point >= 0 && afterDigits > decimals) {
      if (c == '-' || c == '.') return false;
      continue;
    }
    if (c == '.') {
      if (point >= 0) return false;
      point = i;
      ++significant;
      continue;
    }
    if (c == '-') {
      // A sign is taken before the first digit or point and just once; blanks in front of it do
      // not count.
      if (significant > 0) return false;
      negative = true;
      ++significant;
      continue;
    }
    INT digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) continue;
    ++significant;
    if (point >= 0) ++afterDigits;
    switch (kind) {
      case kFormatDecimal:
      case kFormatMask:
      case kFormatSingle:
      case kFormatDouble:
        // The point leaves no trace in acc: 12.34 gives 1234, and e tells later that two of the
        // digits are decimals.
        acc = acc * 10 + digit;
        break;
      case kFormatHex:
        acc = acc * 16 + digit;
        break;
      case kFormatBinary:
        acc = acc * 2 + digit;
        break;
      default:
        break;
    }
  }

  INT e = 0;
  // Left-aligned text can end in blanks, so its digits are counted: 1.5 with one blank behind it
  // has one decimal, though two characters follow the point.
  if (point >= 0) e = (format.bZeroMode == 1 && kind != kFormatDouble) ? afterDigits : L - point - 1;
  e = std::clamp(e, 0, decimals);
  const long double signedAcc = negative ? -acc : acc;
  const long double low = format.nInputLow;
  const long double high = format.nInputHigh;

  switch (kind) {
    case kFormatDecimal: {
      long double v;
      if (format.bFormat & kFormatConvert) {
        const long double engSpan = static_cast<long double>(format.nEngHigh) - format.nEngLow;
        if (engSpan == 0) return false;
        const long double a = PowerOfTen(e);
        // The inverse of the formatter's conversion, with both sides scaled by a. Inputs 0 to 1000
        // over 0 to 100 and the entry 50.0 give a = 10 and 5000 / 10 = 500.
        v = (low * a + (high - low) * (signedAcc - format.nEngLow * a) / engSpan) / a;
        if (!(low <= v && v <= high)) return false;
        v = std::trunc(v + 0.5L);
      } else {
        // Fills up missing decimals: 1.5 with two decimals is 15 * 100 / 10 = 150, and the limits
        // are compared with that raw value.
        v = std::trunc(signedAcc * PowerOfTen(decimals) / PowerOfTen(e));
        if (!(low <= v && v <= high)) return false;
      }
      // The limits are INTs, so a value that passed them fits the cast.
      const int32_t out = int32_t(v);
      std::memcpy(result, &out, sizeof out);
      return true;
    }
    case kFormatMask: {
      // The low 32 bits of the whole number entered.
      const long double whole = std::fmod(std::trunc(signedAcc), 4294967296.0L);
      // Going through int64_t wraps a negative entry, so -1 is stored as FFFFFFFF in hex. The
      // input limits are not applied to this kind.
      const uint32_t out = uint32_t(int64_t(whole));
      std::memcpy(result, &out, sizeof out);
      return true;
    }
    case kFormatSingle:
    case kFormatDouble: {
      const long double v = signedAcc / PowerOfTen(e);
      if (!(low <= v && v <= high)) return false;
      if (kind == kFormatSingle) {
        const float out = float(v);
        std::memcpy(result, &out, sizeof out);
      } else {
        const double out = double(v);
        std::memcpy(result, &out, sizeof out);
      }
      return true;
    }
    default: {
      // The limits are read as unsigned, so an upper limit of -1 admits every 32-bit pattern.
      if (!(uint32_t(format.nInputLow) <= acc && acc <= uint32_t(format.nInputHigh))) return false;
      const uint32_t out = uint32_t(acc);
      std::memcpy(result, &out, sizeof out);
      return true;
    }
  }
}
