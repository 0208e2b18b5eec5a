/*
 * Reads the launcher's own command line into an action with its values, and writes the lines for
 * the emulator and the transfer program. Each switch is searched for on its own, so their order
 * does not matter and the first match counts. The writing functions join a mode code with shared
 * pieces for port, rate, station and method.
 */
#include "launcher/launchercommandline.h"

#include <cstdlib>

#include "platform/sys/commandline.h"

namespace hmi::launcher {

namespace {

// Where the value of switch " -x" starts, or npos when the text lacks it.
std::size_t ValueStart(std::string_view text, char letter) {
  // The leading blank is part of the match, so "plant-m" holds no switch. In " -m1" the match is
  // at 0 and the value at 3; the value may also start at the very end of the text.
  const char sw[] = {' ', '-', letter, '\0'};
  std::size_t at = text.find(sw);
  return at == std::string_view::npos ? at : at + 3;
}

// The value of " -x": up to the next blank followed by '-' or the end,
// trailing blanks removed; empty when the switch is absent.
std::string PathValue(std::string_view text, char letter) {
  const std::size_t start = ValueStart(text, letter);
  if (start == std::string_view::npos) return {};
  return std::string(hmi::sys::TrimmedSwitchValue(text, start));
}

std::string RateCode(int rate) { return rate == 0 ? "2" : "4"; }

std::string PortAndRate(const LineSettings& s) {
  return " -c" + std::to_string(s.port) + " -b" + RateCode(s.rate);
}

std::string StationPart(int station) {
  // Station 0 is written like any other; only a negative value leaves the switch out.
  return station >= 0 ? "  -s" + std::to_string(station) + "  " : std::string();
}

std::string MethodPart(const LineSettings& s) { return s.complete ? " -k1" : " -k0"; }

}  // namespace

LauncherCommandLine ParseLauncherCommandLine(std::string_view text) {
  LauncherCommandLine line;
  if (std::size_t m = ValueStart(text, 'm'); m != std::string_view::npos) {
    char c = m < text.size() ? text[m] : '\0';
    switch (c) {
      case '1': line.action = LauncherAction::kDownload; break;
      case 'h':
        line.action = LauncherAction::kDownload;
        line.jumpAfterDownload = true;
        break;
      case '2': line.action = LauncherAction::kUpload; break;
      case '8': line.action = LauncherAction::kFirmware; break;
      case 'b': line.action = LauncherAction::kOfflineSimulation; break;
      // Any other character, or none after " -m", means on-line simulation.
      default: line.action = LauncherAction::kOnlineSimulation; break;
    }
  }
  if (std::size_t s = ValueStart(text, 's'); s != std::string_view::npos) {
    // The largest station, 2147483647, has ten digits. Reading stops at the first character that
    // is no digit, so "12x" gives 12.
    std::string_view rest = text.substr(s, 11);
    std::string digits(rest.substr(0, rest.find(' ')));
    long value = std::strtol(digits.c_str(), nullptr, 10);
    // A station the emulator can carry; anything else is no station.
    line.station = value >= 0 && value <= 0x7FFFFFFF ? int(value) : -1;
  }
  line.objectPath = PathValue(text, 'f');
  line.packageName = PathValue(text, 'z');
  return line;
}

std::string BuildOnlineSimulationLine(const LineSettings& s, std::string_view path, bool direct, int station) {
  std::string line = direct ? " -md -c" + std::to_string(s.port) + " -b4" : " -m0" + PortAndRate(s);
  // Not direct, port 0, rate 1, path a.qob and station 3 give " -m0 -c0 -b4 -fa.qob  -s3  ".
  return line + " -f" + std::string(path) + StationPart(station);
}

std::string BuildOfflineSimulationLine(const LineSettings& s, std::string_view path, int station) {
  return " -ma" + PortAndRate(s) + " -f" + std::string(path) + StationPart(station);
}

std::string BuildProjectDownloadLine(const LineSettings& s, std::string_view path, std::string_view driver,
                                     bool jumpAfterDownload) {
  return std::string(jumpAfterDownload ? " -mh" : " -m1") + PortAndRate(s) + " -f" + std::string(path) + " -d" +
         std::string(driver) + MethodPart(s);
}

std::string BuildRecipeDownloadLine(const LineSettings& s, std::string_view path) {
  return " -m9" + PortAndRate(s) + " -f" + std::string(path) + MethodPart(s);
}

std::string BuildProjectUploadLine(const LineSettings& s, std::string_view path) {
  return " -m2" + PortAndRate(s) + " -f" + std::string(path) + MethodPart(s);
}

std::string BuildRecipeUploadLine(const LineSettings& s, std::string_view path) {
  // The mode code depends on the program started: " -ma" is a recipe upload here but off-line
  // simulation for the emulator.
  return " -ma" + PortAndRate(s) + " -f" + std::string(path) + MethodPart(s);
}

std::string BuildFirmwareLine(int port, std::string_view path) {
  // Here " -k" carries the firmware path, not the download method as in MethodPart.
  return " -m8 -c" + std::to_string(port) + " -b2 -k" + std::string(path);
}

}  // namespace hmi::launcher
