// Loading a project: reading the object file, expanding it when compressed,
// and the walk that indexes it (KernelInit and KernelStart). The plain file is
// about 10 MB; the compressed one holds a project whose panel image fits in
// pool 1, as the kernel requires of an expanded image.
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
// items make up most of the walk. `scale` 1 is the large project; smaller
// scales divide the windows, items and macro code.
ObjectFileBuilder Project(int scale) {
  ObjectFileBuilder b;
  b.AddFont(0, 256);
  b.AddFont(1, 256);
  b.AddFont(2, 256);
  for (int i = 0; i < 52; ++i) b.AddBitmap(i % 13 == 0, 480, 272, {8, 4});
  for (int i = 0; i < 200; ++i) b.AddShape({4, 4});
  for (WORD w = 10; w < 10 + 1000 / scale; ++w) {
    ObjectFileBuilder::Window& window = b.AddWindow(w, 640, 480);
    window.Add("WA");
    for (int r = 0; r < 10; ++r) window.Add("BL").Add("NE").Add("TX");
  }
  for (int i = 0; i < 20000 / scale; ++i) b.AddTextItem(20, {"start", "Start", "START", "go"});
  b.AddMacro(1, 128, std::vector<BYTE>(4000 / size_t(scale), 1), DWORD(2000 / scale), 0);
  return b;
}

// The compressed project: a tenth of the windows, items and macro code keeps
// its expanded panel image well inside pool 1.
constexpr int kCompressedScale = 10;

struct Files {
  std::string plain;
  std::string compressed;
  size_t plainBytes = 0;        // of each project in its plain form
  size_t compressedBytes = 0;
};

const Files& MakeFiles() {
  static const Files files = [] {
    char name[] = "/tmp/loader_bench_XXXXXX";
    const char* dir = mkdtemp(name);
    if (!dir || chdir(dir) != 0) std::abort();
    const ObjectFileBuilder large = Project(1), fitting = Project(kCompressedScale);
    Files f{"plain.qob", "compressed.qob", large.Plain().size(), fitting.Plain().size()};
    if (!large.Write(f.plain, false) || !fitting.Write(f.compressed, true)) std::abort();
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
  const size_t bytes = compressed ? files.compressedBytes : files.plainBytes;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["file_bytes"] = double(bytes);
}

void BM_LoadPlain(benchmark::State& state) { LoadProject(state, false); }
void BM_LoadCompressed(benchmark::State& state) { LoadProject(state, true); }

BENCHMARK(BM_LoadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCompressed)->Unit(benchmark::kMillisecond);

}  // namespace
