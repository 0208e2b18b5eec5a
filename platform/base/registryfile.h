// One file of the registry-style profile store: sections of named values, each
// a 32-bit number, a string or binary bytes, as a registry key holds them.
//
// The text is line-based and survives any bytes:
//   [Kaldor262]
//   GridXSpacing=dword:00000014
//   LastFileName=str:C:\\Work\\Demo.qpj
//   State=hex:0a00ff
// Names and strings escape '\' as "\\" and every byte outside printable ASCII,
// and '=', '[', ']' and ';', as "\xHH". Lines that do not read this way are
// dropped. Sections and value names compare without regard to ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"

namespace hmi {

class RegistryFile {
 public:
  enum class Type { kNumber, kString, kBinary };
  struct Value {
    Type type = Type::kString;
    DWORD number = 0;
    std::string bytes;  // string or binary data
  };

  explicit RegistryFile(std::string_view text = {});

  std::string Text() const;

  // nullptr when the section or value does not exist.
  const Value* Find(std::string_view section, std::string_view name) const;
  // Replaces the value (keeping its name's spelling) or adds it, creating the section.
  void Set(std::string_view section, std::string_view name, Value value);
  void Delete(std::string_view section, std::string_view name);
  void DeleteSection(std::string_view section);

 private:
  struct Entry {
    std::string name;
    Value value;
  };
  // Names found through an index of their ASCII-folded spellings; the
  // vectors keep file order for writing.
  using NameIndex = std::unordered_map<std::string, size_t>;
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    NameIndex index;  // entry positions
  };

  Section* FindSection(std::string_view section);
  const Section* FindSection(std::string_view section) const;
  // The section of the name, added at the end when there is none.
  Section& SectionOf(std::string_view section);
  static const Entry* FindEntry(const Section& section, std::string_view name);

  std::vector<Section> sections_;
  NameIndex index_;  // section positions
};

// Binary values as text: two lower-case hexadecimal digits per byte. Decoding
// accepts either case and gives nullopt for anything else.
std::string HexEncode(std::string_view bytes);
std::optional<std::string> HexDecode(std::string_view text);

}  // namespace hmi
