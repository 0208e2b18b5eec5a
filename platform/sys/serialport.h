// A serial port: the COM device of $HMI_COMn (default /dev/ttyS(n-1)) through
// termios, or an in-process VirtualSerialLine a test has attached under the
// port's name. Reads and writes block, bounded by the port's time-outs (see
// COMMTIMEOUTS), measured on the installed clock; one thread may read while
// another writes and a third changes settings or purges.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "platform/sys/serialtypes.h"

namespace hmi::sys {

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Applies rate (1200 to 115200), data bits (5 to 8), parity, stop bits, flow
  // control and the DTR/RTS modes at once. Fails with EINVAL, keeping the old
  // settings, for values the line cannot take. A port opens at 9600,n,8,1.
  bool SetCommState(const DCB& dcb);
  DCB GetCommState() const;
  bool SetCommTimeouts(const COMMTIMEOUTS& timeouts);
  COMMTIMEOUTS GetCommTimeouts() const;
  // Queue sizes are advice: the system's queues are used whatever they say.
  bool SetupComm(DWORD inQueue, DWORD outQueue);
  // PURGE_RXABORT / PURGE_TXABORT end a read or write in progress (it fails
  // with ECANCELED); PURGE_RXCLEAR / PURGE_TXCLEAR drop received or unsent bytes.
  bool PurgeComm(DWORD flags);
  // SETDTR, CLRDTR, SETRTS, CLRRTS, SETBREAK, CLRBREAK. Lines without modem
  // control (pseudo-terminals) accept the modem-line codes and ignore them.
  bool EscapeCommFunction(DWORD function);

  // Reads up to size bytes as the read time-outs say; true with *got < size
  // when a time-out ended the read. A read that has to wait on a hung-up
  // device fails (EIO), as does a write.
  bool Read(void* buffer, DWORD size, DWORD* got);
  // Reads the bytes received so far, up to size, in one take of the device,
  // without waiting for more: all it brings was received before it.
  bool ReadWaiting(void* buffer, DWORD size, DWORD* got);
  // Waits up to ms for received bytes without reading them: true when some
  // may be there or the time ran out, false (ECANCELED) when PURGE_RXABORT or
  // the close ended the wait, false (EIO) when the device has hung up (a
  // pseudo-terminal whose other end closed, a USB adapter pulled): such a
  // line signals input for ever and never brings a byte. A reader that must
  // note something just before it takes the bytes waits here, notes it, then
  // reads with ReadWaiting.
  bool AwaitInput(DWORD ms);
  // Writes size bytes; true with *written < size when the write time-out ended it.
  bool Write(const void* data, DWORD size, DWORD* written);
  // Waits us microseconds of real time without looking at the input: bytes
  // arriving meanwhile stay for the next Read, so a reader that knows how
  // many more are on their way takes them in one wake-up. False (ECANCELED)
  // when PURGE_RXABORT or the close ended the wait. A line that does not pace
  // its bytes (the virtual line) returns at once.
  bool PauseInput(std::uint64_t us);
  // Bytes received and not yet read.
  DWORD InputCount();
  // Ends reads and writes in progress and releases the device; later calls fail with EBADF.
  void Close();

 protected:
  // kHungUp: the device has gone (its wait would end at once for ever).
  enum class Ready { kYes, kTimeOut, kAborted, kHungUp };
  SerialPort() = default;

  // The device's side of the operations above. Apply* and Escape return false
  // with the last error set.
  virtual bool ApplyState(const DCB& dcb) = 0;
  virtual void RecordTimeouts(const COMMTIMEOUTS&) {}
  virtual void RecordQueues(DWORD, DWORD) {}
  virtual bool ClearQueues(DWORD flags) = 0;
  virtual bool Escape(DWORD function) = 0;
  // Non-blocking transfer; -1 with the last error set on failure.
  virtual long ReadSome(BYTE* buffer, DWORD size) = 0;
  virtual long WriteSome(const BYTE* data, DWORD size) = 0;
  virtual DWORD Pending() = 0;
  // Waits until input (output room) may be there, deadlineMs passes on the
  // installed clock, or the abort count moves from abortSeen.
  virtual Ready WaitInput(std::uint64_t deadlineMs, unsigned abortSeen) = 0;
  virtual Ready WaitOutput(std::uint64_t deadlineMs, unsigned abortSeen) = 0;
  // Waits us microseconds of real time or until the read abort count moves.
  virtual Ready PauseReads(std::uint64_t us, unsigned abortSeen) {
    (void)us;
    (void)abortSeen;
    return Ready::kTimeOut;
  }
  // Wakes the waits above so they see a new abort count.
  virtual void WakeWaiters() = 0;
  virtual void Release() = 0;

  // Counts of PURGE_RXABORT and PURGE_TXABORT (and Close) so far.
  std::atomic<unsigned> rxAborts_{0}, txAborts_{0};

 private:
  bool ReadFor(void* buffer, DWORD size, DWORD* got, bool wait);
  mutable std::mutex stateMutex_;
  DCB state_;
  COMMTIMEOUTS timeouts_;
  // Shared by reads and writes in progress; Close takes it alone.
  std::shared_mutex useMutex_;
  std::atomic<bool> closed_{false};
};

// "COM3" (also "\\.\COM3"), a device path, or the name of an attached
// VirtualSerialLine. nullptr with the last error set (ENOENT no such device,
// EBUSY opened already) when it cannot be opened.
std::unique_ptr<SerialPort> OpenSerialPort(const std::string& name);

// The device a COM name stands for: $HMI_COMn, else /dev/ttyS(n-1); other
// names as they are.
std::string SerialDevicePath(const std::string& name);

}  // namespace hmi::sys
