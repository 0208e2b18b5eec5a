// An in-process serial line for tests. Attached under a port name ("COM2"),
// it is what OpenSerialPort opens by that name: the code under test drives a
// real SerialPort while the test injects received bytes and reads back every
// line setting and every written byte, time-stamped by the installed clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/serialport.h"

namespace hmi::sys {

class VirtualSerialLine {
 public:
  enum class Kind { kOpen, kClose, kState, kTimeouts, kQueues, kPurge, kEscape, kWrite };
  struct Record {
    std::uint64_t timeMs;  // installed clock
    Kind kind;
    DCB state;              // the line settings in force (after a kState change)
    COMMTIMEOUTS timeouts;  // kTimeouts
    DWORD code = 0;         // kPurge flags, kEscape function, kQueues input size
    std::string bytes;      // kWrite
  };

  // Attaches a new line under name (without regard to case) until the returned
  // line is destroyed; a line attached under the same name before is replaced.
  static std::shared_ptr<VirtualSerialLine> Attach(const std::string& name);
  ~VirtualSerialLine();

  // Bytes the open port will receive (each open starts with none, as on a real line).
  void Inject(std::string_view bytes);
  std::vector<Record> Records() const;
  // Every byte written so far, in order.
  std::string Written() const;
  DCB State() const;
  bool IsOpen() const;
  bool Dtr() const;
  bool Rts() const;
  // Waits on the installed clock until n bytes in all have been written; false on time-out.
  bool AwaitWritten(std::size_t n, DWORD ms) const;
  // Blocks until a read on the port has taken every injected byte and waits
  // for more, so a test knows it is parked before it moves the clock.
  void AwaitReader() const;

  // Internal state, shared with the open port; guarded by the wait core's mutex.
  struct Shared;

 private:
  explicit VirtualSerialLine(std::string name);
  std::string name_;
  std::shared_ptr<Shared> shared_;
};

// The port of the line attached under name; nullptr with the last error
// ENOENT (none attached) or EBUSY (its port is open).
std::unique_ptr<SerialPort> OpenVirtualSerialPort(const std::string& name);

}  // namespace hmi::sys
