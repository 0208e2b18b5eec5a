/*
 * Opens a pseudo-terminal, sets its device end to raw mode, and moves bytes through the master
 * end. The master does not block, so Write and Read poll when they can make no progress.
 */
#include "platform/test/ptypair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace hmi::test {

PtyPair::PtyPair() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal name");
  device_ = name;
  // Raw from the start: the line discipline would otherwise echo and translate
  // bytes written before the serial API sets its own mode.
  int device = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device < 0) throw std::runtime_error("cannot open " + device_);
  termios tio;
  ::tcgetattr(device, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(device, TCSANOW, &tio);
  ::close(device);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
  if (master_ >= 0) ::close(master_);
}

// The -1 keeps the destructor, or a second call, from closing a descriptor number that may by then
// belong to another file.
void PtyPair::HangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

// With n = 3 this sets HMI_COM3 for the whole process, replacing an earlier value.
void PtyPair::AttachAsCom(int n) const { ::setenv(("HMI_COM" + std::to_string(n)).c_str(), device_.c_str(), 1); }

bool PtyPair::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      // A write may take only part of the bytes; the rest go in the next round. EINTR matches no
      // branch and simply tries again.
      bytes.remove_prefix(size_t(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 1000);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::string PtyPair::Read(std::size_t n, int ms) {
  using namespace std::chrono;
  auto deadline = steady_clock::now() + milliseconds(ms);
  std::string got;
  while (got.size() < n) {
    char buf[256];
    // Never asks for more than is still missing, so later bytes stay for the next call: n = 300
    // reads at most 256, then the rest.
    ssize_t r = ::read(master_, buf, std::min(sizeof buf, n - got.size()));
    if (r > 0) {
      got.append(buf, size_t(r));
      continue;
    }
    if (r < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) break;
    // Looked at only when a read brought nothing, so even ms = 0 collects bytes that are already
    // there.
    auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) break;
    if (r < 0 && errno == EIO) {
      // The device end is not open (yet, or any more): poll would not wait, so pause.
      ::usleep(1000);
      continue;
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, int(left)) < 0 && errno != EINTR) break;
  }
  return got;
}

}  // namespace hmi::test
