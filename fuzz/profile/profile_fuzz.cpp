// The private profile reader on arbitrary file contents: parsing keeps every
// byte, lookups and edits stay consistent, and the Windows-style calls never
// write outside their buffers.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/base/inidocument.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::string& ScratchFile() {
  // One file serves the whole process and is rewritten for each input; an empty path means it
  // could not be created, and the caller then skips the calls.
  static const std::string path = hmi::CreateTempFile(hmi::TempDirectory(), "profilefuzz");
  // Registered after path is constructed, so at exit the handler runs before the string is
  // destroyed.
  static const bool removeAtExit = std::atexit([] { ::unlink(path.c_str()); }) == 0;
  (void)removeAtExit;
  return path;
}

void ReadThroughTheCalls(const std::string& text, const std::string& section, const std::string& key) {
  const std::string& path = ScratchFile();
  if (path.empty()) return;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // reads below.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  for (DWORD size : {1u, 2u, 7u, 300u}) {
    // One byte past the stated size serves as a guard: with size 7 the buffer holds 8, and
    // buffer[7] must still be '#' after each call.
    std::string buffer(size + 1, '#');
    DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), "dflt", buffer.data(), size, path.c_str());
    Check(n < size && buffer[n] == '\0' && buffer[size] == '#');
    // A null section asks for the list of section names, a null key below for the section's key
    // names.
    n = GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), size, path.c_str());
    Check(n < size && buffer[size] == '#');
    n = GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(), size, path.c_str());
    Check(n < size && buffer[size] == '#');
  }
  GetPrivateProfileInt(section.c_str(), key.c_str(), 7, path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hmi::IniDocument document(text);
  Check(document.Text() == text);

  // Names taken from the file itself, so lookups hit real entries.
  std::string section = "S", key = "K";
  const std::vector<std::string> sections = document.SectionNames();
  if (!sections.empty()) {
    section = sections.back();
    if (auto keys = document.KeyNames(section); keys && !keys->empty()) key = keys->front();
  }
  // Names that would not survive being written as a line are left out: a key "a=b" would be read
  // back as "a", and a NUL would cut the c_str() arguments short.
  if (section.find_first_of("]\r\n") == std::string::npos && key.find_first_of("=\r\n") == std::string::npos &&
      !key.empty() && key.front() != '[' && key.front() != ';' && key.find('\0') == std::string::npos &&
      section.find('\0') == std::string::npos) {
    ReadThroughTheCalls(text, section, key);
    hmi::IniDocument edited(document.Text());
    edited.SetValue(section, key, "fuzzed");
    Check(edited.Value(section, key) == std::optional<std::string>("fuzzed"));
    // Parsing the text again proves the edit reached the text, not just the object's state.
    Check(hmi::IniDocument(edited.Text()).Value(section, key) == std::optional<std::string>("fuzzed"));
    edited.DeleteKey(section, key);
    Check(!hmi::IniDocument(edited.Text()).Value(section, key));
    edited.DeleteSection(section);
    // An empty key list would still fail here; the section itself must be gone.
    Check(!hmi::IniDocument(edited.Text()).KeyNames(section));
  }
  return 0;
}
