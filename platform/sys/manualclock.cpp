/*
 * Moves the time and notifies the waiters within one hold of the mutex.
 */
#include "platform/sys/manualclock.h"

#include "platform/sys/waitcore.h"

namespace hmi::sys {

void ManualClock::AdvanceUs(std::uint64_t us) {
  std::lock_guard lock(waitcore::Mutex());
  nowUs_ += us;
  waitcore::NotifyAll();
}

}  // namespace hmi::sys
