/*
 * Starts programs with posix_spawn and reports their end through waitable handles. StartProcess
 * finds the file, builds the argument and environment arrays, spawns, then gives a detached thread
 * the process id to wait for. That thread and the returned handle share one ProcessObject, whose
 * fields change under the wait core's mutex before the waiters are woken. WinExec splits a command
 * line and goes the same way, but drops the handle at once.
 */
#include "platform/sys/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/base/paths.h"
#include "platform/sys/commandline.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/modulefile.h"
#include "platform/sys/waitcore.h"

extern char** environ;

namespace hmi::sys {

namespace {

class ProcessObject : public KernelObject {
 public:
  bool IsSignaled() const override { return finished; }
  // Guarded by the wait core's mutex.
  bool finished = false;
  // Stands until WatchExit has the real status, so GetExitCodeProcess needs no separate test for a
  // running child.
  DWORD exitCode = STILL_ACTIVE;
};

// The parent's environment without a command line text meant for this process.
std::vector<std::string> ChildEnvironment(const std::string& commandLine) {
  std::vector<std::string> env;
  std::string prefix = std::string(kCommandLineVariable) + "=";
  // The prefix ends in '=', so a variable whose name merely starts the same is kept.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
  if (!commandLine.empty()) env.push_back(prefix + commandLine);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  // The array points into the strings themselves, so they must outlive the spawn and not change in
  // between.
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reaps the child, so no zombie stays behind, and signals its handle.
void WatchExit(std::shared_ptr<ProcessObject> object, pid_t pid) {
  int status = 0;
  // A signal handled by this thread can cut the wait short; only then is it repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit status 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
  DWORD code = WIFEXITED(status) ? DWORD(WEXITSTATUS(status)) : DWORD(128 + WTERMSIG(status));
  std::lock_guard lock(waitcore::Mutex());
  object->exitCode = code;
  object->finished = true;
  waitcore::NotifyAll();
}

}  // namespace

std::string FindProgram(const std::string& name) {
  std::string fileName = PathFileName(name);
  return FindModuleFile(PathDirectory(name), {WithoutSuffix(fileName, ".exe"), fileName});
}

HANDLE StartProcess(const ProcessStart& start, DWORD* processId) {
  std::string path = FindProgram(start.program);
  if (path.empty()) return FailWith(ENOENT, HANDLE(nullptr));
  // The child changes its directory before it runs the program.
  if (path.front() != '/') path = JoinPath(CurrentDirectory(), path);

  std::vector<std::string> argv{path};
  argv.insert(argv.end(), start.arguments.begin(), start.arguments.end());
  std::vector<std::string> env = ChildEnvironment(start.commandLine);
  std::vector<char*> argvPointers = Pointers(argv), envPointers = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Like a start without handle inheritance: the child gets no port, socket or file of ours.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string workDir;
  if (!start.workingDirectory.empty()) {
    workDir = ResolvePath(start.workingDirectory);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  }
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno, so rc is what gets stored.
  if (rc != 0) return FailWith(DWORD(rc), HANDLE(nullptr));

  auto object = std::make_shared<ProcessObject>();
  try {
    // The thread's own reference keeps the object alive when the caller closes the handle before
    // the child ends.
    std::thread(WatchExit, object, pid).detach();
  } catch (const std::system_error& e) {
    // The child runs on, but nobody could wait for it.
    return FailWith(DWORD(e.code().value()), HANDLE(nullptr));
  }
  if (processId) *processId = DWORD(pid);
  return OpenHandle(object);
}

}  // namespace hmi::sys

UINT WinExec(LPCSTR cmdLine, UINT) {
  if (!cmdLine) return 0;
  std::vector<std::string> words = hmi::sys::SplitCommandLine(cmdLine);
  if (words.empty()) return 2;
  hmi::sys::ProcessStart start;
  start.program = words.front();
  start.arguments.assign(words.begin() + 1, words.end());
  start.commandLine = cmdLine;
  HANDLE process = hmi::sys::StartProcess(start);
  if (!process) return GetLastError() == ENOENT ? 2 : 0;
  // The child runs on after this, and the watching thread still reaps it.
  CloseHandle(process);
  return 33;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto object = hmi::sys::LookUpHandleAs<hmi::sys::ProcessObject>(handle);
  if (!object || !exitCode) return FALSE;
  std::lock_guard lock(hmi::sys::waitcore::Mutex());
  *exitCode = object->exitCode;
  return TRUE;
}
