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
#include "bench/modbus/pacedline.h"
#include "tests/support/modbusserver.h"

namespace {

using hmi::bench::Clock;
using hmi::bench::MasterSilence;
using hmi::bench::PacedRelay;
using hmi::bench::Pty;
using hmi::bench::Wire;
using hmi::bench::kBitsPerByte;
constexpr int kRequestBytes = 8;
constexpr int kRegisters = 4;
constexpr int kReplyBytes = 2 * kRegisters + 5;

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

