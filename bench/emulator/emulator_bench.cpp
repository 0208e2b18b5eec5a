// The emulator's cost: a full-screen update from the kernel's frame buffer
// to the window's image, and the processor time and wake-ups the emulator
// takes while it runs off-line for 30 s a static screen (target: under 0.5 %
// of one core) and a lamp blinking on a local bit (under 1 %), beside the
// floor of the former loop: two threads doing nothing but 1 ms and 2 ms waits;
// and the README's first project polling its PLC, off-line and on-line.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <memory>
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
#include "emulator/comm/panellink.h"
#include "emulator/comm/linesilence.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/commlog.h"
#include "emulator/shell/screenroad.h"
#include "platform/base/cfile.h"
#include "platform/gdi/cdc.h"
#include "platform/sys/event.h"
#include "platform/sys/thread.h"
#include "platform/sys/wait.h"
#include "bench/modbus/pacedline.h"
#include "tests/support/modbusserver.h"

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

// A fresh folder with the PLC type file, made the current one.
std::filesystem::path EnterScratchDir() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_emulator_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(HMI_DATA_DIR) + "/PLCType.plb", dir / "PLCType.plb");
  std::filesystem::current_path(dir);
  return dir;
}

// Compiles a one-window project of PLC type 4 (Modbus RTU at the template's
// 9600 baud) whose window 10 `fill` gives its objects, as `name` in `dir`.
bool CompileProject(const std::filesystem::path& dir, const char* name,
                    const std::function<void(CKDDoc&, CPLCTypeLIB&)>& fill) {
  const std::string data = HMI_DATA_DIR;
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
  fill(project, types);
  CProjectCompiler compiler(project, environment);
  compiler.SetProjectPath(CString((dir / name).c_str()));
  return compiler.Run() && compiler.GetErrorCount() == 0;
}

// A compiled one-window project (a rectangle; with `lamp`, a bit lamp
// blinking every 100 ms on local bit 9000) running off-line as the emulator
// runs it; each iteration is one wall second, and the counters are the
// processor time used in it and the process's wake-ups a second.
void RunOffline(benchmark::State& state, bool lamp) {
  const std::filesystem::path dir = EnterScratchDir();
  if (!CompileProject(dir, "idle.qpj", [lamp](CKDDoc& project, CPLCTypeLIB& types) {
        auto* rectangle = new CDrawObject;
        rectangle->m_type = hmi::kRectangle;
        rectangle->m_rect = CRect(40, 60, 140, 100);
        project.m_windowObjects[10].AddTail(rectangle);
        if (!lamp) return;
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
      })) {
    state.SkipWithError("the project did not compile");
    return;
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

// What one thread of the process has used so far: processor time
// (nanoseconds) and context switches.
struct ThreadUse {
  double cpuNs = 0;
  long switches = 0;
};

ThreadUse UseOf(long tid) {
  ThreadUse use;
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream schedstat(task + "/schedstat");
  schedstat >> use.cpuNs;
  std::ifstream status(task + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      use.switches += std::atol(line.c_str() + line.find(':') + 1);
  return use;
}

std::vector<long> ThreadIds() {
  std::vector<long> ids;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    ids.push_back(std::atol(task.path().filename().c_str()));
  return ids;
}

ThreadUse UseOf(const std::vector<long>& tids) {
  ThreadUse total;
  for (long tid : tids) {
    const ThreadUse use = UseOf(tid);
    total.cpuNs += use.cpuNs;
    total.switches += use.switches;
  }
  return total;
}

// The README's first project: a numeric display on holding register 1 and a
// numeric input on holding register 2 (enabled by coil 1), running off-line
// (every request answered after its simulated line time) or on-line against
// a libmodbus server over a simulated 9600 baud line, with no monitor open.
// Each iteration is one wall second; the counters are the requests a second,
// and the wake-ups and processor time of the emulator's own threads (the
// server's and the line's left out), of all of them and of the kernel and
// refresh threads alone.
void RunFirstProject(benchmark::State& state, bool online) {
  const std::filesystem::path dir = EnterScratchDir();
  if (!CompileProject(dir, "first.qpj", [](CKDDoc& project, CPLCTypeLIB&) {
        project.m_plcDataBits = 1;   // 8 data bits
        project.m_plcParity = 1;     // even, as the paced line below
        project.m_plcStation = 1;
        auto* display = new CPartObject;
        display->m_type = hmi::kNumericDisplay;
        display->m_rect = CRect(300, 100, 400, 130);
        display->m_addrDevice[0] = 5;   // 4x
        display->m_addrText[0] = "1";
        display->m_addrWords[0] = 1;
        display->m_digits = 5;
        display->m_fontSize = {1, 1};
        display->m_textColor = {9, 9};
        project.m_windowObjects[10].AddTail(display);
        auto* input = new CPartObject;
        input->m_type = hmi::kNumericInput;
        input->m_rect = CRect(300, 200, 400, 230);
        input->m_addrDevice[0] = 5;
        input->m_addrText[0] = "2";
        input->m_addrWords[0] = 1;
        input->m_addrDevice[1] = 2;   // 0x, its enable bit
        input->m_addrText[1] = "1";
        input->m_digits = 5;
        input->m_limitHigh = 9999;
        input->m_fontSize = {1, 1};
        input->m_textColor = {9, 9};
        project.m_windowObjects[10].AddTail(input);
      })) {
    state.SkipWithError("the project did not compile");
    return;
  }
  constexpr int kBaud = 9600;
  std::unique_ptr<hmi::bench::Pty> portSide, serverSide;
  std::unique_ptr<hmi::test::ModbusRtuServer> server;
  std::unique_ptr<hmi::bench::Wire> wire;
  hmi::bench::MasterSilence kept;
  std::unique_ptr<hmi::bench::PacedRelay> out, back;
  if (online) {
    DCB line;
    line.BaudRate = kBaud;
    line.ByteSize = 8;
    line.Parity = EVENPARITY;
    line.StopBits = ONESTOPBIT;
    portSide = std::make_unique<hmi::bench::Pty>();
    serverSide = std::make_unique<hmi::bench::Pty>();
    setenv("HMI_COM1", portSide->name.c_str(), 1);
    server = std::make_unique<hmi::test::ModbusRtuServer>(serverSide->master, 1);
    wire = std::make_unique<hmi::bench::Wire>(hmi::bench::kBitsPerByte / kBaud,
                                              double(FrameTimingOf(line).silenceUs) / 1e6);
    out = std::make_unique<hmi::bench::PacedRelay>(portSide->master, serverSide->slave, *wire, 0, kept);
    back = std::make_unique<hmi::bench::PacedRelay>(serverSide->slave, portSide->master, *wire, 1, kept);
  }
  const std::vector<long> before = ThreadIds();
  {
    hmi::shell::CAnimDoc doc;
    if (!doc.StartUp(online ? " -md -c0 -b2 -ffirst.qob" : " -ma -c0 -b4 -ffirst.qob")) {
      state.SkipWithError("the emulator did not start");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<long> threads;
    for (long id : ThreadIds())
      if (std::find(before.begin(), before.end(), id) == before.end()) threads.push_back(id);
    const long kernel = long(GetThreadId(doc.CommObject()->GetThread(CCommPort::kKernel)));
    const long refresh = long(GetThreadId(doc.CommObject()->GetThread(CCommPort::kRefresh)));
    auto requests = [] {
      std::lock_guard lock(KernelLock());
      return hmi::shell::GetCommLogState().dwSequence;
    };
    const ThreadUse all0 = UseOf(threads), kernel0 = UseOf(kernel), refresh0 = UseOf(refresh);
    const DWORD requests0 = requests();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ThreadUse all1 = UseOf(threads), kernel1 = UseOf(kernel), refresh1 = UseOf(refresh);
    state.counters["requests_per_second"] = double(requests() - requests0) / seconds;
    state.counters["cpu_percent_of_a_core"] = (all1.cpuNs - all0.cpuNs) / 1e7 / seconds;
    state.counters["wakeups_per_second"] = double(all1.switches - all0.switches) / seconds;
    state.counters["kernel_wakeups_per_second"] = double(kernel1.switches - kernel0.switches) / seconds;
    state.counters["refresh_wakeups_per_second"] = double(refresh1.switches - refresh0.switches) / seconds;
    state.counters["threads"] = double(threads.size());
    doc.CloseDown();
  }
  out.reset();
  back.reset();
  server.reset();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
}

// The README's first project off-line: 30 one-second iterations.
void BM_FirstProjectOffline(benchmark::State& state) { RunFirstProject(state, false); }
BENCHMARK(BM_FirstProjectOffline)->Iterations(30)->Unit(benchmark::kSecond)->UseRealTime();

// The README's first project on-line against a libmodbus server at 9600 baud:
// 30 one-second iterations.
void BM_FirstProjectOnline(benchmark::State& state) { RunFirstProject(state, true); }
BENCHMARK(BM_FirstProjectOnline)->Iterations(30)->Unit(benchmark::kSecond)->UseRealTime();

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
