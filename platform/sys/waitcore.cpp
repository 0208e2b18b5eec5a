#include "platform/sys/waitcore.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/sys/clock.h"

namespace hmi::sys::waitcore {

namespace {

// A thread inside WaitUntil, on its own stack. It sleeps on a word of its
// own outside the mutex: a notification wakes only the threads waiting at
// that moment, and a time-out costs one system call, with no mutex handed
// back and forth on the way out.
struct Sleeper {
  std::atomic<std::uint32_t> word{0};
  const void* tag = nullptr;
  Sleeper* prev = nullptr;
  Sleeper* next = nullptr;
};

void Wake(Sleeper& s) {
  s.word.fetch_add(1, std::memory_order_relaxed);
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&s.word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

// Trivially destroyed, so detached threads may still use it while the process ends.
WaitList<Sleeper> g_sleepers;

void SleepWhileUnchanged(std::atomic<std::uint32_t>& word, std::uint32_t seen, std::uint64_t ms) {
  timespec timeout{};
  if (ms != kNoDeadline) {
    timeout.tv_sec = time_t(ms / 1000);
    timeout.tv_nsec = long(ms % 1000) * 1000000L;
  }
  // A wake-up, a signal or a changed word all end the sleep; the caller looks again.
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen,
          ms == kNoDeadline ? nullptr : &timeout, nullptr, 0);
}

}  // namespace

// Never destroyed: detached threads may still wait while the process ends.
std::mutex& Mutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

void NotifyAll() {
  for (Sleeper* s = g_sleepers.first; s; s = s->next) Wake(*s);
}

void NotifySome(bool (*wanted)(const void* tag, const void* context), const void* context) {
  for (Sleeper* s = g_sleepers.first; s; s = s->next)
    if (!s->tag || wanted(s->tag, context)) Wake(*s);
}

void WaitUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs, const void* tag) {
  const std::uint64_t ms = GetClock().SleepMsUntil(deadlineMs);
  if (ms == 0) return;
  Sleeper self;
  self.tag = tag;
  g_sleepers.Append(self);
  // A notification after the unlock changes the word, so the sleep ends at once.
  lock.unlock();
  SleepWhileUnchanged(self.word, 0, ms);
  lock.lock();
  // Notifiers touch the word only under the mutex, so it is safe to go now.
  g_sleepers.Remove(self);
}

}  // namespace hmi::sys::waitcore
