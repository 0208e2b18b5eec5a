// Posting and popping object messages: the work every scan and every PLC
// reply does, which must stay O(1) without allocation.
#include <benchmark/benchmark.h>

#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"

namespace {

void MakeRings() {
  PoolInit(6, 1);
  ObjectMessageInit();
}

void BM_PostPopNormal(benchmark::State& state) {
  MakeRings();
  for (auto _ : state) {
    PostObjectEvent(1, 2, OE_DRAW_PLC_WORD, 3);
    benchmark::DoNotOptimize(PopObjectMessage());
  }
}
BENCHMARK(BM_PostPopNormal);

void BM_PostPopPriority(benchmark::State& state) {
  MakeRings();
  for (auto _ : state) {
    PostPriorityEvent(5, 0, OE_TIMER, 0);
    benchmark::DoNotOptimize(PopObjectMessage());
  }
}
BENCHMARK(BM_PostPopPriority);

// A backlog: fill the normal ring, then drain it while the priority ring
// overtakes, as a burst of PLC data followed by timers would.
void BM_FillAndDrain(benchmark::State& state) {
  MakeRings();
  for (auto _ : state) {
    for (INT i = 0; i < kNormalRingSize; ++i) PostObjectEvent(1, i, OE_DRAW_PLC_WORD, i);
    for (INT i = 0; i < 100; ++i) PostPriorityEvent(5, 0, OE_TIMER, i);
    while (GetPendingMessageCount() > 0) benchmark::DoNotOptimize(PopObjectMessage());
  }
  state.SetItemsProcessed(state.iterations() * (kNormalRingSize + 100));
}
BENCHMARK(BM_FillAndDrain);

void BM_CancelWindow(benchmark::State& state) {
  MakeRings();
  for (INT i = 0; i < kNormalRingSize; ++i) PostObjectEvent(i % 20, i, OE_DRAW_PLC_WORD, i);
  for (auto _ : state) CancelObjectMessages(7);
}
BENCHMARK(BM_CancelWindow);

}  // namespace
