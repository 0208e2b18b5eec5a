// One command line text read by the launcher and by the emulator, the two
// readers of the suite's " -x" switches. Values never hold a blank followed
// by '-' nor end in a blank; both read the same object file path; and the
// line the launcher builds from what it read gives the emulator that path
// and station back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "emulator/shell/emulatorswitches.h"
#include "launcher/launchercommandline.h"

namespace {

bool WellCut(const std::string& value) {
  return value.find(" -") == std::string::npos && (value.empty() || (value.back() != ' ' && value.back() != '\t'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));  // what a command line can carry
  using namespace hmi::launcher;
  using hmi::shell::EmulatorSwitches;
  const LauncherCommandLine launcher = ParseLauncherCommandLine(text);
  EmulatorSwitches emulator;
  hmi::shell::ParseSwitches(text.c_str(), emulator);
  if (!WellCut(launcher.objectPath) || !WellCut(launcher.packageName)) std::abort();
  // The emulator reads its path once -m, -c and -b are there; a longer one
  // is cut to its field.
  const std::string path = launcher.objectPath.substr(0, hmi::shell::kObjectPathSize - 1);
  if (emulator.bLinkMode != hmi::shell::kLinkModeBadParse && std::string(emulator.szPath) != path) std::abort();

  const std::string built = BuildOfflineSimulationLine({1, 1, true}, launcher.objectPath, launcher.station);
  EmulatorSwitches started;
  if (!hmi::shell::ParseSwitches(built.c_str(), started)) std::abort();
  if (std::string(started.szPath) != path || started.bLinkMode != 10 || started.nPortIndex != 1 ||
      started.nBaudCode != 4 || started.nStation != launcher.station)
    std::abort();
  return 0;
}
