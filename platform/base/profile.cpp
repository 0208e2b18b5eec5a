/*
 * Reads and writes private profile files through IniDocument, loading and parsing the file anew
 * for each call, so nothing is cached between calls. The read calls share Load and ReadValue and
 * fall back to the caller's default. A write checks its arguments, then holds one lock while it
 * reads the file, changes the document and replaces the file. Failures are reported only by the
 * return value.
 */
#include "platform/base/profile.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/base/codepage.h"
#include "platform/base/inidocument.h"
#include "platform/base/locations.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace {

// Settings files are small; anything larger is not one and is left alone.
constexpr size_t kMaxProfileBytes = 16 * 1024 * 1024;

// Serialises this process's read-modify-write cycles.
std::mutex g_writeLock;

// An empty name counts as bare too.
bool IsBareName(std::string_view fileName) {
  for (char c : fileName)
    if (hmi::IsPathSeparator(c)) return false;
  return true;
}

hmi::IniDocument Load(LPCSTR fileName) {
  // A NULL file name gives an empty document, so lookups end in the default.
  if (!fileName) return hmi::IniDocument();
  return hmi::IniDocument(hmi::ReadWholeFile(hmi::PrivateProfilePath(fileName), kMaxProfileBytes).bytes);
}

std::string Unquote(std::string value) {
  // A lone quote is kept, since it cannot be both the opening and the closing one. Only one pair
  // goes: ""a"" becomes "a" with its inner quotes.
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
  std::optional<std::string> value = Load(fileName).Value(section, key);
  if (value) *value = Unquote(std::move(*value));
  return value;
}

DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size) {
  // The size must be at least 1, as GetPrivateProfileString ensures; at 0 the subtraction would
  // wrap.
  const size_t n = hmi::CharacterSafePrefix(text, size - 1);
  std::memmove(buffer, text.data(), n);  // callers may pass their buffer as the default
  buffer[n] = '\0';
  return DWORD(n);
}

DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  std::string list;
  for (const std::string& name : names) list.append(name).push_back('\0');
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  // The extra byte is the NUL that ends the list. "ab" and "c" make 5 bytes and need a size of 6;
  // with a size of 5, "ab" and its NUL are copied, two NULs follow and the result is 3.
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    // An empty list has no name whose NUL could be the first of the two, so the second is written
    // here.
    if (list.empty()) buffer[1] = '\0';
    return DWORD(list.size());
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string_view SkipLeadingBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

bool IsWritable(LPCSTR section, LPCSTR key, LPCSTR value) {
  // The section must not be NULL here; the caller tests that first.
  if (HasLineBreak(section) || std::strchr(section, ']')) return false;
  if (key) {
    // Names are trimmed when read, so a key " ;x" would come back as a comment; the first
    // character is therefore judged after the blanks.
    const std::string_view name = SkipLeadingBlanks(key);
    if (HasLineBreak(name) || name.find('=') != std::string_view::npos) return false;
    if (!name.empty() && (name.front() == '[' || name.front() == ';')) return false;
  }
  return !value || !HasLineBreak(value);
}

}  // namespace

namespace hmi {

std::string PrivateProfilePath(std::string_view fileName) {
  if (IsBareName(fileName)) return ResolvePath(JoinPath(WindowsDirectory(), fileName));
  return ResolvePath(fileName);
}

}  // namespace hmi

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  // A NULL section is handled before the key is looked at, so the key is then ignored.
  if (!section) return CopyList(Load(fileName).SectionNames(), buffer, size);
  if (!key) {
    std::optional<std::vector<std::string>> keys = Load(fileName).KeyNames(section);
    return keys ? CopyList(*keys, buffer, size) : CopyText(fallback, buffer, size);
  }
  std::optional<std::string> value = ReadValue(section, key, fileName);
  return value ? CopyText(*value, buffer, size) : CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return UINT(defaultValue);
  std::optional<std::string> value = ReadValue(section, key, fileName);
  if (!value || value->empty()) return UINT(defaultValue);
  std::string_view text = SkipLeadingBlanks(*value);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  UINT result = 0;  // wraps modulo 2^32 as the 32-bit original does
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    result = result * 10 + UINT(text.front() - '0');
    text.remove_prefix(1);
  }
  // Negation is done unsigned, so "-1" gives the bit pattern that reads as -1 once converted to
  // INT.
  return negative ? UINT(0) - result : result;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !fileName || !IsWritable(section, key, value)) return FALSE;
  // Taken before the file is read: otherwise two threads could start from the same text, and the
  // later write would undo the earlier one.
  std::lock_guard<std::mutex> lock(g_writeLock);
  // Only the Windows directory is created on demand; a folder given in the name must already
  // exist.
  if (IsBareName(fileName) && !hmi::MakeDirectories(hmi::ResolvePath(hmi::WindowsDirectory()))) return FALSE;
  const std::string path = hmi::PrivateProfilePath(fileName);
  hmi::FileBytes file = hmi::ReadWholeFile(path, kMaxProfileBytes);
  // Going on after a failed read could replace the user's file with little more than the new key.
  if (file.status == hmi::FileBytes::kFailed) return FALSE;
  if (file.status == hmi::FileBytes::kMissing && (!key || !value)) return TRUE;  // nothing to delete

  hmi::IniDocument document(file.bytes);
  if (!key)
    document.DeleteSection(section);
  else if (!value)
    document.DeleteKey(section, key);
  else
    document.SetValue(section, key, SkipLeadingBlanks(value));
  const std::string text = document.Text();
  // Unchanged text is not written again. The status test makes sure it is compared with a file
  // that was really read.
  if (file.status == hmi::FileBytes::kRead && text == file.bytes) return TRUE;
  return hmi::WriteWholeFileAtomic(path, text) ? TRUE : FALSE;
}
