/*
 * Turns paths written with either separator and in any case into names the POSIX file system
 * knows, and carries paths through code-page text. Folder listing, temporary files, directory
 * changes and file comparison pass their argument through ResolvePath before the system sees it,
 * while splitting and joining work on the bytes alone and never touch the disk. PathFromStore
 * probes the disk to choose between two readings of stored text. Paths inside messages travel
 * between two control characters, set by PathInText and taken out again by ShownText or
 * UnmarkedText through ForEachRun.
 */
#include "platform/base/paths.h"

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/codepage.h"
#include "platform/base/nocase.h"

namespace hmi {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

// Text in the ANSI code page for a name as the file system spells it, when
// the code page holds every letter of it; else empty.
std::optional<std::string> CodePageName(std::string_view spelled, UINT codePage) {
  bool lossy = false;
  std::string text = FromUtf8(spelled, codePage, &lossy);
  // The round trip catches text that converts with no loss reported yet comes back as other bytes;
  // stored that way, it would no longer name the same file.
  if (lossy || ToUtf8(text, codePage) != spelled) return std::nullopt;
  return text;
}

// Tests by a round trip through UTF-16: the text passes only when exactly the same bytes come
// back.
bool IsWellFormedUtf8(std::string_view text) { return FromUtf16(ToUtf16(text, CP_UTF8), CP_UTF8) == text; }

std::string Append(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (base.back() == '/') return base + std::string(name);
  return base + "/" + std::string(name);
}

// The entry of `folder` whose name matches `wanted` without regard to case; the first in byte order when several do, so the choice is stable.
std::string FindEntryNoCase(const std::string& folder, const std::string& wanted) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (EqualNoCase(name, wanted) && (best.empty() || name < best)) best = name;
  }
  ::closedir(dir);
  return best;
}

// The parts are views into path, so its characters must outlive them. Empty parts are dropped:
// "a//b\" gives "a" and "b". The loop runs one step past the end to close the last part.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsPathSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Here i stays one above the index tested, so the unsigned counter can stop at 0 without wrapping.
size_t LastSeparator(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

std::string NativeCurrentDirectory() {
  std::vector<char> buffer(256);
  while (!::getcwd(buffer.data(), buffer.size())) {
    // ERANGE means the buffer is too small, so it is doubled and tried again; any other failure
    // falls back to the relative ".".
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Captured while static objects are built, before main can change directory.
const bool g_programDirectoryCaptured = !ProgramDirectory().empty();

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string ResolvePath(std::string_view path) {
  const std::string asWritten = WithSlashes(path);
  // An exact spelling wins: no folder is listed, and a neighbour that differs only in case cannot
  // be picked.
  if (asWritten.empty() || Exists(asWritten)) return asWritten;

  // Starts at the root for an absolute path. Otherwise it stays empty, which Append keeps relative
  // and FindEntryNoCase reads as the current directory.
  std::string result = IsPathSeparator(path.front()) ? "/" : "";
  bool missing = false;
  for (std::string_view component : SplitComponents(path)) {
    const std::string name(component);
    if (!missing && component != "." && component != "..") {
      // The spelling as written is tried first at each level too. With "data/PLCType.plb" on disk,
      // "Data\PLCTYpe.plb" first finds "data", then "PLCType.plb" inside it.
      const std::string found = Exists(Append(result, name)) ? name : FindEntryNoCase(result, name);
      if (!found.empty()) {
        result = Append(result, found);
        continue;
      }
      // Below a missing component there is no folder to search, so the remaining names are
      // appended without a lookup.
      missing = true;
    }
    result = Append(result, name);
  }
  // SplitComponents drops a trailing separator, so it is put back here.
  if (IsPathSeparator(path.back()) && !result.empty() && result.back() != '/') result += '/';
  return result;
}

const std::string& ProgramDirectory() {
  // A function-local static is built on the first call, so static objects of other source files
  // may call this before main, whatever the order of initialisation. Later directory changes do
  // not alter it.
  static const std::string directory = NativeCurrentDirectory();
  return directory;
}

std::string CurrentDirectory() { return NativeCurrentDirectory(); }

std::string TextForStore(std::string_view spelled, UINT codePage) {
  return CodePageName(spelled, codePage).value_or(std::string(spelled));
}

std::string PathFromStore(std::string_view stored, std::string_view folder, UINT codePage) {
  const std::string converted = JoinPath(folder, ToUtf8(stored, codePage));
  const std::string asStored = JoinPath(folder, stored);
  // There is nothing to choose when both readings agree, and bytes that are not well-formed UTF-8
  // can only be code-page text.
  if (converted == asStored || !IsWellFormedUtf8(stored)) return converted;
  // Kept as the file system spells it only where that spelling names a file
  // (else a folder) and the code page's reading names none.
  for (auto names : {+[](const std::string& path) { return path; }, +[](const std::string& path) { return PathDirectory(path); }}) {
    // The first pass tests the whole paths, the second their folders, which settles the reading
    // for a file yet to be created. A pass decides as soon as either reading exists; when both do,
    // the code page's reading wins.
    const bool byCodePage = Exists(ResolvePath(names(converted)));
    const bool byStore = Exists(ResolvePath(names(asStored)));
    if (byCodePage || byStore) return byStore && !byCodePage ? asStored : converted;
  }
  return converted;
}

namespace {
// Control characters no code-page text or path of the system holds; double-byte
// code pages never use them as a trail byte.
constexpr char kPathStart = '\x1E';
constexpr char kPathEnd = '\x1F';
bool IsPathMark(char c) { return c == kPathStart || c == kPathEnd; }

// Calls text(run) for each run of code-page text and path(run) for each
// marked path, in order. A path whose end mark is missing runs to the end.
template <class Text, class Path>
void ForEachRun(std::string_view text, Text onText, Path onPath) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find(kPathStart, at);
    // This run is empty when a path starts the text or follows another directly, so onText must
    // accept empty text. With "a", a marked "b" and then "c", the calls are onText("a"),
    // onPath("b"), onText("c").
    onText(text.substr(at, start == std::string_view::npos ? std::string_view::npos : start - at));
    if (start == std::string_view::npos) return;
    const size_t end = text.find(kPathEnd, start + 1);
    onPath(text.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
}
}  // namespace

std::string PathInText(std::string_view path) {
  std::string held;
  held.reserve(path.size());
  // Marks within the path itself are dropped, since an end mark there would close the run early
  // and leave the rest to be read as code-page text.
  for (char c : path)
    if (!IsPathMark(c)) held += c;
  return kPathStart + held + kPathEnd;
}

std::string PathsInText(std::string_view lines) {
  std::string text;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    // Each line gets its own pair of marks and the line break stays outside them. A last line
    // without "\n" is marked too, and no break is added to it.
    text += PathInText(lines.substr(0, end));
    if (end == std::string_view::npos) break;
    text += '\n';
    lines.remove_prefix(end + 1);
  }
  return text;
}

std::string ShownText(std::string_view text) {
  std::string shown;
  ForEachRun(
      text, [&](std::string_view run) { shown += ToUtf8(run); },
      [&](std::string_view path) { shown += path; });
  return shown;
}

std::string UnmarkedText(std::string_view text) {
  std::string plain;
  ForEachRun(
      text, [&](std::string_view run) { plain += run; }, [&](std::string_view path) { plain += path; });
  return plain;
}

bool HasPathInText(std::string_view text) { return text.find(kPathStart) != std::string_view::npos; }

bool IsSameFile(std::string_view a, std::string_view b) {
  auto canonical = [](std::string_view path) -> std::string {
    if (path.empty()) return {};
    const std::string resolved = ResolvePath(path);
    std::error_code error;
    // weakly_canonical also accepts a path whose last parts do not exist, so files not yet created
    // can be compared. On an error the resolved path stands in.
    const std::filesystem::path real = std::filesystem::weakly_canonical(resolved, error);
    return error ? resolved : real.string();
  };
  return canonical(a) == canonical(b);
}

bool ChangeDirectory(std::string_view path) { return ::chdir(ResolvePath(path).c_str()) == 0; }

std::string PathDirectory(std::string_view path) {
  const size_t at = LastSeparator(path);
  if (at == std::string_view::npos) return {};
  // A separator at position 0 is the root and is kept: "/a" gives "/", not an empty text that
  // would mean the current directory.
  return std::string(path.substr(0, at == 0 ? 1 : at));
}

std::string PathFileName(std::string_view path) {
  const size_t at = LastSeparator(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string PathExtension(std::string_view path) {
  const std::string name = PathFileName(path);
  const size_t dot = name.rfind('.');
  // The dot counts even at the start of the name: ".ini" is all extension, and PathStem then gives
  // an empty text.
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string PathStem(std::string_view path) {
  const std::string name = PathFileName(path);
  return name.substr(0, name.size() - PathExtension(name).size());
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string result(directory);
  if (!IsPathSeparator(result.back())) result += directory.find('\\') != std::string_view::npos ? '\\' : '/';
  return result + std::string(name);
}

std::string TempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return (dir && *dir) ? std::string(dir) : std::string("/tmp");
}

std::string CreateTempFile(std::string_view directory, std::string_view prefix) {
  std::string path = Append(ResolvePath(directory), std::string(prefix)) + "XXXXXX.tmp";
  // The 4 is the length of ".tmp", which mkstemps leaves alone while it replaces the six X before
  // it in place. The file is created by the same call, so the name cannot be taken in between.
  const int fd = ::mkstemps(path.data(), 4);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

// Greedy matching that returns only to the latest '*'. On a mismatch that star takes one more
// character and matching resumes after it. For "*.pds" and "a.b.pds" the first '.' matches, 'p'
// fails against 'b', and the star grows until the second '.' fits. Matching is by byte, so '?'
// takes one byte.
bool MatchWildcard(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  // Only the last component is a wildcard; the folder part is resolved as a plain path.
  const std::string folder = ResolvePath(PathDirectory(pattern));
  const std::string wildcard = PathFileName(pattern);
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name(entry->d_name);
    if (MatchWildcard(wildcard, name) && IsRegularFile(Append(folder, name))) names.push_back(name);
  }
  ::closedir(dir);
  // readdir gives no fixed order, so names equal but for case are ordered by their bytes to keep
  // the result stable.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = CompareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

}  // namespace hmi
