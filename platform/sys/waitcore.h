// One lock and one condition variable shared by every waitable object of this
// layer: a wait on several objects then sees all of them at one instant, and a
// ManualClock that moves wakes every waiter to look at its deadline again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace hmi::sys::waitcore {

std::mutex& Mutex();
// Wakes every waiter; the caller holds Mutex().
void NotifyAll();
// Waits until notified or the installed clock reaches deadlineMs.
void WaitUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs);

}  // namespace hmi::sys::waitcore
