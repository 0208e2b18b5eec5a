/*
 * Finds loaded modules through the dynamic loader and reads the version block that a module
 * exports through a function. A module handle leads to its block, which is checked against its
 * stated size and copied out whole; VerQueryValue then walks such a copy from front to back. The
 * values it returns are pointers into the caller's block, so they last only as long as that block
 * does.
 */
#include "platform/sys/versionresource.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/nocase.h"
#include "platform/base/paths.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/modulefile.h"

using hmi::GetLE16;
using hmi::GetLE32;

namespace {

void* ProgramHandle() {
  static void* program = ::dlopen(nullptr, RTLD_NOW);
  return program;
}

std::string ProgramFileName() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  return hmi::PathFileName(std::string(path, std::size_t(n)));
}

// The module's block as it stores it; nullptr when it stores none.
const unsigned char* StoredBlock(HMODULE module, std::size_t* size) {
  if (!module) return nullptr;
  ::dlerror();
  auto function = reinterpret_cast<hmi::sys::VersionResourceFunction>(::dlsym(module, hmi::sys::kVersionSymbol));
  if (!function) return nullptr;
  const unsigned char* block = function(size);
  // The size test comes first because the length field itself takes four bytes; that field must
  // then agree with the size the function reported.
  if (!block || *size < 4 || GetLE32(block) != *size) return nullptr;
  return block;
}

// Reads the block's parts with every count and length held against its end.
class BlockReader {
 public:
  BlockReader(const BYTE* block, std::size_t size) : m_at(block), m_end(block + size) {}
  bool Take(std::size_t n, const BYTE** part) {
    // Compares n with the bytes left instead of advancing first, so a huge count cannot carry the
    // pointer past the end. A failed call leaves the position unchanged.
    if (std::size_t(m_end - m_at) < n) return false;
    *part = m_at;
    m_at += n;
    return true;
  }
  bool U16(WORD* value) {
    const BYTE* part;
    if (!Take(2, &part)) return false;
    *value = GetLE16(part);
    return true;
  }
  // A text: its length (with the zero), then the bytes ending in a zero.
  bool Text(const BYTE** text, WORD* length) {
    // The order matters: a length of 0 has no room for the zero, and the last byte may be looked
    // at only after Take has found the whole text inside the block.
    return U16(length) && *length > 0 && Take(*length, text) && (*text)[*length - 1] == 0;
  }

 private:
  const BYTE* m_at;
  const BYTE* m_end;
};

}  // namespace

HMODULE GetModuleHandle(LPCSTR name) {
  if (!name) return static_cast<HMODULE>(ProgramHandle());
  if (!*name) return hmi::sys::FailWith(EINVAL, HMODULE(nullptr));
  const std::string fileName = hmi::PathFileName(name);
  const std::string program = ProgramFileName();
  if (!program.empty() && hmi::EqualNoCase(hmi::sys::WithoutSuffix(fileName, ".exe"), program))
    return static_cast<HMODULE>(ProgramHandle());
  const std::string stem = hmi::sys::WithoutSuffix(hmi::sys::WithoutSuffix(fileName, ".dll"), ".so");
  // For "drivers/foo.dll" the stem is foo, and the candidates in order are libfoo.so, foo.so and
  // foo.dll.
  std::string path = hmi::sys::FindModuleFile(hmi::PathDirectory(name), {"lib" + stem + ".so", stem + ".so", fileName});
  if (path.empty()) return hmi::sys::FailWith(ENOENT, HMODULE(nullptr));
  // dlopen looks up a name without a slash on the library search path; the prefix makes it open
  // the file just found.
  if (path.find('/') == std::string::npos) path = "./" + path;
  // Only a module that is loaded already; the look-up's own reference goes again.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return hmi::sys::FailWith(ENOENT, HMODULE(nullptr));
  ::dlclose(handle);
  // The handle carries no reference of its own, so it is good only while whoever loaded the module
  // keeps it loaded.
  return static_cast<HMODULE>(handle);
}

DWORD GetModuleVersionInfoSize(HMODULE module) {
  std::size_t size = 0;
  return StoredBlock(module, &size) ? DWORD(size) : hmi::sys::FailWith(ENOENT, DWORD(0));
}

BOOL GetModuleVersionInfo(HMODULE module, DWORD length, void* data) {
  std::size_t size = 0;
  const unsigned char* block = StoredBlock(module, &size);
  if (!block || !data || length < size) return hmi::sys::FailWith(ENOENT, FALSE);
  std::memcpy(data, block, size);
  return TRUE;
}

BOOL VerQueryValue(const void* block, LPCSTR subBlock, const void** value, UINT* length) {
  if (!block || !subBlock || !value || !length) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(block);
  // No buffer length is passed in, so the block's own length field bounds every read below; the
  // caller's block must really hold that many bytes.
  const DWORD size = GetLE32(bytes);
  if (size < 4) return FALSE;
  BlockReader reader(bytes + 4, size - 4);
  const BYTE* fixed;
  if (!reader.Take(hmi::sys::kFixedVersionSize, &fixed)) return FALSE;
  const std::string_view path(subBlock);
  if (path == "\\") {
    *value = fixed;
    *length = UINT(hmi::sys::kFixedVersionSize);
    return TRUE;
  }
  WORD translations = 0;
  const BYTE* translation;
  // Read for string queries too, since the strings start right after the translations: two
  // translations, for instance, take 8 bytes.
  if (!reader.U16(&translations) || !reader.Take(std::size_t(translations) * 4, &translation)) return FALSE;
  if (hmi::EqualNoCase(path, "\\VarFileInfo\\Translation")) {
    if (translations == 0) return FALSE;
    *value = translation;
    *length = UINT(translations) * 4;
    return TRUE;
  }
  constexpr std::string_view kStrings = "\\StringFileInfo\\";
  // The prefix has 16 characters, followed by 8 hexadecimal digits and a backslash at index 24, so
  // the path needs at least 25 characters before index 24 is read. In
  // "\StringFileInfo\040904e4\FileVersion" the key starts at index 25.
  if (translations == 0 || path.size() < kStrings.size() + 9 || !hmi::EqualNoCase(path.substr(0, kStrings.size()), kStrings) ||
      path[kStrings.size() + 8] != '\\')
    return FALSE;
  char table[9];
  std::snprintf(table, sizeof table, "%04x%04x", unsigned(GetLE16(translation)), unsigned(GetLE16(translation + 2)));
  if (!hmi::EqualNoCase(path.substr(kStrings.size(), 8), table)) return FALSE;
  const std::string_view key = path.substr(kStrings.size() + 9);
  WORD strings = 0;
  if (!reader.U16(&strings)) return FALSE;
  for (WORD i = 0; i < strings; ++i) {
    const BYTE *k, *v;
    WORD kLength, vLength;
    if (!reader.Text(&k, &kLength) || !reader.Text(&v, &vLength)) return FALSE;
    // Text guarantees a length of at least 1, so dropping the key's zero cannot wrap around. The
    // first matching key wins, and the value's length still counts its zero.
    if (hmi::EqualNoCase(std::string_view(reinterpret_cast<const char*>(k), kLength - 1u), key)) {
      *value = v;
      *length = vLength;
      return TRUE;
    }
  }
  return FALSE;
}
