// Starting other programs of the suite: an argument vector, never a shell, so
// no character of an argument is interpreted. "X.exe" names the program X; a
// name without a folder is found in the program directory, then the current
// directory (see modulefile.h). The caller does not wait unless it waits on
// the returned handle, which is signaled when the process ends. The child
// inherits the environment and standard input and output, no other descriptor.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/kernelobject.h"
#include "platform/sys/thread.h"

// Starts the program named by the first word of cmdLine with the whole text as
// its command line. Returns 33 on success, 2 when the program is not found, 0
// when it cannot be started. show is accepted for the callers' sake: windows
// open as their program decides.
UINT WinExec(LPCSTR cmdLine, UINT show);
// The exit status, STILL_ACTIVE while it runs; a process ended by a signal gives 128 + the signal number.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

constexpr UINT SW_HIDE = 0;
constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOW = 5;

namespace hmi::sys {

struct ProcessStart {
  std::string program;                 // "Orvix.exe", "Kovani", or a path with '\' or '/'
  std::vector<std::string> arguments;  // handed over exactly, after the program
  // The whole text for programs that read their command line whole
  // (GetCommandLine); empty: built from the arguments.
  std::string commandLine;
  std::string workingDirectory;  // empty: the caller's current directory
};

// A process handle, or nullptr with the last error set (ENOENT: no such program).
HANDLE StartProcess(const ProcessStart& start, DWORD* processId = nullptr);

// The path a program name stands for (empty when there is none).
std::string FindProgram(const std::string& name);

}  // namespace hmi::sys
