#include "platform/sys/clock.h"

#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/base/ctime.h"

namespace hmi::sys {

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_clock{&g_systemClock};
std::int64_t InstalledWallMs() { return g_clock.load()->WallMs(); }
}  // namespace

std::uint64_t SystemClock::NowMs() const {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint64_t SystemClock::NowUs() const {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

std::int64_t SystemClock::WallMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SystemClock::Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::SleepUs(std::uint64_t us, std::uint64_t yieldUs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  // A sleeping thread wakes a scheduler's latency late, on a busy machine a
  // good part of a millisecond: the last stretch is spent yielding instead.
  if (us > yieldUs) std::this_thread::sleep_until(deadline - std::chrono::microseconds(yieldUs));
  do {
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < deadline);
}

void KeepTimersTight() {
  // One nanosecond, the least: 0 would restore the process's default slack.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

std::uint64_t SystemClock::SleepMsUntil(std::uint64_t deadlineMs) const {
  if (deadlineMs == kNoDeadline) return kNoDeadline;
  const std::uint64_t now = NowMs();
  return now >= deadlineMs ? 0 : deadlineMs - now;
}

Clock& GetClock() { return *g_clock.load(); }

void SetClock(Clock* clock) {
  g_clock.store(clock ? clock : &g_systemClock);
  // Calendar time follows a replaced clock, so a test's local time moves with its ticks.
  SetWallClock(clock ? &InstalledWallMs : nullptr);
}

std::uint64_t DeadlineAfter(DWORD ms) {
  if (ms == INFINITE) return kNoDeadline;
  return GetClock().NowMs() + ms;
}

}  // namespace hmi::sys

DWORD GetTickCount() { return DWORD(hmi::sys::GetClock().NowMs()); }

std::uint64_t GetTickCount64() { return hmi::sys::GetClock().NowMs(); }

void Sleep(DWORD ms) { hmi::sys::GetClock().Sleep(ms); }
