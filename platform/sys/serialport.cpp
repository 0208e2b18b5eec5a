/*
 * Carries out the port calls common to all devices: it checks arguments, applies the time-outs and
 * leaves the transfer to the virtual functions. Reads and writes loop over a non-blocking transfer
 * and a wait, holding useMutex_ shared; Close raises closed_ and the abort counts, wakes the
 * waits, then takes that mutex alone before it releases the device. Settings have a mutex of their
 * own, so they can change while a read waits. OpenSerialPort tries an attached virtual line first,
 * then the device the name stands for.
 */
#include "platform/sys/serialport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/base/nocase.h"
#include "platform/sys/clock.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/termiosserialport.h"
#include "platform/sys/virtualserialline.h"

namespace hmi::sys {

namespace {

constexpr DWORD kRates[] = {CBR_1200, CBR_2400, CBR_4800, CBR_9600, CBR_19200, CBR_38400, CBR_57600, CBR_115200};

bool IsValidState(const DCB& dcb) {
  return std::find(std::begin(kRates), std::end(kRates), dcb.BaudRate) != std::end(kRates) && dcb.ByteSize >= 5 &&
         dcb.ByteSize <= 8 && dcb.Parity <= SPACEPARITY &&
         (dcb.StopBits == ONESTOPBIT || dcb.StopBits == TWOSTOPBITS ||
          (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize == 5));
}

// now + multiplier * count + constant, without overflow; kNoDeadline when both are 0.
std::uint64_t TotalDeadline(DWORD multiplier, DWORD constant, DWORD count) {
  if (multiplier == 0 && constant == 0) return kNoDeadline;
  // Multiplier 10, constant 50 and count 8 end 130 ms from now; the product is taken in 64 bits
  // because that of two DWORDs can exceed 32.
  return GetClock().NowMs() + std::uint64_t(multiplier) * count + constant;
}

}  // namespace

bool SerialPort::SetCommState(const DCB& dcb) {
  if (closed_) return FailWith(EBADF, false);
  if (!IsValidState(dcb)) return FailWith(EINVAL, false);
  // Held across ApplyState, so state_ matches the last settings the device took even when two
  // threads set them.
  std::lock_guard lock(stateMutex_);
  if (!ApplyState(dcb)) return false;
  state_ = dcb;
  return true;
}

DCB SerialPort::GetCommState() const {
  std::lock_guard lock(stateMutex_);
  return state_;
}

bool SerialPort::SetCommTimeouts(const COMMTIMEOUTS& timeouts) {
  if (closed_) return FailWith(EBADF, false);
  std::lock_guard lock(stateMutex_);
  timeouts_ = timeouts;
  RecordTimeouts(timeouts);
  return true;
}

COMMTIMEOUTS SerialPort::GetCommTimeouts() const {
  std::lock_guard lock(stateMutex_);
  return timeouts_;
}

bool SerialPort::SetupComm(DWORD inQueue, DWORD outQueue) {
  if (closed_) return FailWith(EBADF, false);
  RecordQueues(inQueue, outQueue);
  return true;
}

bool SerialPort::PurgeComm(DWORD flags) {
  if (closed_) return FailWith(EBADF, false);
  if (flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) return FailWith(EINVAL, false);
  // The count moves before the wake-up, or a woken wait could find nothing changed and sleep
  // again.
  if (flags & PURGE_RXABORT) ++rxAborts_;
  if (flags & PURGE_TXABORT) ++txAborts_;
  if (flags & (PURGE_RXABORT | PURGE_TXABORT)) WakeWaiters();
  return ClearQueues(flags);
}

bool SerialPort::EscapeCommFunction(DWORD function) {
  if (closed_) return FailWith(EBADF, false);
  switch (function) {
    case SETRTS: case CLRRTS: case SETDTR: case CLRDTR: case SETBREAK: case CLRBREAK:
      return Escape(function);
    default:
      return FailWith(EINVAL, false);
  }
}

bool SerialPort::Read(void* buffer, DWORD size, DWORD* got) { return ReadFor(buffer, size, got, true); }

bool SerialPort::ReadWaiting(void* buffer, DWORD size, DWORD* got) { return ReadFor(buffer, size, got, false); }

bool SerialPort::AwaitInput(DWORD ms) {
  std::shared_lock use(useMutex_);
  if (closed_) return FailWith(EBADF, false);
  // Taken before the look at the queue, so an abort that comes between the look and the wait still
  // ends the wait.
  const unsigned aborts = rxAborts_;
  if (Pending() > 0) return true;
  const Ready ready = WaitInput(GetClock().NowMs() + ms, aborts);
  if (ready == Ready::kAborted || closed_) return FailWith(ECANCELED, false);
  if (ready == Ready::kHungUp) return FailWith(EIO, false);
  return true;
}

bool SerialPort::ReadFor(void* buffer, DWORD size, DWORD* got, bool wait) {
  *got = 0;
  // Close raises closed_ before it wants this lock, so a read that gets in after the release sees
  // the flag and leaves the device alone.
  std::shared_lock use(useMutex_);
  if (closed_) return FailWith(EBADF, false);
  unsigned aborts = rxAborts_;
  // A copy: time-outs set during this read apply from the next one.
  const COMMTIMEOUTS t = GetCommTimeouts();
  auto* bytes = static_cast<BYTE*>(buffer);
  const bool returnAtOnce = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                            t.ReadTotalTimeoutConstant == 0;
  const bool returnOnFirstByte = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                                 t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD;
  const bool intervalApplies = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD;
  const std::uint64_t totalDeadline =
      returnOnFirstByte ? GetClock().NowMs() + t.ReadTotalTimeoutConstant
                        : TotalDeadline(t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant, size);
  std::uint64_t lastByteAt = 0;
  while (*got < size) {
    long n = ReadSome(bytes + *got, size - *got);
    if (n < 0) return false;
    if (n > 0) {
      *got += DWORD(n);
      // One take: what it brings was all received before it.
      if (!wait) break;
      lastByteAt = GetClock().NowMs();
      continue;
    }
    // Reached only when the device had no bytes to give, so even the return-at-once setting first
    // takes what has arrived, up to size.
    if (!wait || returnAtOnce || (returnOnFirstByte && *got > 0)) break;
    std::uint64_t deadline = totalDeadline;
    // With an interval of 20, a last byte at 1000 and a total limit at 1500, the wait ends at
    // 1020. Before the first byte only the total limit counts.
    if (intervalApplies && *got > 0) deadline = std::min(deadline, lastByteAt + t.ReadIntervalTimeout);
    if (GetClock().NowMs() >= deadline) break;
    Ready ready = WaitInput(deadline, aborts);
    // The read fails here even with bytes in hand; *got still tells how many were stored.
    if (ready == Ready::kAborted || closed_) return FailWith(ECANCELED, false);
    if (ready == Ready::kHungUp) return FailWith(EIO, false);
  }
  return true;
}

bool SerialPort::Write(const void* data, DWORD size, DWORD* written) {
  *written = 0;
  std::shared_lock use(useMutex_);
  if (closed_) return FailWith(EBADF, false);
  unsigned aborts = txAborts_;
  const COMMTIMEOUTS t = GetCommTimeouts();
  const std::uint64_t deadline = TotalDeadline(t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant, size);
  const auto* bytes = static_cast<const BYTE*>(data);
  while (*written < size) {
    long n = WriteSome(bytes + *written, size - *written);
    if (n < 0) return false;
    if (n > 0) {
      *written += DWORD(n);
      continue;
    }
    // Tested only when the device takes nothing, so a write that keeps moving is not cut off by
    // its time limit.
    if (GetClock().NowMs() >= deadline) break;
    Ready ready = WaitOutput(deadline, aborts);
    if (ready == Ready::kAborted || closed_) return FailWith(ECANCELED, false);
    if (ready == Ready::kHungUp) return FailWith(EIO, false);
  }
  return true;
}

bool SerialPort::PauseInput(std::uint64_t us) {
  std::shared_lock use(useMutex_);
  if (closed_) return FailWith(EBADF, false);
  const unsigned aborts = rxAborts_;
  if (PauseReads(us, aborts) == Ready::kAborted || closed_) return FailWith(ECANCELED, false);
  return true;
}

DWORD SerialPort::InputCount() { return closed_ ? 0 : Pending(); }

void SerialPort::Close() {
  // The exchange lets one caller through; a second Close returns without waiting for the first.
  if (closed_.exchange(true)) return;
  ++rxAborts_;
  ++txAborts_;
  WakeWaiters();
  std::unique_lock use(useMutex_);  // every read and write has left
  Release();
}

std::string SerialDevicePath(const std::string& name) {
  std::string_view com = name;
  if (com.substr(0, 4) == "\\\\.\\") com.remove_prefix(4);
  if (com.size() < 4 || !EqualNoCase(com.substr(0, 3), "COM") ||
      com.find_first_not_of("0123456789", 3) != std::string_view::npos)
    return name;
  std::string digits(com.substr(3));
  // Three digits at most keep std::stoi in range; a longer number is passed on as an ordinary
  // name.
  if (digits.size() > 3) return name;
  // The trip through stoi drops leading zeros: COM03 reads HMI_COM3 and, when that is not set,
  // becomes /dev/ttyS2.
  std::string variable = "HMI_COM" + std::to_string(std::stoi(digits));
  if (const char* device = std::getenv(variable.c_str())) return device;
  int n = std::stoi(digits);
  // COM0 without a variable gives an empty path, which OpenSerialPort turns into ENOENT.
  return n >= 1 ? "/dev/ttyS" + std::to_string(n - 1) : std::string();
}

std::unique_ptr<SerialPort> OpenSerialPort(const std::string& name) {
  if (auto port = OpenVirtualSerialPort(name)) return port;
  if (GetLastError() == EBUSY) return nullptr;
  std::string device = SerialDevicePath(name);
  if (device.empty()) return FailWith(ENOENT, std::unique_ptr<SerialPort>());
  return OpenTermiosSerialPort(device);
}

}  // namespace hmi::sys
