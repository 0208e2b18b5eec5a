// The launcher's own command line and the command lines it builds for the
// emulator and the transfer program. The launcher searches its line for
// switches (a blank, a dash and a letter) anywhere in the text; a value runs
// to the next blank followed by '-' (the next switch) or the end, so a path
// may hold a dash inside a name ("plant-2") but not after a blank.
#pragma once

#include <string>
#include <string_view>

namespace hmi::launcher {

// What " -m" asks for.
enum class LauncherAction {
  kNone = -1,  // no " -m": the launcher stays interactive
  kOnlineSimulation,
  kDownload,
  kUpload,
  kFirmware,
  kOfflineSimulation,
};

struct LauncherCommandLine {
  LauncherAction action = LauncherAction::kNone;
  bool jumpAfterDownload = false;  // " -mh": download, then the panel starts its application
  int station = -1;                // " -s": passed on to the emulator; -1 when absent
  std::string objectPath;          // " -f": object file (or firmware file)
  std::string packageName;         // " -z": driver package name
};

// Reads the switches of a process command line (program path included).
LauncherCommandLine ParseLauncherCommandLine(std::string_view text);

// What every built line takes from the settings: the port index (COM n+1)
// and the rate index (0: 38400 bit/s, 1: 115200 bit/s).
struct LineSettings {
  int port = 0;
  int rate = 1;
  bool complete = true;  // download method: complete (" -k1") or partial (" -k0")
};

// The program names the launcher starts.
inline constexpr char kTransferProgram[] = "Fernloe.exe";
inline constexpr char kEditorProgram[] = "Kaldor.exe";
inline constexpr char kEmulatorProgram[] = "Orvix.exe";

// Emulator lines: on-line through a panel (" -m0"), direct on-line (" -md",
// always at 115200 bit/s) and off-line (" -ma"); a station >= 0 adds
// "  -s" station "  ".
std::string BuildOnlineSimulationLine(const LineSettings& s, std::string_view path, bool direct, int station);
std::string BuildOfflineSimulationLine(const LineSettings& s, std::string_view path, int station);
// Transfer program lines.
std::string BuildProjectDownloadLine(const LineSettings& s, std::string_view path, std::string_view driver,
                                     bool jumpAfterDownload);
std::string BuildRecipeDownloadLine(const LineSettings& s, std::string_view path);
std::string BuildProjectUploadLine(const LineSettings& s, std::string_view path);
std::string BuildRecipeUploadLine(const LineSettings& s, std::string_view path);
// Firmware always goes at 38400 bit/s.
std::string BuildFirmwareLine(int port, std::string_view path);

}  // namespace hmi::launcher
