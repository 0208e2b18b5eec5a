// A pseudo-terminal pair for serial tests: the code under test opens the
// device end as a COM port through the serial API, the test reads and writes
// the other end raw. Pseudo-terminals carry bytes only: parity, rates and
// modem lines are accepted by the device end and have no effect.
#pragma once

#include <string>
#include <string_view>

namespace hmi::test {

class PtyPair {
 public:
  PtyPair();  // throws std::runtime_error when no pseudo-terminal can be had
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // The device end, which the serial API opens.
  const std::string& DevicePath() const { return device_; }
  // The test's end, for a peer that runs on its own thread.
  int MasterFd() const { return master_; }
  // Points $HMI_COMn at the device end, so "COMn" opens it.
  void AttachAsCom(int n) const;

  // Writes all bytes to the test's end.
  bool Write(std::string_view bytes);
  // Reads until n bytes have come or ms real milliseconds have passed; returns what came.
  std::string Read(std::size_t n, int ms);
  // Closes the test's end: the device end hangs up, as a line whose adapter
  // was pulled (its reads bring nothing, its writes fail).
  void HangUp();

 private:
  int master_ = -1;
  std::string device_;
};

}  // namespace hmi::test
