// The cost of a line in the PLC Monitor's activity list and the Message
// Monitor's event list as a busy link feeds them: batches of 20 lines, each
// to the top of a list that has already taken Arg lines. The lists keep the
// newest 1000, so a line costs the same after 100000 lines as after 1000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <deque>
#include <functional>
#include <string>

#include "emulator/shell/messagemonitor.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/plcmonitor.h"

namespace {

using hmi::shell::MonitorLine;
using Batch = std::deque<MonitorLine>;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_monitors";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
}

Batch MakeBatch() {
  Batch batch;
  for (int i = 0; i < 20; ++i)
    batch.push_back({"R(" + std::to_string(i) + ")  4x 00001 , 01Words  WIN-010  [4x]  12:00:00.000", DWORD(i)});
  return batch;
}

void FeedLines(benchmark::State& state, const std::function<void(const Batch&)>& add) {
  const Batch batch = MakeBatch();
  for (int64_t fed = 0; fed < state.range(0); fed += int64_t(batch.size())) add(batch);
  for (auto _ : state) add(batch);
  state.SetItemsProcessed(state.iterations() * int64_t(batch.size()));
}

void BM_PlcMonitorActivityLines(benchmark::State& state) {
  EnsureApplication();
  hmi::shell::CPLCMonitorDialog monitor;
  monitor.Create(hmi::shell::IDD_PLC_MONITOR);
  monitor.ShowWindow(SW_SHOW);
  monitor.m_open = true;
  FeedLines(state, [&](const Batch& lines) { monitor.AddActivity(lines); });
  monitor.Close();
}
BENCHMARK(BM_PlcMonitorActivityLines)->Arg(0)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_MessageMonitorLines(benchmark::State& state) {
  EnsureApplication();
  hmi::shell::CMessageMonitorDialog monitor;
  monitor.Create(hmi::shell::IDD_MESSAGE_MONITOR);
  monitor.ShowWindow(SW_SHOW);
  FeedLines(state, [&](const Batch& lines) { monitor.AddLines(lines); });
  monitor.Close();
}
BENCHMARK(BM_MessageMonitorLines)->Arg(0)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
