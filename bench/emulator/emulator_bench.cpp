// The emulator's cost: a full-screen update from the kernel's frame buffer
// to the window's image, and the processor time the emulator takes while it
// runs a static screen off-line (target: under 2 % of one core), beside the
// floor for that: two threads doing nothing but the kernel thread's 1 ms and
// the refresh thread's 2 ms waits.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/objecttypes.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/screenroad.h"
#include "platform/base/cfile.h"
#include "platform/gdi/cdc.h"
#include "platform/sys/event.h"
#include "platform/sys/wait.h"
#include "editor/model/drawobject.h"

namespace {

// Frame buffer -> off-screen bitmap -> window image, the whole 640 x 480 screen.
void BM_FullScreenUpdate(benchmark::State& state) {
  std::vector<BYTE> frame(size_t(kFrameBufferWidth) * kFrameBufferHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = BYTE(i * 7);
  SetFrameBuffer(frame.data());
  SetScreenLongSide(640);
  SetScreenShortSide(480);
  hmi::shell::ScreenRoad road;
  road.Create(640, 480, 0);
  QImage window(640, 480, QImage::Format_RGB32);
  CDC dc(&window);
  for (auto _ : state) {
    road.AddDirtyRect({0, 0, 640, 480});
    road.DrawDirtyRects();
    road.Bitmap().Draw(dc, 0, 0);
    benchmark::DoNotOptimize(window.constBits());
  }
  SetFrameBuffer(nullptr);
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FullScreenUpdate)->Unit(benchmark::kMillisecond);

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// After a second to settle, the process's processor time per wall second
// over the benchmark's iterations, in percent of one core.
double CpuPercentWhileIdle(benchmark::State& state) {
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double used = 0;
  for (auto _ : state) {
    const double start = ProcessSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    used += ProcessSeconds() - start;
  }
  return 100.0 * used / double(state.iterations());
}

// A compiled one-window project running off-line; each iteration is one
// wall second, and the counter is the processor time used in it.
void BM_IdleStaticScreen(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_emulator_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string data = HMI_DATA_DIR;
  std::filesystem::copy_file(data + "/PLCType.plb", dir / "PLCType.plb");
  std::filesystem::current_path(dir);
  {
    CompileEnvironment environment;
    std::array<CFile, 3> fonts;
    const char* names[3] = {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"};
    for (int f = 0; f < 3; ++f) {
      fonts[size_t(f)].Open((data + "/" + names[f]).c_str(), CFile::modeRead);
      environment.asciiFonts[size_t(f)] = &fonts[size_t(f)];
    }
    environment.startDir = CString(dir.c_str());
    CPLCTypeLIB types;
    CPLCDefault defaults;
    LoadPlcTables(types, defaults, CString(data.c_str()));
    environment.plcTypes = &types;
    CKDDoc project;
    project.m_plcTypeId = 4;
    project.SetWindowExists(10, 1);
    auto* rectangle = new CDrawObject;
    rectangle->m_type = hmi::kRectangle;
    rectangle->m_rect = CRect(40, 60, 140, 100);
    project.m_windowObjects[10].AddTail(rectangle);
    CProjectCompiler compiler(project, environment);
    compiler.SetProjectPath(CString((dir / "idle.qpj").c_str()));
    if (!compiler.Run()) {
      state.SkipWithError("the project did not compile");
      return;
    }
  }
  hmi::shell::CAnimDoc doc;
  if (!doc.StartUp(" -ma -c0 -b4 -fidle.qob")) {
    state.SkipWithError("the emulator did not start");
    return;
  }
  state.counters["cpu_percent_of_a_core"] = CpuPercentWhileIdle(state);
  doc.CloseDown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IdleStaticScreen)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

// Only the waits of the emulator's two worker threads, on the platform's
// event: 1,000 + 500 wake-ups a second, the least the idle emulator can cost.
void BM_IdleWaitFloor(benchmark::State& state) {
  HANDLE exit = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  auto waiter = [exit](DWORD ms) {
    while (WaitForSingleObject(exit, ms) == WAIT_TIMEOUT) {
    }
  };
  std::thread kernel(waiter, 1), refresh(waiter, 2);
  state.counters["cpu_percent_of_a_core"] = CpuPercentWhileIdle(state);
  SetEvent(exit);
  kernel.join();
  refresh.join();
  CloseHandle(exit);
}
BENCHMARK(BM_IdleWaitFloor)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
