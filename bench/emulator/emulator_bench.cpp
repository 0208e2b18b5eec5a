// The emulator's cost: a full-screen update from the kernel's frame buffer
// to the window's image, and the processor time and wake-ups the emulator
// takes while it runs off-line for 30 s a static screen (target: under 0.5 %
// of one core) and a lamp blinking on a local bit (under 1 %), beside the
// floor of the former loop: two threads doing nothing but 1 ms and 2 ms waits.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/screenroad.h"
#include "platform/base/cfile.h"
#include "platform/gdi/cdc.h"
#include "platform/sys/event.h"
#include "platform/sys/wait.h"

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

// Samples the processor time the process uses while the emulator runs on
// its own; each iteration is one wall second, spent in 50 ms sleeps after
// which `sample` (if given) looks at the screen.
double CpuPercentWhileIdle(benchmark::State& state, const std::function<void()>& sample = {}) {
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double used = 0;
  for (auto _ : state) {
    const double start = ProcessSeconds();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    if (!sample) {
      std::this_thread::sleep_until(end);
    } else {
      for (auto next = std::chrono::steady_clock::now(); next < end;) {
        next = std::min(end, next + std::chrono::milliseconds(50));
        std::this_thread::sleep_until(next);
        sample();
      }
    }
    used += ProcessSeconds() - start;
  }
  return 100.0 * used / double(state.iterations());
}

// Context switches of the whole process (every thread's), from /proc.
long ContextSwitches() {
  long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::atol(line.c_str() + line.find(':') + 1);
  }
  return total;
}

const CRect kLampRect(200, 20, 300, 60);
constexpr int kLampBit = 9000;

// A compiled one-window project (a rectangle; with `lamp`, a bit lamp
// blinking every 100 ms on local bit 9000) running off-line as the emulator
// runs it; each iteration is one wall second, and the counters are the
// processor time used in it and the process's wake-ups a second.
void RunOffline(benchmark::State& state, bool lamp) {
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
    if (lamp) {
      auto* part = new CPartObject;
      part->m_type = hmi::kBitLamp;
      part->m_rect = kLampRect;
      part->m_hasText = 1;
      part->m_stateCount = 2;
      part->m_stateText[0] = "OFF";
      part->m_stateText[1] = "ON";
      part->m_fontSize = {2, 2};
      part->m_textColor = {9, 9};
      part->m_addrDevice[0] = BYTE(types.FindDeviceCodeByName(4, "LB"));
      part->m_addrText[0] = CEditorContext::IntToString(kLampBit);
      part->m_style = 1;    // blinks while the bit is on
      part->m_valueA = 1;   // every 100 ms
      project.m_windowObjects[10].AddTail(part);
    }
    CProjectCompiler compiler(project, environment);
    compiler.SetProjectPath(CString((dir / "idle.qpj").c_str()));
    if (!compiler.Run() || compiler.GetErrorCount() != 0) {
      state.SkipWithError("the project did not compile");
      return;
    }
  }
  hmi::shell::CAnimDoc doc;
  if (!doc.StartUp(" -ma -c0 -b4 -fidle.qob")) {
    state.SkipWithError("the emulator did not start");
    return;
  }
  // The lamp's pixels change with each blink; the sampler counts the changes.
  std::vector<BYTE> shown;
  long changes = 0;
  std::function<void()> sample;
  if (lamp) {
    {
      std::lock_guard lock(KernelLock());
      if (BYTE* bits = LocalBitByteAddress(SHORT(kLampBit / 8))) *bits |= BYTE(1 << (kLampBit % 8));
    }
    sample = [&] {
      std::vector<BYTE> now;
      {
        std::lock_guard lock(KernelLock());
        const BYTE* frame = GetFrameBuffer();
        if (frame)
          for (int y = kLampRect.top; y < kLampRect.bottom; ++y)
            now.insert(now.end(), frame + size_t(y) * kFrameBufferWidth + size_t(kLampRect.left),
                       frame + size_t(y) * kFrameBufferWidth + size_t(kLampRect.right));
      }
      if (!shown.empty() && now != shown) ++changes;
      shown = std::move(now);
    };
  }
  const long switches = ContextSwitches();
  const auto start = std::chrono::steady_clock::now();
  state.counters["cpu_percent_of_a_core"] = CpuPercentWhileIdle(state, sample);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The sampler's own 20 wake-ups a second are left out.
  state.counters["wakeups_per_second"] = double(ContextSwitches() - switches) / seconds - (lamp ? 20 : 0);
  if (lamp) state.counters["lamp_changes_per_second"] = double(changes) / double(state.iterations());
  doc.CloseDown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
}

// Off-line, a static screen: 30 one-second iterations.
void BM_IdleStaticScreen(benchmark::State& state) { RunOffline(state, false); }
BENCHMARK(BM_IdleStaticScreen)->Iterations(30)->Unit(benchmark::kSecond)->UseRealTime();

// Off-line, a lamp blinking every 100 ms on a local bit: 30 one-second
// iterations; lamp_changes_per_second shows it still blinks at the end.
void BM_BlinkingLamp(benchmark::State& state) { RunOffline(state, true); }
BENCHMARK(BM_BlinkingLamp)->Iterations(30)->Unit(benchmark::kSecond)->UseRealTime();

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
