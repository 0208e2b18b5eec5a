// The per-process test environment the test main prepares: a temporary root
// (no '-' in its path, which the system's command lines cannot carry) holding
// the Windows directory, the registry store and the serial port devices.
#pragma once

#include <string>

namespace hmi::test {

// The temporary root of this test process, created by the test main.
const std::string& TempRoot();

// A fresh, empty folder below the temporary root.
std::string MakeTempDir(const std::string& name);

// Writes bytes to a file below the temporary root and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The source tree (for fixtures under tests/fixtures).
std::string SourceDir();

// While it lives, the working folder is a fresh, empty folder below the
// temporary root, named `name` or, when that is empty, after the running test
// case; the working folder it found comes back when it goes.
class ScopedWorkDir {
 public:
  explicit ScopedWorkDir(const std::string& name = {});
  ~ScopedWorkDir();
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  const std::string& Path() const { return path_; }
  // The working folder it found.
  const std::string& Before() const { return old_; }

 private:
  std::string old_;
  std::string path_;
};

// While it lives, no file of this process can be written beyond `bytes` (the
// process's file size limit): a write past it fails (EFBIG) as a write to a
// full disk fails (ENOSPC), so a writer's failure midway can be tested without
// a small file system, as root too. Files already longer stay as they are;
// writing into them past the limit fails as well.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(unsigned long bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  unsigned long oldLimit_ = 0;
  void (*oldSignal_)(int) = nullptr;
};

// A path below `folder` whose parent is a regular file: nothing can be created
// there, whoever the user (a read-only folder does not stop root).
std::string PathUnderAFile(const std::string& folder, const std::string& name);

// Prepares the environment variables; called once by the test main.
void SetUpTestEnvironment();
void TearDownTestEnvironment();

// The test main runs many cases in one process: it records the state the
// process starts its tests with (environment variables, working folder) once
// every start-up hook has run, and puts it back before each case, with an empty
// temporary root holding empty Windows and registry folders, so each case starts
// as a fresh process would.
void RecordStartState();
void RestoreStartState();

}  // namespace hmi::test
