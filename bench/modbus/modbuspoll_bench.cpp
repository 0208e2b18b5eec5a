// Polling a libmodbus RTU server (which answers at once) through the real
// port object, link core and Modbus RTU master, over a simulated two-wire
// line: one wire for both directions, every byte taking its time on it (11
// bits a byte, 8E1), and a frame starting no earlier than the line's silence
// (3.5 characters, 1750 us above 19200 baud) after the previous one ended.
// Prints transactions per second over 200 transactions against the line's
// limit for the same request: the wire time of the request and the reply with
// the silence before each, or the minimum request gap (system parameter +214,
// 10 ms units, from one request to the next) when that is longer; and the
// silence the master itself kept between a reply's last byte reaching it and
// its next request leaving it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linesilence.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "tests/support/modbusserver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBitsPerByte = 11.0;
constexpr int kRequestBytes = 8;
constexpr int kRegisters = 4;
constexpr int kReplyBytes = 2 * kRegisters + 5;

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
void WaitUntil(Clock::time_point due) {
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

class BenchLink : public CPanelLink {
 public:
  using CPanelLink::CPanelLink;

 protected:
  void EndProcess(int) override {}
};

std::atomic<int> g_done{0};
std::mutex g_mutex;
std::condition_variable g_changed;

void PollAtBaud(benchmark::State& state) {
  const int baud = int(state.range(0));
  const int gap = int(state.range(1));   // 10 ms units
  constexpr int transactions = 200;
  const double byteSeconds = kBitsPerByte / baud;
  DCB line;   // 8E1, as the wire's bytes
  line.BaudRate = DWORD(baud);
  line.ByteSize = 8;
  line.Parity = EVENPARITY;
  line.StopBits = ONESTOPBIT;
  const double silenceSeconds = double(FrameTimingOf(line).silenceUs) / 1e6;

  FakeKernelHost host;
  host.runMode = 20;
  SetKernelHost(&host);
  KernelImageClear();
  SetSystemParameterWord(hmi::sysparam::kPlcType, 4);
  SetSystemParameterByte(hmi::sysparam::kPlcStation, 1);
  SetSystemParameterWord(214, WORD(gap));
  LinkStateReset();
  PlcRequestQueueReset();
  PlcCommandQueueReset();
  InstallCommKernelLink();
  g_stLinkHooks.pfnCommLogAdd = [](INT status, const PlcRequest&) {
    if (status == 0) ++g_done;
    g_changed.notify_all();
  };
  // The minimum gap counts kernel milliseconds; the kernel thread ticks them.
  KernelRunning = 1;

  Pty portSide, serverSide;
  setenv("HMI_COM3", portSide.name.c_str(), 1);
  auto port = std::make_unique<BenchLink>(nullptr, 1025);
  port->SetLinkMode(kLinkModeDirect);
  KernelThreadSteps steps;
  steps.pfnTick1ms = [] { RequestGapTick(); };
  steps.pfnKernelScan = []() -> BOOL {
    PlcRequestScheduler(1);
    return TRUE;
  };
  port->SetKernelSteps(steps);
  port->SetPortNumber(3);
  if (port->OpenComPort(TRUE) != 1) std::abort();
  port->SetBaudRate(DWORD(baud));
  SetPanelLink(port.get());
  {
    std::lock_guard lock(KernelLock());
    DriverCommInit();
  }
  hmi::test::ModbusRtuServer server(serverSide.master, 1);
  Wire wire(byteSeconds, silenceSeconds);
  MasterSilence kept;
  PacedRelay out(portSide.master, serverSide.slave, wire, 0, kept);
  PacedRelay back(serverSide.slave, portSide.master, wire, 1, kept);

  PlcRequest read;
  read.nWindow = -1;
  read.bTarget = 1;
  read.bAccess = 1;
  read.bDeviceType = 11;
  read.nCount = kRegisters;
  double seconds = 0;
  long total = 0;
  for (auto _ : state) {
    g_done = 0;
    const auto start = Clock::now();
    {
      std::lock_guard lock(KernelLock());
      for (int i = 0; i < transactions; ++i) PlcCommandQueuePut(read, 0, 0);
      PlcRequestScheduler(1);
    }
    std::unique_lock wait(g_mutex);
    g_changed.wait_for(wait, std::chrono::seconds(30), [&] { return g_done.load() >= transactions; });
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    total += g_done.load();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  port->OpenComPort(FALSE);
  SetPanelLink(nullptr);
  KernelRunning = 0;
  g_stLinkHooks = LinkHooks{};

  const double wireSeconds = (kRequestBytes + kReplyBytes) * byteSeconds + 2 * silenceSeconds;
  const double limit = 1.0 / std::max(wireSeconds, gap * 0.010);
  const double rate = seconds > 0 ? total / seconds : 0;
  state.counters["tps"] = rate;
  state.counters["limit_tps"] = limit;
  state.counters["percent_of_limit"] = 100.0 * rate / limit;
  state.counters["silence_us"] = silenceSeconds * 1e6;
  state.counters["master_silence_min_us"] = kept.MinUs();
  state.counters["master_silence_mean_us"] = kept.MeanUs();
}

}  // namespace

BENCHMARK(PollAtBaud)->Args({9600, 0})->Args({115200, 0})->Args({115200, 1})->Iterations(2)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

