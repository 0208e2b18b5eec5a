/*
 * Converts text between code pages, UTF-16 and UTF-8 through iconv, and tells which bytes lead a
 * double-byte character. A requested code page first passes through Resolve, which yields a
 * supported one. ToUtf16 and FromUtf16 copy pure ASCII directly and otherwise run Convert on a
 * descriptor cached for the thread, while ToUtf8 and FromUtf8 go by way of UTF-16. The ANSI code
 * page is settled at the first GetACP call and stays the same for the rest of the process.
 */
#include "platform/base/codepage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

constexpr WORD kDefaultLangId = 1033;

bool IsSupported(UINT codePage) {
  switch (codePage) {
    case 1252: case 936: case 950: case 949: case 932: case CP_UTF8: return true;
    default: return false;
  }
}

// Accepts decimal, or hexadecimal after 0x, so "0x411" and "1041" give the same value. Null, empty
// text or trailing characters give -1, which the callers reject with their tests for a positive
// value.
long ParseNumber(const char* text) {
  if (!text || !*text) return -1;
  char* end = nullptr;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  long value = std::strtol(hex ? text + 2 : text, &end, hex ? 16 : 10);
  return (*end == '\0' && end != text) ? value : -1;
}

UINT Resolve(UINT codePage) {
  if (codePage == CP_ACP) return GetACP();
  return IsSupported(codePage) ? codePage : 1252;
}

const char* IconvName(UINT codePage) {
  switch (codePage) {
    case 936: return "CP936";
    case 950: return "CP950";
    case 949: return "CP949";
    case 932: return "CP932";
    case CP_UTF8: return "UTF-8";
    default: return "CP1252";
  }
}

// iconv descriptors are not thread-safe and cost a table load to open, so each
// thread keeps its own, one per code page and direction.
class ConverterCache {
 public:
  // Runs when the owning thread ends, closing the descriptors that thread opened.
  ~ConverterCache() {
    for (const Entry& e : entries_) iconv_close(e.cd);
  }
  iconv_t Get(UINT codePage, bool toUnicode) {
    for (const Entry& e : entries_)
      if (e.codePage == codePage && e.toUnicode == toUnicode) return e.cd;
    iconv_t cd = toUnicode ? iconv_open("UTF-16LE", IconvName(codePage)) : iconv_open(IconvName(codePage), "UTF-16LE");
    // A failed open is not cached, so the next call tries again. Convert accepts the failed
    // descriptor.
    if (cd == iconv_t(-1)) return cd;
    entries_.push_back({codePage, toUnicode, cd});
    return cd;
  }

 private:
  struct Entry {
    UINT codePage;
    bool toUnicode;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

thread_local ConverterCache t_converters;

// Bytes 1252 leaves undefined; they map to the C1 controls of the same value.
bool IsUndefined1252(unsigned value) {
  return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Runs a conversion to its end. Converted bytes go to emit; at a sequence iconv
// cannot convert, replace (given its input offset) appends a stand-in and says
// how many input bytes to skip.
template <class Emit, class Replace>
void Convert(iconv_t cd, std::string_view input, Emit emit, Replace replace) {
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    // Without a descriptor each step counts as an unconvertible sequence, so the whole input goes
    // through replace and the loop still ends.
    const size_t rc = cd == iconv_t(-1) ? size_t(-1) : iconv(cd, &in, &inLeft, &out, &outLeft);
    // errno is saved before emit runs, because emit may allocate memory and change it.
    const int error = cd == iconv_t(-1) ? EILSEQ : errno;
    emit(buffer, size_t(out - buffer));
    // E2BIG only means that the buffer is full; iconv has advanced the input, so the loop goes on
    // with an empty buffer.
    if (rc != size_t(-1) || error == E2BIG) continue;
    // iconv stops at the start of the bad sequence, so the consumed length is its offset. The
    // limit keeps inLeft from wrapping below zero.
    const size_t skip = std::min(replace(input.size() - inLeft), inLeft);
    in += skip;
    inLeft -= skip;
    // Puts the descriptor back in its initial state before conversion resumes after the skipped
    // bytes.
    if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

UINT GetACP() {
  static const UINT acp = [] {
    long value = ParseNumber(std::getenv("HMI_ACP"));
    // UTF-8 is refused as the ANSI code page; the language then decides, as it does for an
    // unsupported or unreadable number.
    if (value > 0 && value != CP_UTF8 && IsSupported(UINT(value))) return UINT(value);
    return hmi::CodePageForLanguage(GetSystemDefaultLangID());
  }();
  return acp;
}

// Read at each call (it is asked rarely), so the language a program runs
// under can be chosen for one part of a test process.
WORD GetSystemDefaultLangID() {
  long value = ParseNumber(std::getenv("HMI_LANGID"));
  return (value > 0 && value <= 0xFFFF) ? WORD(value) : kDefaultLangId;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte) {
  switch (Resolve(codePage)) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936: case 949: case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return FALSE;
  }
}

BOOL IsDBCSLeadByte(BYTE byte) { return IsDBCSLeadByteEx(CP_ACP, byte); }

namespace hmi {

UINT CodePageForLanguage(WORD langId) {
  // The low 10 bits hold the language and the rest the region: 0x0804 splits into 0x04 and 0x02
  // and gives 936, while 0x0404 has region 0x01 and gives 950.
  const WORD primary = langId & 0x3FF;
  const WORD sub = langId >> 10;
  switch (primary) {
    case 0x04: return (sub == 0x02 || sub == 0x04) ? 936 : 950;  // PRC and Singapore use simplified
    case 0x11: return 932;
    case 0x12: return 949;
    default: return 1252;
  }
}

std::u16string ToUtf16(std::string_view text, UINT codePage) {
  const UINT cp = Resolve(codePage);
  std::u16string result;
  result.reserve(text.size());
  // ASCII needs no descriptor, so this path works even where iconv lacks the code page.
  if (IsAscii(text)) {
    for (char c : text) result.push_back(char16_t(c));
    return result;
  }
  Convert(t_converters.Get(cp, true), text,
          [&](const char* bytes, size_t size) {
            // Joins low byte first, whatever the byte order of the machine: 0x42 0x30 becomes
            // U+3042.
            for (size_t i = 0; i + 1 < size; i += 2)
              result.push_back(char16_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
          },
          [&](size_t offset) -> size_t {
            // An undefined or incomplete sequence: replace its first byte and go on.
            const unsigned byte = static_cast<unsigned char>(text[offset]);
            result.push_back(cp == 1252 && IsUndefined1252(byte) ? char16_t(byte) : u'\xFFFD');
            return 1;
          });
  return result;
}

std::string FromUtf16(std::u16string_view text, UINT codePage, bool* usedDefault) {
  const UINT cp = Resolve(codePage);
  if (usedDefault) *usedDefault = false;
  std::string result;
  result.reserve(text.size());
  // The units are laid out low byte first to match the "UTF-16LE" name given to iconv. Unit i
  // starts at byte 2 * i, which lets the replacement step turn an offset back into an index.
  std::string bytes(text.size() * 2, '\0');
  bool ascii = true;
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = char(text[i] & 0xFF);
    bytes[2 * i + 1] = char(text[i] >> 8);
    ascii = ascii && text[i] < 0x80;
  }
  if (ascii) {
    for (char16_t c : text) result.push_back(char(c));
    return result;
  }
  Convert(t_converters.Get(cp, false), bytes, [&](const char* out, size_t size) { result.append(out, size); },
          [&](size_t offset) -> size_t {
            // A character the code page cannot hold, or a lone surrogate.
            const size_t index = offset / 2;
            const char16_t unit = text[index];
            if (cp == 1252 && IsUndefined1252(unit)) {
              result.push_back(char(unit));
            } else if (cp == CP_UTF8) {
              result.append("\xEF\xBF\xBD");
            } else {
              result.push_back('?');
              if (usedDefault) *usedDefault = true;
            }
            const bool pair = IsHighSurrogate(unit) && index + 1 < text.size() && IsLowSurrogate(text[index + 1]);
            return pair ? 4 : 2;
          });
  return result;
}

std::string ToUtf8(std::string_view text, UINT codePage) {
  if (IsAscii(text)) return std::string(text);
  return FromUtf16(ToUtf16(text, codePage), CP_UTF8);
}

std::string FromUtf8(std::string_view text, UINT codePage, bool* usedDefault) {
  if (IsAscii(text)) {
    // This return bypasses FromUtf16, which would otherwise clear the flag.
    if (usedDefault) *usedDefault = false;
    return std::string(text);
  }
  return FromUtf16(ToUtf16(text, CP_UTF8), codePage, usedDefault);
}

size_t CharacterSafePrefix(std::string_view text, size_t maxBytes, UINT codePage) {
  if (maxBytes >= text.size()) return text.size();
  // Walks from the start because a trail byte can have the value of a lead byte. With two
  // double-byte characters and maxBytes 3, i reaches 2, the next step would make 4, and the result
  // is 2.
  size_t i = 0;
  while (i < maxBytes) {
    size_t length = (IsDBCSLeadByteEx(codePage, BYTE(text[i])) && i + 1 < text.size()) ? 2 : 1;
    if (i + length > maxBytes) break;
    i += length;
  }
  return i;
}

}  // namespace hmi
