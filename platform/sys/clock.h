// Monotonic time for the whole process, behind a replaceable clock: every
// time-out, sleep and tick count of this layer asks the installed clock, so a
// test can install a ManualClock and drive time itself instead of sleeping.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;

// Milliseconds of the installed clock, wrapping every 49.7 days as on the panel's host.
DWORD GetTickCount();
std::uint64_t GetTickCount64();
// Blocks the calling thread for ms milliseconds of the installed clock.
void Sleep(DWORD ms);

namespace hmi::sys {

// A deadline that never comes.
constexpr std::uint64_t kNoDeadline = UINT64_MAX;

// How late a sleeping thread typically wakes on a quiet machine (the
// scheduler's latency), and the end of a microsecond wait spent yielding
// by default: enough for a busy machine's latency.
inline constexpr std::uint64_t kSleepLatenessUs = 100;
inline constexpr std::uint64_t kSleepYieldUs = 300;

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::uint64_t NowMs() const = 0;
  // Microseconds on the same time line, for waits shorter than a millisecond
  // (a clock that counts no finer gives its milliseconds x 1000).
  virtual std::uint64_t NowUs() const { return NowMs() * 1000; }
  // Milliseconds since 1970-01-01 00:00 UTC: the calendar time that
  // GetLocalTime and CTime::GetCurrentTime show while this clock is installed.
  virtual std::int64_t WallMs() const = 0;
  virtual void Sleep(DWORD ms) = 0;
  // Blocks for us microseconds (whole milliseconds, rounded up, where the
  // clock sleeps no finer). The system clock sleeps until yieldUs before
  // the end and yields the processor through the rest, so that the wait
  // ends close to its time though a sleeping thread wakes late.
  virtual void SleepUs(std::uint64_t us, std::uint64_t yieldUs = kSleepYieldUs) {
    (void)yieldUs;
    Sleep(DWORD((us + 999) / 1000));
  }
  // How many milliseconds of real time a waiter sleeps, unless woken, before
  // this clock reaches deadlineMs: 0 once it has, kNoDeadline when only a
  // wake-up can end the wait (no deadline, or a clock that real time does not move).
  virtual std::uint64_t SleepMsUntil(std::uint64_t deadlineMs) const = 0;
};

// The machine's steady clock; installed at start.
class SystemClock : public Clock {
 public:
  std::uint64_t NowMs() const override;
  std::uint64_t NowUs() const override;
  std::int64_t WallMs() const override;
  void Sleep(DWORD ms) override;
  void SleepUs(std::uint64_t us, std::uint64_t yieldUs = kSleepYieldUs) override;
  std::uint64_t SleepMsUntil(std::uint64_t deadlineMs) const override;
};

Clock& GetClock();
// Installs clock (nullptr: the system clock). Only while no thread waits on a time-out.
void SetClock(Clock* clock);

// Asks the system to end the calling thread's timed waits at their time,
// without the slack it may add to group wake-ups.
void KeepTimersTight();

// The deadline that lies ms after now on the installed clock (kNoDeadline for INFINITE).
std::uint64_t DeadlineAfter(DWORD ms);

}  // namespace hmi::sys
