#include "platform/sys/manualclock.h"

#include "platform/sys/waitcore.h"

namespace hmi::sys {

void ManualClock::Advance(std::uint64_t ms) {
  std::lock_guard lock(waitcore::Mutex());
  now_ += ms;
  waitcore::NotifyAll();
}

}  // namespace hmi::sys
