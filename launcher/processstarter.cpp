/*
 * Checks a request's program name, looks it up in the program directory and hands path, command
 * line and working directory to the system layer. Callers reach a starter through
 * CurrentProcessStarter, which prefers the one installed by SetProcessStarter. The installed
 * pointer is a plain global without a lock.
 */
#include "launcher/processstarter.h"

#include "platform/base/paths.h"
#include "platform/sys/commandline.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/modulefile.h"
#include "platform/sys/process.h"

namespace hmi::launcher {

namespace {
// Borrowed, not owned: an installed starter must outlive its use here.
ProcessStarter* g_starter = nullptr;
}  // namespace

bool IsBareProgramName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsPathSeparator(c) || c == ':' || c == '"') return false;
  return true;
}

bool SystemProcessStarter::Start(const LaunchRequest& request, std::string* error) {
  std::string path;
  if (IsBareProgramName(request.program))
    path = sys::FindModuleFile(ProgramDirectory(), {sys::WithoutSuffix(request.program, ".exe"), request.program});
  // A refused name and a program that was not found both leave path empty, so they share this
  // error.
  if (path.empty()) {
    if (error) *error = "The program is not in the program directory.";
    return false;
  }
  sys::ProcessStart start;
  start.program = path;
  start.arguments = sys::SplitCommandLine(request.commandLine);
  start.commandLine = request.commandLine;
  start.workingDirectory = request.workingDirectory;
  HANDLE process = sys::StartProcess(start);
  if (!process) {
    if (error) *error = sys::SystemErrorText(GetLastError());
    return false;
  }
  OnStarted(process);
  return true;
}

void SystemProcessStarter::OnStarted(HANDLE process) { CloseHandle(process); }

ProcessStarter& CurrentProcessStarter() {
  static SystemProcessStarter system;
  return g_starter ? *g_starter : system;
}

ProcessStarter* SetProcessStarter(ProcessStarter* starter) {
  ProcessStarter* previous = g_starter;
  // Passing the returned pointer back later restores the earlier state, including nullptr for the
  // system's starter.
  g_starter = starter;
  return previous;
}

}  // namespace hmi::launcher
