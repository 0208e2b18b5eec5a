#include "platform/sys/waitcore.h"

#include "platform/sys/clock.h"

namespace hmi::sys::waitcore {

namespace {
// Never destroyed: detached threads may still wait while the process ends.
std::condition_variable& Condition() {
  static auto* cv = new std::condition_variable;
  return *cv;
}
}  // namespace

std::mutex& Mutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

void NotifyAll() { Condition().notify_all(); }

void WaitUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs) {
  GetClock().WaitUntil(Condition(), lock, deadlineMs);
}

}  // namespace hmi::sys::waitcore
