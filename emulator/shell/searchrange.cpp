/*
 * Turns the two texts of an address search into one station and a from/to pair of internal
 * numbers. ParseSearchRange cuts the texts to length, takes the station off their front, then lets
 * the row's kind choose WordAddress or BitAddress for both ends. Failures travel up as empty
 * optionals and end as false. The sums run in long long and are checked against the INT range at
 * the very end.
 */
#include "emulator/shell/searchrange.h"

#include <optional>

#include <climits>

#include "formats/plctypefile.h"

namespace hmi::shell {
namespace {
using plctype::PlcAddressRow;

constexpr std::size_t kMaxText = 32;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits as a number of radix; an empty text is 0. Characters that
// are no digit of the radix, or a value beyond the int range, fail.
std::optional<long long> Number(std::string_view digits, int radix) {
  // The limit test after each digit keeps value below 2^31, so the next multiplication cannot
  // overflow a long long however long the text is.
  long long value = 0;
  for (char c : digits) {
    int d = DigitValue(c);
    if (d < 0 || d >= radix) return std::nullopt;
    value = value * radix + d;
    if (value > 0x7FFFFFFF) return std::nullopt;
  }
  return value;
}

int WordRadix(char letter) {
  switch (letter) {
    case 'D':
    case 'K':
    case 'T': return 10;
    case 'H': return 16;
    case 'O': return 8;
    default: return 0;
  }
}

std::optional<long long> WordAddress(std::string_view text, const PlcAddressRow& row) {
  const int radix = WordRadix(row.format[0]);
  if (radix == 0 || text.empty()) return std::nullopt;
  auto n = Number(text, radix);
  if (!n) return std::nullopt;
  long long v = *n + row.offset;
  // The digits above the last three count in steps of 256, and 1001 becomes 0. With offset 0, 2003
  // gives 2 * 256 + 3 - 257 = 258.
  if (row.format[0] == 'T') v = (v / 1000) * 256 + v % 1000 - 257;
  // The offset is already in v here, so it is halved or doubled too: 10 becomes 5 for 'B' and 20
  // for 'D'.
  if (row.bitLetter[0] == 'B') v /= 2;
  if (row.bitLetter[0] == 'D') v *= 2;
  return v;
}

// The last bitDigits characters are the bit and the rest is the word. With letters 'D' and 'D' and
// offset 0, "1205" is word 12, bit 5, so 12 * 16 + 5 = 197.
std::optional<long long> BitAddress(std::string_view text, const PlcAddressRow& row) {
  int bitDigits = 0, bitRadix = 10, perWord = 16;
  switch (row.bitLetter[0]) {
    case 'D': bitDigits = 2; break;
    case 'H': bitDigits = 1, bitRadix = 16; break;
    case 'O': bitDigits = 1, bitRadix = 8, perWord = 8; break;
    case 'N': perWord = 1; break;
    default: return std::nullopt;
  }
  const char word = row.format[0];
  const int radix = word == 'D' ? 10 : word == 'H' ? 16 : word == 'O' ? 8 : 0;
  if (radix == 0 || text.empty()) return std::nullopt;
  // A text no longer than the bit part is all bit: "5" leaves an empty word text, which Number
  // reads as word 0.
  const std::size_t split = text.size() > std::size_t(bitDigits) ? text.size() - std::size_t(bitDigits) : 0;
  auto w = Number(text.substr(0, split), radix);
  auto b = Number(text.substr(split), bitRadix);
  if (!w || !b) return std::nullopt;
  const long long v = perWord == 1 ? *w : *b + *w * perWord;
  return v + row.offset;
}

// Splits "s#address" into its station; a text without '#' keeps the default.
bool SplitStation(std::string_view& text, bool multiStation, WORD defaultStation, WORD& station) {
  station = defaultStation;
  const std::size_t hash = text.find('#');
  if (!multiStation || hash == std::string_view::npos) return true;
  auto s = Number(text.substr(0, hash), 10);
  // Number reads an empty text as 0, so a leading '#' has to be refused by its position.
  if (!s || hash == 0 || *s > 0xFFFF) return false;
  station = WORD(*s);
  text.remove_prefix(hash + 1);
  return true;
}

}  // namespace

bool ParseSearchRange(std::string_view fromText, std::string_view toText, const plctype::PlcAddressRow& row,
                      bool multiStation, WORD defaultStation, SearchRange& range) {
  fromText = fromText.substr(0, kMaxText);
  toText = toText.substr(0, kMaxText);
  if (fromText.empty()) return false;
  WORD fromStation = 0, toStation = 0;
  if (!SplitStation(fromText, multiStation, defaultStation, fromStation)) return false;
  const bool hasTo = !toText.empty();
  if (hasTo && !SplitStation(toText, multiStation, defaultStation, toStation)) return false;
  if (hasTo && toStation != fromStation) return false;
  // From here on a failure leaves the caller's range overwritten with the station and 0 to 0.
  range = SearchRange{};
  range.station = fromStation;
  if (row.kind != hmi::plctype::kWordDevice && row.kind != hmi::plctype::kBitDevice) return true;
  auto address = row.kind == hmi::plctype::kWordDevice ? WordAddress : BitAddress;
  auto from = address(fromText, row);
  if (!from) return false;
  auto to = hasTo ? address(toText, row) : from;
  if (!to || *to < *from) return false;
  if (*from < INT_MIN || *to > INT_MAX) return false;
  range.from = INT(*from);
  range.to = INT(*to);
  return true;
}

}  // namespace hmi::shell
