// The far end of a PLC line for protocol tests: a thread that reads the bytes
// the code under test sends on a descriptor (the test's end of a PtyPair, or
// an accepted TCP socket) and answers each expected request with its scripted
// reply, in script order. Bytes that match no step are kept and reported.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hmi::test {

class ScriptedPeer {
 public:
  // fd stays the caller's: the peer neither closes it nor outlives the test.
  explicit ScriptedPeer(int fd);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  // When the bytes received since the last answered step end with `request`,
  // writes `reply` (nothing when empty). Add every step before Start.
  void Expect(std::string request, std::string reply);
  // Writes bytes at once, unasked (a PLC-initiated frame).
  void Send(const std::string& bytes);
  void Start();
  void Stop();

  // Waits up to ms real milliseconds until every step was answered.
  bool AwaitDone(int ms);
  // Waits up to ms until `count` bytes in all have arrived.
  bool AwaitReceived(size_t count, int ms);
  // Everything received so far, and what arrived after the last answered step.
  std::string Received();
  std::string Unmatched();
  size_t StepsDone();

 private:
  struct Step {
    std::string request;
    std::string reply;
  };
  void Run();

  int fd_;
  std::vector<Step> steps_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string received_;
  std::string pending_;
  size_t done_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace hmi::test
