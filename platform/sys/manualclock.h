// A clock that moves only when told to, for tests: time-outs expire when the
// test advances the clock, never because the machine was slow. Sleeping on it
// advances it at once, so code that sleeps runs without delay and its time
// stamps stay exact.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/sys/clock.h"

namespace hmi::sys {

class ManualClock : public Clock {
 public:
  // wallStartMs: the calendar time at startMs, in milliseconds since 1970 UTC.
  explicit ManualClock(std::uint64_t startMs = 0, std::int64_t wallStartMs = 0)
      : start_(startMs), wallStart_(wallStartMs), nowUs_(startMs * 1000) {}

  std::uint64_t NowMs() const override { return nowUs_.load() / 1000; }
  std::uint64_t NowUs() const override { return nowUs_.load(); }
  std::int64_t WallMs() const override { return wallStart_ + std::int64_t(NowMs() - start_); }
  void Sleep(DWORD ms) override { Advance(ms); }
  void SleepUs(std::uint64_t us, std::uint64_t = kSleepYieldUs) override { AdvanceUs(us); }
  // Real time does not count: a waiter sleeps until Advance wakes it.
  std::uint64_t SleepMsUntil(std::uint64_t deadlineMs) const override {
    return NowMs() >= deadlineMs ? 0 : kNoDeadline;
  }

  // Moves time on and wakes every waiter so it can see its deadline pass.
  void Advance(std::uint64_t ms) { AdvanceUs(ms * 1000); }
  void AdvanceUs(std::uint64_t us);

 private:
  const std::uint64_t start_;
  const std::int64_t wallStart_;
  // Changed under the wait core's mutex, so a waiter cannot miss a move.
  std::atomic<std::uint64_t> nowUs_;
};

// Installs a clock for the lifetime of the object and restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(&GetClock()) { SetClock(&clock); }
  ~ScopedClock() { SetClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace hmi::sys
