#include "platform/base/paths.h"

#include <algorithm>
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

// The file system's bytes for text in the ANSI code page.
std::string ToNative(std::string_view text) { return WithSlashes(ToUtf8(text)); }

// Text in the ANSI code page for a name the file system gave; names the code
// page cannot hold stay as the file system spells them, which ResolvePath
// accepts as well.
std::string FromNative(std::string_view native) {
  bool lossy = false;
  std::string text = FromUtf8(native, CP_ACP, &lossy);
  return (!lossy && ToUtf8(text) == native) ? text : std::string(native);
}

bool IsAsciiText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether a name is one FromNative kept as the file system spells it: UTF-8
// with letters the code page cannot hold. A name that is also well-formed
// double-byte text of the code page is taken as that text, as ever.
bool IsNativeSpelling(std::string_view name) {
  if (IsAsciiText(name)) return false;
  const std::u16string wide = ToUtf16(name, CP_UTF8);
  if (FromUtf16(wide, CP_UTF8) != name || FromNative(name) != name) return false;
  return GetACP() == 1252 || ToUtf16(name).find(u'\xFFFD') != std::u16string::npos;
}

// The file system's bytes for one name in the ANSI code page.
std::string NameToNative(std::string_view name) { return IsNativeSpelling(name) ? std::string(name) : ToUtf8(name); }

std::string Append(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (base.back() == '/') return base + std::string(name);
  return base + "/" + std::string(name);
}

// The entry of `folder` whose name matches one of the spellings without regard
// to case; the first in byte order when several do, so the choice is stable.
std::string FindEntryNoCase(const std::string& folder, const std::string& a, const std::string& b) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if ((EqualNoCase(name, a) || EqualNoCase(name, b)) && (best.empty() || name < best)) best = name;
  }
  ::closedir(dir);
  return best;
}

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

size_t LastSeparator(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

std::string NativeCurrentDirectory() {
  std::vector<char> buffer(256);
  while (!::getcwd(buffer.data(), buffer.size())) {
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
  if (asWritten.empty() || Exists(asWritten)) return asWritten;
  const std::string native = ToNative(path);
  if (Exists(native)) return native;

  std::string result = IsPathSeparator(path.front()) ? "/" : "";
  bool missing = false;
  for (std::string_view component : SplitComponents(path)) {
    const std::string raw(component);
    const std::string converted = NameToNative(component);
    if (!missing && component != "." && component != "..") {
      std::string found;
      if (Exists(Append(result, raw)))
        found = raw;
      else if (Exists(Append(result, converted)))
        found = converted;
      else
        found = FindEntryNoCase(result, raw, converted);
      if (!found.empty()) {
        result = Append(result, found);
        continue;
      }
      missing = true;
    }
    result = Append(result, converted);
  }
  if (IsPathSeparator(path.back()) && !result.empty() && result.back() != '/') result += '/';
  return result;
}

const std::string& ProgramDirectory() {
  static const std::string directory = PathFromNative(NativeCurrentDirectory());
  return directory;
}

std::string CurrentDirectory() { return PathFromNative(NativeCurrentDirectory()); }

// Converts each name of `path` with `convert`, keeping the separators.
template <class Convert>
std::string ByName(std::string_view path, Convert convert) {
  std::string result;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsPathSeparator(path[i])) continue;
    result += convert(path.substr(start, i - start));
    if (i < path.size()) result += path[i];
    start = i + 1;
  }
  return result;
}

std::string PathFromNative(std::string_view native) { return ByName(native, FromNative); }

std::string PathToNativeText(std::string_view path) { return ByName(path, NameToNative); }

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
  for (char c : path)
    if (!IsPathMark(c)) held += c;
  return kPathStart + PathFromNative(held) + kPathEnd;
}

std::string ShownText(std::string_view text) {
  std::string shown;
  ForEachRun(
      text, [&](std::string_view run) { shown += ToUtf8(run); },
      [&](std::string_view path) { shown += PathToNativeText(path); });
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
    const std::filesystem::path real = std::filesystem::weakly_canonical(resolved, error);
    return error ? resolved : real.string();
  };
  return canonical(a) == canonical(b);
}

bool ChangeDirectory(std::string_view path) { return ::chdir(ResolvePath(path).c_str()) == 0; }

std::string PathDirectory(std::string_view path) {
  const size_t at = LastSeparator(path);
  if (at == std::string_view::npos) return {};
  return std::string(path.substr(0, at == 0 ? 1 : at));
}

std::string PathFileName(std::string_view path) {
  const size_t at = LastSeparator(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string PathExtension(std::string_view path) {
  const std::string name = PathFileName(path);
  const size_t dot = name.rfind('.');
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
  std::string path = Append(ResolvePath(directory), ToUtf8(prefix)) + "XXXXXX.tmp";
  const int fd = ::mkstemps(path.data(), 4);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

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
  const std::string folder = ResolvePath(PathDirectory(pattern));
  // Matched in the file system's spelling, so a double-byte name's trail bytes
  // are never folded as letters.
  const std::string wildcard = ToUtf8(PathFileName(pattern));
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name(entry->d_name);
    if (MatchWildcard(wildcard, name) && IsRegularFile(Append(folder, name))) names.push_back(FromNative(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = CompareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

}  // namespace hmi
