// The launcher's keys in Kovani.ini (the settings file of the Windows
// directory, shared with the emulator and the address viewer): the transfer
// settings of [SETTING] and the start folders of [DIRECTORY].
#pragma once

#include <string>

namespace hmi::launcher {

inline constexpr char kSettingsFile[] = "Kovani.ini";
inline constexpr char kSettingSection[] = "SETTING";
inline constexpr char kDirectorySection[] = "DIRECTORY";
inline constexpr char kPortKey[] = "PORTNUMBER";
inline constexpr char kRateKey[] = "BaudRate";
inline constexpr char kDownloadModeKey[] = "DownloadMode";
inline constexpr char kDownloadMethodKey[] = "DownloadMethod";
inline constexpr char kDirectSimulatorKey[] = "DirectSimulator";
inline constexpr char kSimulationFolderKey[] = "Simulatior";
inline constexpr char kDownloadFolderKey[] = "DownLoad";
inline constexpr char kUploadFolderKey[] = "UpLoad";
inline constexpr char kRunDirectoryKey[] = "runprog";

// Ports the launcher's list offers: COM 1 to COM 9, index 0 to 8.
inline constexpr int kPortCount = 9;
// The highest port index a stored setting may name: the command lines carry
// it as one digit, so index 9 (COM 10) is used though the list shows none.
inline constexpr int kHighestPortIndex = 9;
// The longest folder text kept.
inline constexpr int kMaxFolder = 1000;

// The port index a stored text stands for: its leading number, 1 when the
// text is empty, and 0 (COM 1) for a number below 0 or above 9.
int PortIndexFromText(const std::string& text);

int ReadPortIndex();
int ReadRateIndex();        // "0" gives 0 (38400 bit/s), any other text 1 (115200 bit/s)
int ReadDownloadMode();     // "1" gives 1 (recipe), any other text 0 (project)
int ReadDownloadMethod();   // "1" gives 1 (partial), any other text 0 (complete)
bool ReadDirectSimulator(); // "1" ticks the check box
// A start folder; a text beginning with "0" (the default) is startDirectory.
std::string ReadFolder(const char* key, const std::string& startDirectory);

// Writes a [SETTING] key as decimal text.
void WriteSetting(const char* key, int value);
void WriteFolder(const char* key, const std::string& folder);

}  // namespace hmi::launcher
