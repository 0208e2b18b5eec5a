// Whole-file reads and crash-safe replacement for small settings files, which
// are read completely and rewritten as a whole on every change.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <string_view>

class CFile;

namespace hmi {

struct FileBytes {
  enum Status { kRead, kMissing, kFailed };
  Status status;
  std::string bytes;
};

// Reads a file named by its file-system path. kFailed when it exists but cannot
// be read or holds more than maxBytes: callers must then leave it alone.
FileBytes ReadWholeFile(const std::string& path, size_t maxBytes);

// A new content for a file, written beside it first: writers fill the
// temporary file TempPath() (in the target's folder) and call Commit, which
// flushes it to disk and renames it over the target, so a crash or a failed
// write leaves either the old or the new content. A symbolic link is followed
// and its target replaced; an existing file keeps its permissions. Dropped
// without a successful Commit, the temporary file is removed and the target
// stays as it was.
class FileReplacement {
 public:
  // path: the file system's path of the target (see ResolvePath).
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when no temporary file could be made beside the target.
  bool IsReady() const { return !m_temp.empty(); }
  const std::string& TempPath() const { return m_temp; }
  // Call after the temporary file is written and closed. False when a step
  // fails; the target is then untouched.
  bool Commit();

 private:
  std::string m_target;
  std::string m_temp;
};

// The mode a file written through a temporary file and renamed to `path`
// should get: that of the file it replaces, else what an ordinary create
// gives (0666 less the process's umask).
mode_t ReplacementMode(const std::string& path);

// Gives the finished temporary file that mode and renames it to `path`;
// false when a step fails (the target is then untouched).
bool MoveIntoPlace(const std::string& temp, const std::string& path);

// Lets `write` fill a file opened on the temporary file of a FileReplacement
// of `path` (the file system's path), and commits it once the file is closed.
// False when the temporary file cannot be made (`write` is then not called),
// when `write` answers false or throws a CException*, or when the file cannot
// be replaced; the file that was there is then kept as it was.
bool WriteReplacingFile(const std::string& path, const std::function<bool(CFile&)>& write);

// Replaces a file's content: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the file, so a crash leaves
// either the old or the new content. A symbolic link is followed and its target
// replaced; an existing file keeps its permissions. False when any step fails.
bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes);

}  // namespace hmi
