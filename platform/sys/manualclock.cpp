#include "platform/sys/manualclock.h"

#include "platform/sys/waitcore.h"

namespace hmi::sys {

void ManualClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            std::uint64_t deadlineMs) {
  if (now_ >= deadlineMs) return;
  cv.wait(lock);
}

void ManualClock::Advance(std::uint64_t ms) {
  std::lock_guard lock(waitcore::Mutex());
  now_ += ms;
  waitcore::NotifyAll();
}

}  // namespace hmi::sys
