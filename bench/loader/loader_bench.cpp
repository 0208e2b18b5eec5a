// Loading a project of about 10 MB: reading the object file, expanding it
// when compressed, and the walk that indexes it (KernelInit and KernelStart).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/memorypool.h"
#include "tests/support/objectfilebuilder.h"

namespace {

// Bitmaps make up most of the bytes, as in real projects; windows, records and
// items make up most of the walk.
ObjectFileBuilder LargeProject() {
  ObjectFileBuilder b;
  b.AddFont(0, 256);
  b.AddFont(1, 256);
  b.AddFont(2, 256);
  for (int i = 0; i < 52; ++i) b.AddBitmap(i % 13 == 0, 480, 272, {8, 4});
  for (int i = 0; i < 200; ++i) b.AddShape({4, 4});
  for (WORD w = 10; w < 1010; ++w) {
    ObjectFileBuilder::Window& window = b.AddWindow(w, 640, 480);
    window.Add("WA");
    for (int r = 0; r < 10; ++r) window.Add("BL").Add("NE").Add("TX");
  }
  for (int i = 0; i < 20000; ++i) b.AddTextItem(20, {"start", "Start", "START", "go"});
  b.AddMacro(1, 128, std::vector<BYTE>(4000, 1), 2000, 0);
  return b;
}

struct Files {
  std::string plain;
  std::string compressed;
  size_t plainBytes = 0;
};

const Files& MakeFiles() {
  static const Files files = [] {
    char name[] = "/tmp/loader_bench_XXXXXX";
    const char* dir = mkdtemp(name);
    if (!dir || chdir(dir) != 0) std::abort();
    const ObjectFileBuilder b = LargeProject();
    Files f{"plain.qob", "compressed.qob", b.Plain().size()};
    if (!b.Write(f.plain, false) || !b.Write(f.compressed, true)) std::abort();
    return f;
  }();
  return files;
}

void LoadProject(benchmark::State& state, bool compressed) {
  const Files& files = MakeFiles();
  FakeKernelHost host;
  FakeKernelLink link;
  host.projectFileName = compressed ? files.compressed : files.plain;
  SetKernelHost(&host);
  SetKernelLink(&link);
  for (auto _ : state) {
    KernelInit();
    KernelStart();
    if (!KernelRunning) state.SkipWithError("the project did not load");
    benchmark::DoNotOptimize(GetResourceItemCount());
    KernelRunning = 0;
    KernelFilesClose();
    PoolFreeAll();
    link.calls.clear();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.plainBytes));
  state.counters["file_bytes"] = double(files.plainBytes);
}

void BM_LoadPlain(benchmark::State& state) { LoadProject(state, false); }
void BM_LoadCompressed(benchmark::State& state) { LoadProject(state, true); }

BENCHMARK(BM_LoadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCompressed)->Unit(benchmark::kMillisecond);

}  // namespace
