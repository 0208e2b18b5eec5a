// One lock shared by every waitable object of this layer, and one list of the
// threads asleep under it: a wait on several objects then sees all of them at
// one instant, a ManualClock that moves wakes every waiter to look at its
// deadline again, and an event that changes wakes only the threads waiting on it.
#pragma once

#include <cstdint>
#include <mutex>

namespace hmi::sys::waitcore {

std::mutex& Mutex();
// Wakes every waiter; the caller holds Mutex().
void NotifyAll();
// Wakes the waiters whose tag `wanted` picks (given `context`) and every
// waiter without a tag; the caller holds Mutex().
void NotifySome(bool (*wanted)(const void* tag, const void* context), const void* context);
// Releases the lock and sleeps until notified or the installed clock reaches
// deadlineMs, then takes the lock again. May return early; callers check
// their condition again. `tag` tells NotifySome what the waiter waits for.
void WaitUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs, const void* tag = nullptr);

// The threads inside a wait, oldest first, as entries on their own stacks
// (T has prev and next pointers), so entering a wait allocates nothing.
// Guarded by Mutex().
template <class T>
struct WaitList {
  T* first = nullptr;
  T* last = nullptr;

  void Append(T& entry) {
    entry.prev = last;
    entry.next = nullptr;
    if (last) last->next = &entry;
    else first = &entry;
    last = &entry;
  }
  void Remove(T& entry) {
    if (entry.prev) entry.prev->next = entry.next;
    else first = entry.next;
    if (entry.next) entry.next->prev = entry.prev;
    else last = entry.prev;
  }
};

}  // namespace hmi::sys::waitcore
