/*
 * Reads and writes the launcher's stored settings through the Windows profile calls. Each read
 * fetches text with a default, then narrows it to a value the dialog can use, so a damaged entry
 * yields a usable choice instead of an error. Folders also pass through a conversion between
 * stored text and file system spelling, in opposite directions for reading and writing.
 */
#include "launcher/launchersettings.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/base/paths.h"
#include "platform/base/profile.h"

namespace hmi::launcher {

namespace {

constexpr int kSettingLength = 256;

std::string ReadText(const char* section, const char* key, const char* defaultValue, int size) {
  // The extra character holds the terminating zero, so size counts text only; longer values are
  // cut.
  std::vector<char> buffer(std::size_t(size) + 1, '\0');
  GetPrivateProfileString(section, key, defaultValue, buffer.data(), DWORD(buffer.size()), kSettingsFile);
  return buffer.data();
}

std::string ReadSetting(const char* key, const char* defaultValue) {
  return ReadText(kSettingSection, key, defaultValue, kSettingLength);
}

}  // namespace

int PortIndexFromText(const std::string& text) {
  if (text.empty()) return 1;
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  // errno catches numbers too large for long. "9" gives 9, while "12", "-1" and "abc" give 0.
  if (errno != 0 || value < 0 || value > kHighestPortIndex) return 0;
  return int(value);
}

int ReadPortIndex() { return PortIndexFromText(ReadSetting(kPortKey, "1")); }
int ReadRateIndex() { return ReadSetting(kRateKey, "1") == "0" ? 0 : 1; }
int ReadDownloadMode() { return ReadSetting(kDownloadModeKey, "0") == "1" ? 1 : 0; }
int ReadDownloadMethod() { return ReadSetting(kDownloadMethodKey, "0") == "1" ? 1 : 0; }
bool ReadDirectSimulator() { return ReadSetting(kDirectSimulatorKey, "0") == "1"; }

std::string ReadFolder(const char* key, const std::string& startDirectory) {
  // The settings file keeps code-page text; the folder is held as the file
  // system spells it.
  std::string folder = ReadText(kDirectorySection, key, "0", kMaxFolder);
  // An empty stored value is converted too; it does not select startDirectory.
  return folder.empty() || folder[0] != '0' ? PathFromStore(folder) : startDirectory;
}

void WriteSetting(const char* key, int value) {
  WritePrivateProfileString(kSettingSection, key, std::to_string(value).c_str(), kSettingsFile);
}

void WriteFolder(const char* key, const std::string& folder) {
  WritePrivateProfileString(kDirectorySection, key, TextForStore(folder).c_str(), kSettingsFile);
}

}  // namespace hmi::launcher
