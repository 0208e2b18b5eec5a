// A simulated serial line for the benchmarks: a pseudo-terminal pair per end,
// and relays that carry each byte when a shared two-wire line (one wire for
// both directions, 11 bits a byte, 8E1) has carried it, a frame starting no
// earlier than the line's silence after the previous one ended.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace hmi::bench {

using Clock = std::chrono::steady_clock;
constexpr double kBitsPerByte = 11.0;

struct Pty {
  int master = -1;
  int slave = -1;
  std::string name;
  Pty() {
    char path[128] = {};
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) std::abort();
    name = path;
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
};

// The wire both directions share. A byte that finds the wire idle, or that
// goes the other way than the last one, starts a frame: it waits for the
// line's silence after the last byte's end. Other bytes follow the previous
// one's end (or their own arrival).
class Wire {
 public:
  Wire(double byteSeconds, double silenceSeconds)
      : byte_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(byteSeconds))),
        silence_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(silenceSeconds))) {}
  // When the byte that arrived at `arrival` going `direction` has left the wire.
  Clock::time_point Send(int direction, Clock::time_point arrival) {
    std::lock_guard lock(mutex_);
    Clock::time_point start = std::max(arrival, end_);
    if (direction != direction_ || arrival > end_) start = std::max(arrival, end_ + silence_);
    direction_ = direction;
    end_ = start + byte_;
    return end_;
  }

 private:
  const Clock::duration byte_, silence_;
  std::mutex mutex_;
  Clock::time_point end_{};
  int direction_ = -1;
};

// Waits until `due`: asleep, then yielding for the last stretch, so that a
// late wake-up of this thread does not show as a slower line.
inline void WaitUntil(Clock::time_point due) {
  constexpr auto kYield = std::chrono::microseconds(300);
  if (due - Clock::now() > kYield) std::this_thread::sleep_until(due - kYield);
  while (Clock::now() < due) std::this_thread::yield();
}

// The silence the master keeps, as the relays see it: from the last byte of
// a reply written to the master's end to the first byte of the next request
// read from it.
class MasterSilence {
 public:
  void Delivered(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    last_ = at;
    replied_ = true;
  }
  void Requested(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    if (!replied_) return;
    replied_ = false;
    const double us = std::chrono::duration<double, std::micro>(at - last_).count();
    min_ = count_ ? std::min(min_, us) : us;
    sum_ += us;
    ++count_;
  }
  double MinUs() const {
    std::lock_guard lock(mutex_);
    return min_;
  }
  double MeanUs() const {
    std::lock_guard lock(mutex_);
    return count_ ? sum_ / double(count_) : 0;
  }

 private:
  mutable std::mutex mutex_;
  Clock::time_point last_{};
  bool replied_ = false;
  double min_ = 0, sum_ = 0;
  long count_ = 0;
};

// Copies from one descriptor to another, each byte leaving when the wire has
// carried it. Its time on the wire is counted from the wire's schedule, never
// from when this thread woke up: a late wake-up sends the bytes already due
// together instead of slowing the line down.
class PacedRelay {
 public:
  // Direction 0 carries the master's requests, 1 the replies to it.
  PacedRelay(int from, int to, Wire& wire, int direction, MasterSilence& silence)
      : from_(from), to_(to), wire_(wire), direction_(direction), silence_(silence) {
    thread_ = std::thread([this] { Run(); });
  }
  ~PacedRelay() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    unsigned char buffer[256];
    Clock::time_point due[256];
    while (!stop_) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(from_, &set);
      timeval tv{0, 20000};
      if (select(from_ + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
      const ssize_t n = read(from_, buffer, sizeof buffer);
      if (n <= 0) continue;
      const auto arrival = Clock::now();
      if (direction_ == 0) silence_.Requested(arrival);
      for (ssize_t i = 0; i < n; ++i) due[i] = wire_.Send(direction_, arrival);
      for (ssize_t i = 0; i < n;) {
        WaitUntil(due[i]);
        const auto now = Clock::now();
        ssize_t j = i + 1;
        while (j < n && due[j] <= now) ++j;
        if (write(to_, buffer + i, size_t(j - i)) != j - i) return;
        if (direction_ == 1) silence_.Delivered(Clock::now());
        i = j;
      }
    }
  }
  int from_, to_;
  Wire& wire_;
  int direction_;
  MasterSilence& silence_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace hmi::bench
