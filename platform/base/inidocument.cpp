/*
 * Keeps an INI text as a list of lines, so edits touch only the lines concerned and comments,
 * blank lines and line endings survive. Each line is parsed once into a kind, a name and a value
 * next to its original text; lookups use the parsed parts, and Text() joins the originals. An
 * index maps the case-folded section name to its header line and has to be rebuilt whenever lines
 * are added or removed.
 */
#include "platform/base/inidocument.h"

#include <algorithm>

#include "platform/base/nocase.h"

namespace hmi {

namespace {

constexpr size_t kNone = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  size_t start = 0;
  bool newlineSeen = false;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    std::string end;
    size_t stop = lf;
    if (lf == kNone) {
      stop = text.size();
    } else {
      end = "\n";
      // The carriage return belongs to the line ending, not to the text, so that Text() gives back
      // the same bytes.
      if (stop > start && text[stop - 1] == '\r') {
        --stop;
        end = "\r\n";
      }
      // The first line ending found becomes the one used for inserted lines.
      if (!newlineSeen) newline_ = end;
      newlineSeen = true;
    }
    lines_.push_back(ParseLine(std::string(text.substr(start, stop - start)), end, start == 0));
    start = lf == kNone ? text.size() : lf + 1;
  }
  IndexSections();
}

// The index holds line positions, which any insertion or removal shifts. emplace does not
// overwrite, so with duplicate section names the first header is the one found.
void IniDocument::IndexSections() {
  headers_.clear();
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::kSection) headers_.emplace(FoldedAscii(lines_[i].name), i);
}

// Leaves the text untouched, byte order mark included, and sets only kind, name and value. Blank
// lines, comments and lines without a closing bracket or an equals sign keep the default kind and
// are passed over by lookups.
IniDocument::Line IniDocument::ParseLine(std::string text, std::string end, bool fileStart) {
  Line line{std::move(text), std::move(end)};
  std::string_view body = line.text;
  // A byte order mark can only stand at the start of the file; elsewhere
  // those bytes belong to the name.
  if (fileStart && line.text.compare(0, 3, "\xEF\xBB\xBF") == 0) body.remove_prefix(3);
  body = Trim(body);
  if (!body.empty() && body.front() == '[') {
    const size_t close = body.find(']');
    if (close != std::string_view::npos) {
      line.kind = Kind::kSection;
      line.name = Trim(body.substr(1, close - 1));
    }
  } else if (!body.empty() && body.front() != ';') {
    // Splits at the first equals sign, so "a = b=c" has the name "a" and the value "b=c".
    const size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
      line.kind = Kind::kKey;
      line.name = Trim(body.substr(0, eq));
      line.value = Trim(body.substr(eq + 1));
    }
  }
  return line;
}

std::string IniDocument::Text() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + line.end;
  return text;
}

size_t IniDocument::FindSection(std::string_view section) const {
  const auto it = headers_.find(FoldedAscii(Trim(section)));
  return it == headers_.end() ? kNone : it->second;
}

// Returns the position just past the section's last line: the next header, or the end of the
// document.
size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == kNone) return std::nullopt;
  const std::string_view name = Trim(key);
  // The search starts below a header, so keys ahead of the first section are not reachable. Of
  // duplicate keys the first wins.
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == Kind::kKey && EqualNoCase(lines_[i].name, name)) return lines_[i].value;
  return std::nullopt;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_)
    if (line.kind == Kind::kSection) names.push_back(line.name);
  return names;
}

std::optional<std::vector<std::string>> IniDocument::KeyNames(std::string_view section) const {
  const size_t header = FindSection(section);
  if (header == kNone) return std::nullopt;
  std::vector<std::string> names;
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == Kind::kKey) names.push_back(lines_[i].name);
  return names;
}

// A last line without a line ending gets one first; otherwise the new text would run on in the
// same line.
void IniDocument::InsertLine(size_t at, std::string text) {
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = newline_;
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), ParseLine(std::move(text), newline_, false));
  IndexSections();
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view name = Trim(key);
  const size_t header = FindSection(section);
  if (header == kNone) {
    InsertLine(lines_.size(), "[" + std::string(Trim(section)) + "]");
    InsertLine(lines_.size(), std::string(name) + "=" + std::string(value));
    return;
  }
  // Ends up just after the section's last key, so a new key goes above any blank lines or comments
  // that trail the section. A section without keys gets it right below the header.
  size_t insertAt = header + 1;
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    Line& line = lines_[i];
    if (line.kind != Kind::kKey) continue;
    if (EqualNoCase(line.name, name)) {
      // Keeps the key's spelling from the file and the line's own ending, but not the spacing:
      // "Port = 1" set to 2 becomes "Port=2". The line count stays the same, so the index remains
      // valid.
      line = ParseLine(line.name + "=" + std::string(value), line.end, false);
      return;
    }
    insertAt = i + 1;
  }
  InsertLine(insertAt, std::string(name) + "=" + std::string(value));
}

// Removes every duplicate of the key within the first section of that name; dropping just one
// would let the next become the value.
void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const size_t header = FindSection(section);
  if (header == kNone) return;
  const std::string_view name = Trim(key);
  const auto first = lines_.begin() + std::ptrdiff_t(header + 1);
  const auto last = lines_.begin() + std::ptrdiff_t(SectionEnd(header));
  lines_.erase(std::remove_if(first, last,
                              [&](const Line& line) { return line.kind == Kind::kKey && EqualNoCase(line.name, name); }),
               last);
  IndexSections();
}

// Removes all sections with this name, not only the indexed one, together with the comments and
// blank lines in them.
void IniDocument::DeleteSection(std::string_view section) {
  if (FindSection(section) == kNone) return;
  const std::string_view name = Trim(section);
  // One pass: the lines from a header of the name up to the next header go.
  size_t kept = 0;
  bool inSection = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection) inSection = EqualNoCase(lines_[i].name, name);
    if (inSection) continue;
    // Closes the gaps by moving kept lines forward; the test avoids moving a line onto itself.
    if (kept != i) lines_[kept] = std::move(lines_[i]);
    ++kept;
  }
  lines_.resize(kept);
  IndexSections();
}

}  // namespace hmi
