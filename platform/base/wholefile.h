// Whole-file reads and crash-safe replacement for small settings files, which
// are read completely and rewritten as a whole on every change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hmi {

struct FileBytes {
  enum Status { kRead, kMissing, kFailed };
  Status status;
  std::string bytes;
};

// Reads a file named by its file-system path. kFailed when it exists but cannot
// be read or holds more than maxBytes: callers must then leave it alone.
FileBytes ReadWholeFile(const std::string& path, size_t maxBytes);

// Replaces a file's content: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the file, so a crash leaves
// either the old or the new content. A symbolic link is followed and its target
// replaced; an existing file keeps its permissions. False when any step fails.
bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes);

}  // namespace hmi
