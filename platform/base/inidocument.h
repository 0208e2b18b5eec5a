// The text of a private profile file, kept line by line so that a change
// rewrites only the lines it touches: other programs' sections and keys,
// comments, blank lines and line ends stay as they were.
//
// A line "[name]" opens a section; "key=value" is a key of the section above
// it; lines starting with ';' and any other text are kept but mean nothing.
// Names compare without regard to ASCII case; names and values are trimmed.
// Lookups use the first section of a name and its first key of a name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hmi {

class IniDocument {
 public:
  explicit IniDocument(std::string_view text = {});

  std::string Text() const;

  // The trimmed value as written (quotes included); nullopt when missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Every section header in file order.
  std::vector<std::string> SectionNames() const;
  // The keys of the section; nullopt when there is no such section.
  std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;

  // Changes the key in place, or adds it after the section's last key, or adds
  // the section at the end of the file.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key (every spelling of it) from the section.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes every section of the name with all its lines.
  void DeleteSection(std::string_view section);

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
    Kind kind = Kind::kOther;
    std::string name;   // section or key name
    std::string value;  // key value
  };

  // fileStart: the file's first line, which may begin with a byte order mark.
  static Line ParseLine(std::string text, std::string end, bool fileStart);
  size_t FindSection(std::string_view section) const;
  size_t SectionEnd(size_t header) const;
  void InsertLine(size_t at, std::string text);
  // Renews headers_ after lines came or went.
  void IndexSections();

  std::vector<Line> lines_;
  // The line of each section name's first header, by its ASCII-folded name.
  std::unordered_map<std::string, size_t> headers_;
  std::string newline_ = "\r\n";
};

}  // namespace hmi
