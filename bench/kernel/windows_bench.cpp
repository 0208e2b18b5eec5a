// Recomposing the whole screen from a 640 x 480 base window whose buffer
// holds 200 mixed primitives, alone and under three popups: what a window
// change or a full invalidation costs the panel.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objecttables.h"
#include "tests/support/objectfilebuilder.h"

namespace {

// A shell that keeps nothing, so a long run does not grow its lists.
class QuietHost : public FakeKernelHost {
 public:
  void AddDirtyRect(const KernelRect&) override {}
  void UpdateScreen() override {}
};

constexpr INT kBase = 10;

// Lays the primitives out in 20 columns and 10 rows of 32 x 48 cells. The last one, n = 199, spans
// 608,432 to 638,477, so all of them stay inside the clip rectangle.
void DrawMixedPrimitives() {
  for (INT n = 0; n < 200; ++n) {
    const INT x = (n % 20) * 32;
    const INT y = (n / 20) * 48;
    // Every sixth primitive is forced to a rectangle; the others cycle through type codes 0 to 4.
    // So n = 5 gives a rectangle and n = 6 gives code 1.
    PrimitiveRecord r = MakePrimitive(BYTE(n % 6 == 5 ? PRIM_RECTANGLE : n % 5), x, y, x + 30, y + 45);
    r.bFillColour = BYTE(n);
    r.bPatternColour = 40;
    r.bPattern = BYTE(n % 3 == 0 ? 0 : n % 3 == 1 ? 7 : 255);
    r.bWidth = BYTE(1 + n % 4);
    r.bLineColour = 60;
    ResetClipRect();
    SetClipRect(kBase, 0, 0, 639, 479);
    DrawPrimitive(kBase, &r, kDrawPlain, 0);
  }
}

struct Panel {
  QuietHost host;
  FakeKernelLink link;

  // Builds a running kernel from a generated flash file. The file name is relative, so the process
  // first moves to a fresh temporary directory. Any failed step aborts, so a half-built panel is
  // never timed.
  explicit Panel(bool popups) {
    char name[] = "/tmp/windows_bench_XXXXXX";
    const char* dir = mkdtemp(name);
    if (!dir || chdir(dir) != 0) std::abort();
    ObjectFileBuilder b;
    b.SetParam16(8, kBase);
    b.SetParam8(51, 6);
    b.AddWindow(kBase, 640, 480).Add("WA", {0, 0, 0, 0, 4, 100, 20, 7, 30});
    // The casts keep only the low byte: for w = 13, 520 becomes 8 and 260 becomes 4.
    for (WORD w = 11; w < 14; ++w) b.AddWindow(w, 200, 150).Add("WA", {BYTE(w * 40), 0, BYTE(w * 20), 0, 1, 16});
    if (!b.Write("flash.rom", false)) std::abort();
    SetKernelHost(&host);
    SetKernelLink(&link);
    InstallObjectTables();
    InstallScreenManager();
    KernelInit();
    KernelStart();
    if (!KernelRunning) std::abort();
    DrawMixedPrimitives();
    // The popup windows are in the flash file either way; only opening them depends on the flag,
    // so both variants start from the same data.
    for (INT w = 11; popups && w < 14; ++w) {
      const INT pool = AllocWindowPoolSlot();
      if (!OpenWindow(kBase, w, pool) || !AllocWindowBuffer(w, pool, FALSE)) std::abort();
      SetWindowKind(w, WK_POPUP);
      AddOpenWindow(w, pool, 0);
    }
  }
  // Members are destroyed after this body, so the host and link pointers are cleared here, once
  // the kernel's files and pools have been released, and do not outlast the objects they point to.
  ~Panel() {
    KernelRunning = 0;
    KernelFilesClose();
    PoolFreeAll();
    SetKernelHost(nullptr);
    SetKernelLink(nullptr);
  }
};

void Recompose(benchmark::State& state, bool popups) {
  Panel panel(popups);
  for (auto _ : state) {
    InvalidateWindow(kBase);
    RefreshScreen();
    benchmark::DoNotOptimize(GetFrameBuffer()[1000]);
  }
  // Counts one byte for each screen pixel, 307200 for each iteration, with or without popups.
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void BM_RecomposeBaseWindow(benchmark::State& state) { Recompose(state, false); }
void BM_RecomposeUnderThreePopups(benchmark::State& state) { Recompose(state, true); }
BENCHMARK(BM_RecomposeBaseWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomposeUnderThreePopups)->Unit(benchmark::kMicrosecond);

// Drawing the 200 primitives again and recomposing: a full redraw.
void BM_RedrawAndRecompose(benchmark::State& state) {
  Panel panel(false);
  for (auto _ : state) {
    // Clearing and drawing are inside the loop here, so the extra time over BM_RecomposeBaseWindow
    // is their cost.
    ClearWindow(kBase);
    DrawMixedPrimitives();
    InvalidateWindow(kBase);
    RefreshScreen();
    benchmark::DoNotOptimize(GetFrameBuffer()[1000]);
  }
}
BENCHMARK(BM_RedrawAndRecompose)->Unit(benchmark::kMicrosecond);

}  // namespace
