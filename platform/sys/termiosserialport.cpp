#include "platform/sys/termiosserialport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>

#include "platform/sys/clock.h"
#include "platform/sys/lasterror.h"

namespace hmi::sys {

namespace {

speed_t Speed(DWORD rate) {
  switch (rate) {
    case CBR_1200: return B1200;
    case CBR_2400: return B2400;
    case CBR_4800: return B4800;
    case CBR_9600: return B9600;
    case CBR_19200: return B19200;
    case CBR_38400: return B38400;
    case CBR_57600: return B57600;
    default: return B115200;  // the rate was checked before
  }
}

tcflag_t CharacterSize(BYTE bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// The character device numbers of pseudo-terminal slaves.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

// Devices without modem lines (pseudo-terminals) answer modem ioctls with these.
bool HasNoModemLines(int error) { return error == ENOTTY || error == EINVAL; }

class TermiosSerialPort : public SerialPort {
 public:
  TermiosSerialPort(int fd, int wakeRead, int wakeWrite) : fd_(fd), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}
  ~TermiosSerialPort() override { Close(); }

 protected:
  bool ApplyState(const DCB& dcb) override {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return FailWithErrno(false);
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | CharacterSize(dcb.ByteSize);
    if (dcb.Parity != NOPARITY) tio.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY) tio.c_cflag |= PARODD;
    if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY) tio.c_cflag |= CMSPAR;
    if (dcb.StopBits != ONESTOPBIT) tio.c_cflag |= CSTOPB;  // with 5 data bits this is 1.5
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(INPCK | IXON | IXOFF);
    if (dcb.fParity) tio.c_iflag |= INPCK;
    if (dcb.fOutX) tio.c_iflag |= IXON;
    if (dcb.fInX) tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = cc_t(dcb.XonChar);
    tio.c_cc[VSTOP] = cc_t(dcb.XoffChar);
    tio.c_cc[VMIN] = 0;  // reads never block: waits are poll's job
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, Speed(dcb.BaudRate));
    ::cfsetospeed(&tio, Speed(dcb.BaudRate));
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0 && !FramingDroppedByPseudoTerminal(tio)) return FailWithErrno(false);
    // DTR handshaking has no termios form; the line is simply raised.
    if (!SetModemLine(TIOCM_DTR, dcb.fDtrControl != DTR_CONTROL_DISABLE)) return false;
    if (dcb.fRtsControl != RTS_CONTROL_HANDSHAKE && !SetModemLine(TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE))
      return false;
    return true;
  }

  bool ClearQueues(DWORD flags) override {
    bool rx = flags & PURGE_RXCLEAR, tx = flags & PURGE_TXCLEAR;
    // A pseudo-terminal hands written bytes to its peer at once and has no
    // transmit queue; its output flush would take back bytes the peer has
    // not read yet, which no real line does to bytes already sent.
    if (tx && IsPseudoTerminal()) tx = false;
    if (!rx && !tx) return true;
    if (::tcflush(fd_, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH) != 0) return FailWithErrno(false);
    return true;
  }

  bool Escape(DWORD function) override {
    switch (function) {
      case SETDTR: return SetModemLine(TIOCM_DTR, true);
      case CLRDTR: return SetModemLine(TIOCM_DTR, false);
      case SETRTS: return SetModemLine(TIOCM_RTS, true);
      case CLRRTS: return SetModemLine(TIOCM_RTS, false);
      case SETBREAK: return ::ioctl(fd_, TIOCSBRK) == 0 || FailWithErrno(false);
      default: return ::ioctl(fd_, TIOCCBRK) == 0 || FailWithErrno(false);
    }
  }

  long ReadSome(BYTE* buffer, DWORD size) override {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return long(n);
    if (errno == EAGAIN || errno == EINTR) return 0;
    return FailWithErrno(-1L);
  }

  long WriteSome(const BYTE* data, DWORD size) override {
    ssize_t n = ::write(fd_, data, size);
    if (n >= 0) return long(n);
    if (errno == EAGAIN || errno == EINTR) return 0;
    return FailWithErrno(-1L);
  }

  DWORD Pending() override {
    int n = 0;
    return ::ioctl(fd_, FIONREAD, &n) == 0 ? DWORD(n) : 0;
  }

  Ready WaitInput(std::uint64_t deadlineMs, unsigned abortSeen) override {
    return Wait(POLLIN, wakeRead_, rxAborts_, deadlineMs, abortSeen);
  }
  Ready WaitOutput(std::uint64_t deadlineMs, unsigned abortSeen) override {
    return Wait(POLLOUT, wakeWrite_, txAborts_, deadlineMs, abortSeen);
  }

  Ready PauseReads(std::uint64_t us, unsigned abortSeen) override {
    using namespace std::chrono;
    const auto end = steady_clock::now() + microseconds(us);
    for (;;) {
      if (rxAborts_ != abortSeen) return Ready::kAborted;
      const auto left = duration_cast<nanoseconds>(end - steady_clock::now()).count();
      if (left <= 0) return Ready::kTimeOut;
      const timespec timeout{time_t(left / 1000000000), long(left % 1000000000)};
      pollfd wake{wakeRead_, POLLIN, 0};
      if (::ppoll(&wake, 1, &timeout, nullptr) > 0 && (wake.revents & POLLIN)) {
        std::uint64_t count;
        (void)!::read(wakeRead_, &count, sizeof count);
      }
    }
  }

  void WakeWaiters() override {
    // Each wake counter ends any poll on it; the waiter resets it.
    std::uint64_t one = 1;
    (void)!::write(wakeRead_, &one, sizeof one);
    (void)!::write(wakeWrite_, &one, sizeof one);
  }

  void Release() override {
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
  }

 private:
  // A pseudo-terminal has no character framing: the kernel applies
  // everything else, clears the parity bits and keeps 8 data bits, which the
  // C library reports as EINVAL whenever the rest of the settings stayed as
  // they were. Accepted there, as the modem lines are; a real line that
  // refuses parity or 7 data bits still fails.
  bool FramingDroppedByPseudoTerminal(const termios& wanted) {
    if (errno != EINVAL || (!(wanted.c_cflag & PARENB) && (wanted.c_cflag & CSIZE) == CS8)) return false;
    if (!IsPseudoTerminal()) return false;
    termios applied{};
    if (::tcgetattr(fd_, &applied) != 0) return false;
    constexpr tcflag_t kFraming = PARENB | PARODD | CMSPAR | CSIZE;
    if (((applied.c_cflag ^ wanted.c_cflag) & ~kFraming) != 0 || applied.c_iflag != wanted.c_iflag ||
        ::cfgetospeed(&applied) != ::cfgetospeed(&wanted))
      return false;
    errno = 0;
    return true;
  }

  bool IsPseudoTerminal() const {
    struct stat device {};
    return ::fstat(fd_, &device) == 0 && S_ISCHR(device.st_mode) && major(device.st_rdev) >= kPtySlaveMajorFirst &&
           major(device.st_rdev) <= kPtySlaveMajorLast;
  }

  bool SetModemLine(int line, bool on) {
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0 || HasNoModemLines(errno)) return true;
    return FailWithErrno(false);
  }

  Ready Wait(short events, int wakeFd, const std::atomic<unsigned>& aborts, std::uint64_t deadlineMs,
             unsigned abortSeen) {
    for (;;) {
      if (aborts != abortSeen) return Ready::kAborted;
      std::uint64_t now = GetClock().NowMs();
      if (now >= deadlineMs) return Ready::kTimeOut;
      int ms = deadlineMs == kNoDeadline ? -1 : int(std::min<std::uint64_t>(deadlineMs - now, 60000));
      pollfd fds[2] = {{fd_, events, 0}, {wakeFd, POLLIN, 0}};
      int rc = ::poll(fds, 2, ms);
      if (rc < 0 && errno != EINTR) return Ready::kYes;  // the transfer that follows reports the error
      if (fds[1].revents & POLLIN) {
        std::uint64_t count;
        (void)!::read(wakeFd, &count, sizeof count);
      }
      // A hung-up device (the other end of a pseudo-terminal closed, a USB
      // adapter pulled) reports itself ready at once for ever, and its reads
      // bring nothing: it is gone.
      if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Ready::kHungUp;
      if (fds[0].revents) return Ready::kYes;
      // A time-out of the real clock may not be one of the installed clock: look again.
    }
  }

  const int fd_, wakeRead_, wakeWrite_;
};

}  // namespace

std::unique_ptr<SerialPort> OpenTermiosSerialPort(const std::string& device) {
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(std::unique_ptr<SerialPort>());
  int error = 0;
  termios tio;
  if (::tcgetattr(fd, &tio) != 0)
    error = ENOTTY;
  else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)  // exclusive, as a COM port is, across processes too
    error = EBUSY;
  int wakeRead = error ? -1 : ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  int wakeWrite = error || wakeRead < 0 ? -1 : ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (!error && wakeWrite < 0) error = errno;
  if (error) {
    if (wakeRead >= 0) ::close(wakeRead);
    ::close(fd);
    return FailWith(DWORD(error), std::unique_ptr<SerialPort>());
  }
  ::ioctl(fd, TIOCEXCL);
  std::unique_ptr<SerialPort> port = std::make_unique<TermiosSerialPort>(fd, wakeRead, wakeWrite);
  if (!port->SetCommState(DCB{})) return nullptr;
  return port;
}

}  // namespace hmi::sys
