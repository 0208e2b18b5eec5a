/*
 * Turns the store's text into sections of typed values, edits them in memory and writes them out
 * again. The constructor takes one line at a time through Unescape and ParseValue and adds the
 * result with Set; Text goes the other way through Escape and FormatValue. Each vector has a map
 * from folded name to position beside it, and the two must change together: adding appends to
 * both, deleting rebuilds the map. Pointers and references into the vectors hold only until the
 * next change.
 */
#include "platform/base/registryfile.h"

#include <cstdio>

#include "platform/base/nocase.h"

namespace hmi {

namespace {

const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = FoldAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The escaped characters are those the line format gives a meaning, so a name cannot end early at
// '=' or look like a header or comment, and a line feed cannot split a value. "a=b" becomes
// "a\x3db"; a space stays as it is.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (b < 0x20 || b > 0x7E || c == '=' || c == '[' || c == ']' || c == ';') {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
      out += char(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      // With the loop's own step this passes the four characters of an escape: "\x3d" gives 3 * 16
      // + 13 = 61, which is '='.
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<RegistryFile::Value> ParseValue(std::string_view text) {
  RegistryFile::Value value;
  std::optional<std::string> bytes;
  if (text.substr(0, 6) == "dword:") {
    bytes = HexDecode(text.substr(6));
    // Exactly eight digits are needed, so a shortened number is refused rather than padded.
    if (!bytes || bytes->size() != 4) return std::nullopt;
    value.type = RegistryFile::Type::kNumber;
    // The highest byte comes first: 00000014 gives 20.
    for (char b : *bytes) value.number = (value.number << 8) | static_cast<unsigned char>(b);
    return value;
  }
  if (text.substr(0, 4) == "str:") {
    value.type = RegistryFile::Type::kString;
    bytes = Unescape(text.substr(4));
  } else if (text.substr(0, 4) == "hex:") {
    value.type = RegistryFile::Type::kBinary;
    bytes = HexDecode(text.substr(4));
  }
  // Reached without bytes for an unknown tag as well as for text that did not decode.
  if (!bytes) return std::nullopt;
  value.bytes = std::move(*bytes);
  return value;
}

// The index of a list of named things after some left it.
template <class Named>
void Reindex(const std::vector<Named>& list, std::unordered_map<std::string, size_t>& index) {
  // Removing an item shifts the positions of those after it, so the whole map is built anew.
  index.clear();
  for (size_t i = 0; i < list.size(); ++i) index.emplace(FoldedAscii(list[i].name), i);
}

std::string FormatValue(const RegistryFile::Value& value) {
  switch (value.type) {
    case RegistryFile::Type::kNumber: {
      char text[16];
      // Zero padding gives the eight digits ParseValue insists on; with the tag and terminator
      // that is 15 of the 16 bytes.
      std::snprintf(text, sizeof text, "dword:%08x", unsigned(value.number));
      return text;
    }
    case RegistryFile::Type::kString:
      return "str:" + Escape(value.bytes);
    case RegistryFile::Type::kBinary:
      return "hex:" + HexEncode(value.bytes);
  }
  return {};
}

}  // namespace

std::string HexEncode(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // The cast keeps a byte above 0x7F from shifting as a negative number and indexing before the
    // table.
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::optional<std::string> HexDecode(std::string_view text) {
  // An even length also keeps text[i + 1] in range below. Empty text passes and decodes to an
  // empty string, not nullopt.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += char(hi * 16 + lo);
  }
  return out;
}

RegistryFile::RegistryFile(std::string_view text) {
  std::optional<std::string> section;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A header that does not read clears the section, so the lines under it are dropped instead
      // of landing in the section before.
      section = line.back() == ']' && line.size() >= 2 ? Unescape(line.substr(1, line.size() - 2)) : std::nullopt;
      // Added even if no values follow, so an empty section survives being read and written.
      if (section) SectionOf(*section);
      continue;
    }
    // The first '=' ends the name, as one inside a name is written "\x3d".
    const size_t eq = line.find('=');
    if (!section || eq == std::string_view::npos) continue;
    std::optional<std::string> name = Unescape(line.substr(0, eq));
    std::optional<Value> value = ParseValue(line.substr(eq + 1));
    // For a repeated name the later value wins, but the place and spelling of the first stay.
    if (name && value) Set(*section, *name, std::move(*value));
  }
}

std::string RegistryFile::Text() const {
  std::string text;
  for (const Section& section : sections_) {
    text += "[" + Escape(section.name) + "]\n";
    for (const Entry& entry : section.entries) text += Escape(entry.name) + "=" + FormatValue(entry.value) + "\n";
  }
  return text;
}

RegistryFile::Section* RegistryFile::FindSection(std::string_view section) {
  const auto it = index_.find(FoldedAscii(section));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

const RegistryFile::Section* RegistryFile::FindSection(std::string_view section) const {
  return const_cast<RegistryFile*>(this)->FindSection(section);
}

RegistryFile::Section& RegistryFile::SectionOf(std::string_view section) {
  // The size is the position a new section is about to get, 2 when there are two already; for a
  // known name emplace leaves the map alone.
  const auto [it, added] = index_.emplace(FoldedAscii(section), sections_.size());
  if (added) sections_.push_back(Section{std::string(section), {}, {}});
  return sections_[it->second];
}

const RegistryFile::Entry* RegistryFile::FindEntry(const Section& section, std::string_view name) {
  const auto it = section.index.find(FoldedAscii(name));
  return it == section.index.end() ? nullptr : &section.entries[it->second];
}

const RegistryFile::Value* RegistryFile::Find(std::string_view section, std::string_view name) const {
  const Section* s = FindSection(section);
  const Entry* entry = s ? FindEntry(*s, name) : nullptr;
  return entry ? &entry->value : nullptr;
}

void RegistryFile::Set(std::string_view section, std::string_view name, Value value) {
  Section& s = SectionOf(section);
  const auto [it, added] = s.index.emplace(FoldedAscii(name), s.entries.size());
  if (added)
    s.entries.push_back({std::string(name), std::move(value)});
  else
    s.entries[it->second].value = std::move(value);
}

void RegistryFile::Delete(std::string_view section, std::string_view name) {
  Section* s = FindSection(section);
  // A section that loses its last entry stays, and Text still writes its header.
  if (!s || !s->index.erase(FoldedAscii(name))) return;
  // The map goes by FoldedAscii and the vector by EqualNoCase, so both must agree on which names
  // are equal.
  std::erase_if(s->entries, [&](const Entry& entry) { return EqualNoCase(entry.name, name); });
  Reindex(s->entries, s->index);
}

void RegistryFile::DeleteSection(std::string_view section) {
  if (!index_.erase(FoldedAscii(section))) return;
  std::erase_if(sections_, [&](const Section& s) { return EqualNoCase(s.name, section); });
  Reindex(sections_, index_);
}

}  // namespace hmi
