/*
 * Reads small files in one piece and replaces files so that a crash leaves either the old or the
 * new content. Both writers create a FileReplacement, fill and close its temporary file, then call
 * Commit, which goes through MoveIntoPlace: set the mode, flush, rename, flush the folder. Any
 * failure before the rename returns early, and the FileReplacement destructor then removes the
 * temporary file.
 */
#include "platform/base/wholefile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/cexception.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"

namespace hmi {

namespace {

// Loops because write may take only part of the bytes; a call interrupted by a signal is repeated.
// A result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// The process's umask, read without changing it where the system tells it.
mode_t CurrentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return mode_t(mask & 0777);
  }
  // umask can only be read by setting it, so a placeholder goes in and the old value straight
  // back. Files created by other threads in between would get the placeholder, hence /proc first.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

void SyncFolderOf(const std::string& path) {
  const std::string folder = PathDirectory(path);
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

mode_t ReplacementMode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  // With a umask of 022 a new file gets 0666 & ~022 = 0644.
  return 0666 & ~CurrentUmask();
}

bool MoveIntoPlace(const std::string& temp, const std::string& path) {
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  // Mode and content must be on disk before the rename, or a crash could leave the final name on
  // an incomplete file.
  bool ok = fd >= 0 && ::fchmod(fd, ReplacementMode(path)) == 0 && ::fsync(fd) == 0;
  // close stands before ok in the condition so that the descriptor is closed even after an earlier
  // failure.
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) return false;
  // The rename itself must reach the disk too.
  SyncFolderOf(path);
  return true;
}

FileBytes ReadWholeFile(const std::string& path, size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {errno == ENOENT || errno == ENOTDIR ? FileBytes::kMissing : FileBytes::kFailed, {}};
  FileBytes result{FileBytes::kRead, {}};
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Checked before appending, so the result never grows past maxBytes; a file of exactly
    // maxBytes is still accepted. Partial content is dropped on failure.
    if (n < 0 || result.bytes.size() + size_t(n) > maxBytes) {
      result = {FileBytes::kFailed, {}};
      break;
    }
    if (n == 0) break;
    result.bytes.append(buffer, size_t(n));
  }
  ::close(fd);
  return result;
}

FileReplacement::FileReplacement(const std::string& path) : m_target(path) {
  // realpath returns null for a file that does not exist yet; the path is then used as given.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    m_target = real;
    std::free(real);
  }
  const std::string folder = PathDirectory(m_target);
  m_temp = CreateTempFile(folder.empty() ? "." : folder, ".save");
}

FileReplacement::~FileReplacement() {
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
}

bool FileReplacement::Commit() {
  if (m_temp.empty()) return false;
  if (!MoveIntoPlace(m_temp, m_target)) return false;
  // Emptying the name stops the destructor from unlinking and makes a second Commit return false.
  m_temp.clear();
  return true;
}

bool WriteReplacingFile(const std::string& path, const std::function<bool(CFile&)>& write) {
  FileReplacement replacement(path);
  CFile file;
  if (!replacement.IsReady() ||
      !file.Open(replacement.TempPath().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
    return false;
  try {
    if (!write(file)) return false;
    // Closed before Commit, so buffered bytes reach the file ahead of its flush and rename, and
    // inside the try because closing can throw as well.
    file.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return replacement.Commit();
}

bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path);
  if (!replacement.IsReady()) return false;
  const int fd = ::open(replacement.TempPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = fd >= 0 && WriteAll(fd, bytes);
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  return ok && replacement.Commit();
}

}  // namespace hmi
