// How the launcher starts the suite's other programs: by bare name from the
// program directory only, with the whole built command line carried as it is
// (no shell), in the launcher's start directory. Tests install a recording
// starter in place of the real one.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/sys/kernelobject.h"

namespace hmi::launcher {

// Start flags the launcher asks for: a new console, and high priority for
// the emulator and the transfer program. Consoles and priority classes have
// no meaning here; the flags are kept with the request.
inline constexpr DWORD kNewConsole = 0x10;
inline constexpr DWORD kHighPriorityClass = 0x80;

struct LaunchRequest {
  std::string program;           // "Orvix.exe", "Fernloe.exe", "Kaldor.exe" or a PLC's simulator
  std::string commandLine;       // the built text, beginning with a blank (empty for the editor)
  std::string workingDirectory;  // the launcher's start directory
  DWORD creationFlags = 0;
};

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // True when the process started; otherwise false with the reason in *error.
  virtual bool Start(const LaunchRequest& request, std::string* error) = 0;
};

// Starts programs found by bare name in the program directory.
class SystemProcessStarter : public ProcessStarter {
 public:
  bool Start(const LaunchRequest& request, std::string* error) override;

 protected:
  // The launcher neither waits for a started process nor keeps its handle.
  virtual void OnStarted(HANDLE process);
};

// The starter in use (the system's unless a test installed another).
ProcessStarter& CurrentProcessStarter();
// Installs starter (nullptr: the system's) and returns the one before.
ProcessStarter* SetProcessStarter(ProcessStarter* starter);

// A program name the launcher starts: a bare file name, no folder, drive or "..".
bool IsBareProgramName(const std::string& name);

}  // namespace hmi::launcher
