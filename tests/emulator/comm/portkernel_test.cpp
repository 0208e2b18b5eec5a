// The port's kernel thread running the real kernel over the real link: a
// compiled-form project image, the shipped PLC type file, off-line simulation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/framechecks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/systemmessages.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/sys/manualclock.h"
#include "platform/test/test_env.h"
#include "tests/support/objectfilebuilder.h"

namespace sp = hmi::sysparam;

namespace {

class PortKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const hmi::FileBytes types =
        hmi::ReadWholeFile(hmi::JoinPath(hmi::test::SourceDir(), "data/PLCType.plb"), 1u << 20);
    ASSERT_EQ(types.status, hmi::FileBytes::kRead);
    ASSERT_TRUE(hmi::WriteWholeFileAtomic("PLCType.plb", types.bytes));
    g_stKernelServices = KernelServices{};
    InstallObjectTables();
    InstallScreenManager();
    InstallSystemMessages();
    InstallPanelMemory();
    InstallKernelTimers();
    InstallPlcConnection();
    host_.runMode = kRunModeOffline;
    SetKernelHost(&host_);
    InstallCommKernelLink();
  }
  void TearDown() override {
    KernelRunning = 0;
    KernelFilesClose();
    PoolFreeAll();
    g_stKernelServices = KernelServices{};
    SetMemoryByteOrderFlag(nullptr);
    g_stLinkHooks = LinkHooks{};
    g_bOfflineSimulation = 0;
    g_nOfflineBaudFactor = 1;
    SetKernelHost(nullptr);
    SetKernelLink(nullptr);
  }
  // A 320 x 240 panel of `plcType` starting in base window 10.
  static ObjectFileBuilder Panel(WORD plcType) {
    ObjectFileBuilder b;
    b.SetParam16(sp::kPlcType, plcType);
    b.SetParam16(sp::kPanelModel, 3);
    b.SetParam16(sp::kStartWindow, 10);
    b.SetParam8(sp::kPopupSlots, 6);
    b.AddWindow(10, 320, 240);
    return b;
  }
  // A Modbus RTU panel at baud code `baud`, written and taken by KernelInit.
  void LoadPanel(BYTE baud) {
    ObjectFileBuilder b = Panel(4);
    b.SetParam8(sp::kBaud, baud);
    ASSERT_TRUE(b.Write("flash.rom", false));
    KernelInit();
  }
  hmi::test::ScopedWorkDir workDir_{"PortKernel"};
  FakeKernelHost host_;
};

// An off-line port whose refresh thread tells of each of its passes, so a
// test waits for a condition of the kernel without sleeping.
class RefreshedPort {
 public:
  RefreshedPort() {
    port.SetLinkMode(kLinkModeOffline);
    port.SetRefreshRoutine([this] { refreshed_.notify_all(); });
  }
  // Whether `done` came to hold (under the kernel lock) within 20 s.
  template <class Done>
  bool Until(Done done) {
    std::unique_lock lock(m_);
    return refreshed_.wait_for(lock, std::chrono::seconds(20), [&] {
      std::lock_guard kernel(port.KernelLock());
      return done();
    });
  }

 private:
  std::mutex m_;
  std::condition_variable refreshed_;

 public:
  // Last, so its threads end before what they notify goes.
  CPanelLink port{nullptr, 1025};
};

}  // namespace

TEST_F(PortKernelTest, OfflinePortLoadsTypesStartsTheKernelAndDrivesItsTicks) {
  ASSERT_NO_FATAL_FAILURE(LoadPanel(2));
  RefreshedPort run;
  CPanelLink& port = run.port;
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  EXPECT_TRUE(run.Until([] { return KernelRunning == 1 && LocalReadDword(9030) >= 250; }));
  EXPECT_EQ(port.OpenComPort(FALSE), 1);
  // The kernel thread read the project's address types before the kernel started.
  ASSERT_NE(FindAddressType(5), nullptr);
  EXPECT_STREQ(DeviceTypeName(5), "4x");
  EXPECT_EQ(SimulatedMemory(5).size(), 65536u);
  EXPECT_EQ(g_nOfflineBaudFactor, 4);
  // Off-line, no panel is asked for its information block.
  EXPECT_EQ(PlcCommandQueueCount(), 0);
  EXPECT_EQ(KernelHalted, 0);
}

// Off-line on a screen with nothing to poll, the kernel thread sleeps
// between the things that are due and catches up every millisecond's tick
// when it wakes: the millisecond and 100 ms counters keep in step, and a
// millisecond timer started by another thread falls due on its tick.
TEST_F(PortKernelTest, AQuietKernelSleepsAndCatchesUpEveryTick) {
  ObjectFileBuilder b = Panel(4);
  ASSERT_TRUE(b.Write("flash.rom", false));
  KernelInit();
  RefreshedPort run;
  CPanelLink& port = run.port;
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  auto until = [&](auto done) { return run.Until(done); };
  EXPECT_TRUE(until([&] { return KernelRunning == 1 && port.KernelQuiet() && LocalReadDword(9030) >= 300; }));
  DWORD started = 0, hundreds = 0;
  {
    std::lock_guard kernel(port.KernelLock());
    started = LocalReadDword(9030);
    hundreds = LocalReadDword(9034);
    TimerStartMs(kCommCodeFirst + 50, 0, kTimerOneShotConnected, 40, 0);
  }
  EXPECT_TRUE(until([&] { return MsTimersInUse() == 0; }));
  {
    std::lock_guard kernel(port.KernelLock());
    EXPECT_GE(LocalReadDword(9030), started + 40);
  }
  EXPECT_TRUE(until([&] { return port.KernelQuiet() && LocalReadDword(9030) >= started + 300; }));
  {
    std::lock_guard kernel(port.KernelLock());
    const DWORD ms = LocalReadDword(9030) - started, steps = LocalReadDword(9034) - hundreds;
    EXPECT_LE(steps * 100, ms + 100);
    EXPECT_LE(ms, steps * 100 + 200);
  }
  EXPECT_EQ(port.OpenComPort(FALSE), 1);
}

namespace {

// The kernel thread's passes, counted where it asks how long it may sleep.
std::atomic<int> g_passes{0};
// A clock to move on, once, while the kernel thread reckons its sleep.
std::atomic<hmi::sys::ManualClock*> g_moveWhileReckoning{nullptr};
DWORD CountedQuietMs() {
  ++g_passes;
  if (hmi::sys::ManualClock* clock = g_moveWhileReckoning.exchange(nullptr)) clock->Advance(10);
  return KernelQuietMs();
}

// Under the kernel lock: queues a read of `words` words for no window and
// sends it; off-line its reply comes 2 x words + 2 ms later at baud code 0.
void SendOfflineRead(INT words) {
  PlcRequest r;
  r.nWindow = -1;
  r.bTarget = 1;
  r.bDeviceType = 11;
  r.nCount = words;
  Link().PlcCommandQueuePut(r, 0, 0);
  PlcRequestScheduler(1);
}

// The kernel's millisecond count and the clock's time when the test's timer fired.
constexpr INT kTestTimer = kCommCodeFirst + 50;
DWORD g_firedAtTick = 0;
std::uint64_t g_firedAtMs = 0;
void NoteTimer(INT code, INT, LPARAM) {
  if (code != kTestTimer) return;
  g_firedAtTick = LocalReadDword(9030);
  g_firedAtMs = hmi::sys::GetClock().NowMs();
}

// Under the kernel lock: the millisecond count a timer started now counts
// from. Milliseconds since the thread's last pass may still be owed (the
// clock moved on meanwhile): they come before the timer's own.
DWORD TimerStartTick() {
  DWORD owedMs = 0, owedHundreds = 0;
  KernelOwedTicks(&owedMs, &owedHundreds);
  return LocalReadDword(9030) + owedMs;
}

// The kernel thread on a clock that moves only when the test moves it, its
// passes counted.
class ClockedPort : public RefreshedPort {
 public:
  explicit ClockedPort(hmi::sys::ManualClock& clock) : clock_(clock) {
    KernelThreadSteps steps = RealKernelSteps();
    steps.pfnQuietMs = CountedQuietMs;
    port.SetKernelSteps(steps);
  }
  // Whether `done` came to hold (under the kernel lock) within 10 s of real
  // time, the clock moved a millisecond each time with `advance`.
  template <class Done>
  bool Within(Done done, bool advance) {
    for (int i = 0; i < 5000; ++i) {
      {
        std::lock_guard kernel(port.KernelLock());
        if (done()) return true;
      }
      if (advance) clock_.Advance(1);
      ::usleep(2000);
    }
    return false;
  }

 private:
  hmi::sys::ManualClock& clock_;
};

}  // namespace

// Off-line, a read of 100 words is answered after 202 ms (at baud code 0);
// while it is in flight the kernel thread sleeps until the next thing due,
// and a timer due in that sleep wakes it at its own millisecond: on a clock
// that moves only when the test moves it, one millisecond at a time, the
// timer has fired once the clock reaches it, on its own tick, after one pass
// (and one more at a 100 ms step that fell in those 40 ms).
TEST_F(PortKernelTest, ATimerDueDuringALongSleepFiresAtItsOwnMillisecond) {
  hmi::sys::ManualClock clock(10000);
  hmi::sys::ScopedClock installed(clock);
  g_firedAtTick = 0;
  g_firedAtMs = 0;
  ASSERT_NO_FATAL_FAILURE(LoadPanel(0));
  ClockedPort run(clock);
  CPanelLink& port = run.port;
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  auto within = [&](auto done, bool advance) { return run.Within(done, advance); };
  ASSERT_TRUE(within([&] { return KernelRunning == 1 && port.KernelQuiet(); }, true));
  DWORD started = 0, hundreds = 0;
  std::uint64_t startedAt = 0;
  int before = 0;
  {
    std::lock_guard kernel(port.KernelLock());
    g_stLinkHooks.pfnDriverNotify = NoteTimer;
    SendOfflineRead(100);
    ASSERT_EQ(OfflineReplyCountdown(), 202);
    TimerStartMs(kTestTimer, 0, kTimerOneShotConnected, 40, 0);
    started = TimerStartTick();
    hundreds = LocalReadDword(9034);
    startedAt = clock.NowMs();
    before = g_passes.load();
  }
  // The pass the queued request and the timer's start woke.
  ASSERT_TRUE(within([&] { return g_passes.load() > before && port.KernelQuiet(); }, false));
  const int passes = g_passes.load();
  for (int ms = 1; ms <= 40; ++ms) {
    clock.Advance(1);
    // Time for a pass a wake-up would run.
    ::usleep(2000);
  }
  EXPECT_TRUE(within([] { return g_firedAtTick != 0; }, false));
  std::lock_guard kernel(port.KernelLock());
  EXPECT_EQ(g_firedAtTick, started + 40);
  EXPECT_EQ(g_firedAtMs, startedAt + 40);
  // The timer's pass, and one at a 100 ms step if one fell in the 40 ms.
  EXPECT_LE(DWORD(g_passes.load() - passes), 1 + LocalReadDword(9034) - hundreds)
      << "the kernel thread woke before the timer was due";
  EXPECT_EQ(GetLinkState(), LINK_READ) << "the reply is still 162 ms away";
}

namespace {

// The kernel's millisecond count at each request the send dispatcher was given.
std::vector<DWORD> g_sentAtTick;
void NoteSend() {
  g_sentAtTick.push_back(LocalReadDword(9030));
  SendPlcRequest();
}

// What another thread starts, and how far into the kernel thread's sleep.
struct StartedInASleep {
  DWORD intoMs;
  bool retry;   // the read's retry after a bad reply, else a 100 ms timer
};

void PrintTo(const StartedInASleep& c, std::ostream* out) {
  *out << (c.retry ? "retry " : "timer ") << c.intoMs << " ms into the sleep";
}

class StartedInASleepTest : public PortKernelTest, public ::testing::WithParamInterface<StartedInASleep> {};

}  // namespace

// Off-line, a read of 250 words is in flight (its reply 502 ms away), and the
// kernel thread sleeps from a 100 ms step to the next. Some milliseconds into
// that sleep another thread's scan (here the test's, as a hand-over's would)
// starts a 100 ms timer, or the read's retry after a bad reply, while the
// ticks of those milliseconds are still owed: the thread's catch-up runs them
// after the start, and they are not the timer's. It falls due 100 ms after
// its own start, on the clock and on the kernel's millisecond count.
TEST_P(StartedInASleepTest, CountsFromItsOwnMillisecond) {
  const DWORD into = GetParam().intoMs;
  const bool retry = GetParam().retry;
  hmi::sys::ManualClock clock(10000);
  hmi::sys::ScopedClock installed(clock);
  g_firedAtTick = 0;
  g_firedAtMs = 0;
  g_sentAtTick.clear();
  ObjectFileBuilder b = Panel(4);
  b.SetParam8(sp::kBaud, 0);
  b.SetParam8(sp::kReplyTimeout, 50);
  ASSERT_TRUE(b.Write("flash.rom", false));
  KernelInit();
  // The kernel thread's 100 ms steps are counted from here (the counter
  // outlives a kernel), its milliseconds from 0.
  const DWORD firstHundred = Get100msCounter();
  ClockedPort run(clock);
  CPanelLink& port = run.port;
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  auto within = [&](auto done, bool advance) { return run.Within(done, advance); };
  ASSERT_TRUE(within([&] { return KernelRunning == 1 && port.KernelQuiet(); }, true));
  int passes = 0;
  {
    std::lock_guard kernel(port.KernelLock());
    g_stLinkHooks.pfnDriverNotify = NoteTimer;
    g_stLinkHooks.pfnSendPlcRequest = NoteSend;
    SendOfflineRead(250);
    ASSERT_EQ(OfflineReplyCountdown(), 502);
    passes = g_passes.load();
  }
  // The pass the queued request woke, at the clock's time: nothing is owed
  // after it. Then the clock is moved to the next 100 ms step, and the pass
  // of that step leaves the thread asleep for a whole 100 ms.
  ASSERT_TRUE(within([&] { return g_passes.load() > passes && port.KernelQuiet(); }, false));
  DWORD toStep = 0, hundreds = 0;
  {
    std::lock_guard kernel(port.KernelLock());
    hundreds = Get100msCounter();
    const DWORD accumulated = GetMsCounter() - 100 * (hundreds - firstHundred);
    ASSERT_LE(accumulated, 100u);
    toStep = 101 - accumulated;
    passes = g_passes.load();
  }
  clock.Advance(toStep);
  ASSERT_TRUE(within([&] { return Get100msCounter() > hundreds && g_passes.load() > passes && port.KernelQuiet(); },
                     false));
  clock.Advance(into);
  DWORD started = 0;
  std::uint64_t startedAt = 0;
  {
    std::lock_guard kernel(port.KernelLock());
    ASSERT_EQ(GetLinkState(), LINK_READ);
    started = LocalReadDword(9030) + into;
    startedAt = clock.NowMs();
    if (retry) ScheduleRequestRetry();
    else TimerStartMs(kTestTimer, 0, kTimerOneShotConnected, 100, 0);
  }
  for (DWORD ms = 1; ms <= 100; ++ms) {
    clock.Advance(1);
    // Time for a pass a wake-up would run.
    ::usleep(2000);
  }
  ASSERT_TRUE(within([&] { return retry ? g_sentAtTick.size() >= 2 : g_firedAtTick != 0; }, false));
  std::lock_guard kernel(port.KernelLock());
  if (retry) {
    EXPECT_EQ(g_sentAtTick[1], started + 100) << "the retry counted the ticks owed before its start";
    EXPECT_EQ(g_sentAtTick.size(), 2u);
  } else {
    EXPECT_EQ(g_firedAtTick, started + 100) << "the timer counted the ticks owed before its start";
    EXPECT_GE(g_firedAtMs, startedAt + 100);
  }
  g_stLinkHooks.pfnSendPlcRequest = nullptr;
}

INSTANTIATE_TEST_SUITE_P(IntoTheSleep, StartedInASleepTest,
                         ::testing::Values(StartedInASleep{0, false}, StartedInASleep{30, false},
                                           StartedInASleep{60, false}, StartedInASleep{80, false},
                                           StartedInASleep{0, true}, StartedInASleep{30, true},
                                           StartedInASleep{60, true}, StartedInASleep{80, true}),
                         [](const auto& info) {
                           return std::string(info.param.retry ? "Retry" : "Timer") + std::to_string(info.param.intoMs) + "ms";
                         });

// The kernel thread's sleep is reckoned from its pass's time: when the clock
// moves on between the pass and the sleep (here by 10 ms, while it asks how
// long the kernel may sleep), a timer due 5 ms after the pass still fires at
// its own millisecond, with no further move of the clock.
TEST_F(PortKernelTest, TimeThatPassesWhileTheSleepIsReckonedIsNotSleptAgain) {
  hmi::sys::ManualClock clock(10000);
  hmi::sys::ScopedClock installed(clock);
  g_firedAtTick = 0;
  ASSERT_NO_FATAL_FAILURE(LoadPanel(0));
  ClockedPort run(clock);
  CPanelLink& port = run.port;
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  ASSERT_TRUE(run.Within([&] { return KernelRunning == 1 && port.KernelQuiet(); }, true));
  DWORD started = 0;
  {
    std::lock_guard kernel(port.KernelLock());
    g_stLinkHooks.pfnDriverNotify = NoteTimer;
    g_moveWhileReckoning = &clock;
    TimerStartMs(kTestTimer, 0, kTimerOneShotConnected, 5, 0);
    started = TimerStartTick();
  }
  EXPECT_TRUE(run.Within([] { return g_firedAtTick != 0; }, false)) << "the kernel thread slept past the timer";
  std::lock_guard kernel(port.KernelLock());
  EXPECT_EQ(g_moveWhileReckoning.load(), nullptr);
  EXPECT_EQ(g_firedAtTick, started + 5);
  EXPECT_GE(LocalReadDword(9030), started + 10);
}

namespace {

// The kernel's millisecond count at each request the link logs as ended.
std::vector<DWORD> g_endedAtTick;
void NoteEnded(INT status, const PlcRequest&) {
  if (status == 0) g_endedAtTick.push_back(LocalReadDword(9030));
}

}  // namespace

// Off-line, each simulated reply lands on its own tick, the next request
// going out on that tick. With no monitor open the kernel thread wakes once
// for each reply, at the end of its count-down; with one open, for every
// millisecond a request is in flight. The clock moves a millisecond at a
// time, with time for a pass between (with a monitor open, until the pass
// has come).
class OfflineRepliesTest : public PortKernelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OfflineRepliesTest, LandOnTheirOwnTicks) {
  const bool monitorOpen = GetParam();
  hmi::sys::ManualClock clock(10000);
  hmi::sys::ScopedClock installed(clock);
  ASSERT_NO_FATAL_FAILURE(LoadPanel(2));
  g_endedAtTick.clear();
  ClockedPort run(clock);
  CPanelLink& port = run.port;
  std::atomic<bool> watched{false};
  port.SetRefreshWatchedRoutine([&] { return watched.load(); });
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  auto within = [&](auto done, bool advance) { return run.Within(done, advance); };
  ASSERT_TRUE(within([&] { return KernelRunning == 1 && port.KernelQuiet(); }, true));
  constexpr int kReads = 6;
  INT countdown = 0;
  DWORD started = 0;
  int before = 0;
  {
    std::lock_guard kernel(port.KernelLock());
    watched = monitorOpen;
    g_stLinkHooks.pfnCommLogAdd = NoteEnded;
    for (int i = 0; i < kReads; ++i) {
      PlcRequest r;
      r.nWindow = -1;
      r.bTarget = 1;
      r.bDeviceType = 11;
      r.nAddress = i;
      r.nCount = 1;
      Link().PlcCommandQueuePut(r, 0, 0);
    }
    PlcRequestScheduler(1);
    countdown = OfflineReplyCountdown();
    started = LocalReadDword(9030);
    before = g_passes.load();
  }
  ASSERT_GT(countdown, 0);
  // A pass that saw the queued requests; with a monitor open the thread then
  // waits for the clock's next millisecond.
  ASSERT_TRUE(within([&] { return g_passes.load() > before && (monitorOpen || port.KernelQuiet()); }, true));
  const int passes = g_passes.load();
  if (monitorOpen) {
    // While a request is in flight, each millisecond the clock moves wakes
    // the thread for a pass.
    auto allEnded = [&] { return g_endedAtTick.size() >= size_t(kReads); };
    auto endedNow = [&] {
      std::lock_guard kernel(port.KernelLock());
      return allEnded();
    };
    for (int ms = 1; !endedNow(); ++ms) {
      ASSERT_LE(ms, kReads * countdown);
      const int seen = g_passes.load();
      clock.Advance(1);
      ASSERT_TRUE(within([&] { return g_passes.load() > seen || allEnded(); }, false))
          << "no pass after millisecond " << ms;
    }
  }
  ASSERT_TRUE(within([&] { return g_endedAtTick.size() >= size_t(kReads); }, true));
  std::lock_guard kernel(port.KernelLock());
  // Each reply ends its count-down after the one before; the next request
  // goes out on the same tick.
  for (int i = 0; i < kReads; ++i)
    EXPECT_EQ(g_endedAtTick[size_t(i)], started + DWORD((i + 1) * countdown)) << "reply " << i;
  // Without a monitor: a pass for each reply, and a 100 ms step that may fall among them.
  if (!monitorOpen)
    EXPECT_LE(g_passes.load() - passes, kReads + 1) << "the kernel woke while only counting was due";
  g_stLinkHooks.pfnCommLogAdd = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Monitor, OfflineRepliesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MonitorOpen" : "NoMonitor"; });

// Given a routine that tells whether it has work, the refresh thread sleeps
// while the kernel is quiet, through any number of 100 ms steps, and runs
// when a quiet pass leaves it work.
TEST_F(PortKernelTest, TheRefreshThreadSleepsUntilAQuietPassLeavesItWork) {
  ObjectFileBuilder b = Panel(4);
  ASSERT_TRUE(b.Write("flash.rom", false));
  KernelInit();
  std::mutex m;
  std::condition_variable refreshed;
  int passes = 0;
  bool work = false;   // under the kernel lock
  CPanelLink port{nullptr, 1025};
  port.SetLinkMode(kLinkModeOffline);
  port.SetRefreshRoutine([&] {
    {
      std::lock_guard kernel(port.KernelLock());
      work = false;
    }
    std::lock_guard lock(m);
    ++passes;
    refreshed.notify_all();
  });
  port.SetRefreshDueRoutine([&] { return work; });
  // The kernel's 100 ms counter, read until it reaches `count` (at most 20 s).
  auto stepsReach = [&](DWORD count) {
    for (int i = 0; i < 4000; ++i) {
      {
        std::lock_guard kernel(port.KernelLock());
        if (KernelRunning == 1 && port.KernelQuiet() && LocalReadDword(9034) >= count) return true;
      }
      ::usleep(5000);
    }
    return false;
  };
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  ASSERT_TRUE(stepsReach(5));
  // A pass already under way as the kernel went quiet may still end: the
  // count is taken once a whole quiet step went by without a pass.
  DWORD steps = 0;
  int before = -1;
  for (int tries = 0; tries < 20 && before < 0; ++tries) {
    int seen;
    {
      std::lock_guard kernel(port.KernelLock());
      steps = LocalReadDword(9034);
      std::lock_guard lock(m);
      seen = passes;
    }
    ASSERT_TRUE(stepsReach(steps + 1));
    std::lock_guard lock(m);
    if (passes == seen) before = seen;
  }
  ASSERT_GE(before, 0) << "the refresh thread never settled";
  {
    std::lock_guard kernel(port.KernelLock());
    steps = LocalReadDword(9034);
  }
  ASSERT_TRUE(stepsReach(steps + 5));
  {
    std::lock_guard lock(m);
    EXPECT_EQ(passes, before) << "no refresh pass while the kernel was quiet with nothing left";
  }
  {
    std::lock_guard kernel(port.KernelLock());
    work = true;
  }
  port.WakeKernel();
  {
    std::unique_lock lock(m);
    EXPECT_TRUE(refreshed.wait_for(lock, std::chrono::seconds(20), [&] { return passes > before; }));
  }
  EXPECT_EQ(port.OpenComPort(FALSE), 1);
}

// On-line, a write that the project's protocol module refuses without
// sending (the SOH hex module takes no write of device type 1) ends at once:
// the window it was written from is not left busy, so it may change.
TEST_F(PortKernelTest, AWriteRefusedByTheModuleLeavesItsWindowFreeToChange) {
  ObjectFileBuilder b = Panel(43);
  b.SetParam8(sp::kPlcStation, 1);
  b.AddWindow(12, 320, 240);
  ASSERT_TRUE(b.Write("flash.rom", false));
  host_.runMode = 20;
  KernelInit();
  ASSERT_TRUE(KernelStart());
  ASSERT_EQ(GetBaseWindow(), 10);
  PlcRequest r;
  r.nWindow = 10;
  r.bKind = 1;
  r.bAccess = 1;
  r.bDeviceType = 1;
  r.nCount = 1;
  BYTE* values = Link().PlcCommandQueuePut(r, 1, 0);
  ASSERT_NE(values, nullptr);
  values[0] = 1;
  ASSERT_TRUE(IsWindowBusy(10));
  PlcRequestScheduler(1);
  EXPECT_EQ(GetLinkState(), LINK_IDLE);
  EXPECT_EQ(PlcCommandQueueCount(), 0);
  EXPECT_FALSE(IsWindowBusy(10));
  EXPECT_EQ(ChangeBaseWindow(0, 12, 0, 1, 0, 0), 1);
  EXPECT_EQ(GetBaseWindow(), 12);
}

namespace {

// Every request the send dispatcher was given, counted on its way there.
int g_sends = 0;
void CountedSend() {
  ++g_sends;
  SendPlcRequest();
}

// A stall of the emulator (the kernel thread's next pass comes `stallMs` late),
// with or without an exception reply just before it or the reply to the
// request in flight waiting on the line at its end, and the time-outs the late
// pass may count (of a request sent before it only).
struct Stall {
  DWORD stallMs;
  bool exceptionBefore;
  bool replyWaiting;
  DWORD timeouts;
};

void PrintTo(const Stall& c, std::ostream* out) {
  *out << c.stallMs << " ms" << (c.exceptionBefore ? " after an exception reply" : "")
       << (c.replyWaiting ? " with the reply waiting" : "");
}

// The reply that came while the process stood still, handed over as the port
// does when the late pass asks for what waits on the line.
bool g_replyWaiting = false;
void TakeWaitingReply() {
  if (!std::exchange(g_replyWaiting, false)) return;
  BYTE reply[7] = {0x01, 0x03, 0x02, 0x00, 0x2A};
  const WORD crc = Crc16Modbus(reply, 5);
  reply[5] = BYTE(crc);
  reply[6] = BYTE(crc >> 8);
  std::lock_guard lock(KernelLock());
  ReceivePlcReply(reply, 7);
  KernelScan();
}

// A Modbus RTU panel (reply time-out 300 ms, 3 retries) with one read of
// station 1 sent and in flight, its sends counted.
class InFlightTest : public PortKernelTest {
 protected:
  void SendOneRead() {
    ObjectFileBuilder b = Panel(4);
    b.SetParam8(sp::kPlcStation, 1);
    b.SetParam8(sp::kReplyTimeout, 3);
    b.SetParam8(sp::kRetryCount, 3);
    ASSERT_TRUE(b.Write("flash.rom", false));
    host_.runMode = 20;
    KernelInit();
    ASSERT_TRUE(KernelStart());
    g_stLinkHooks.pfnSendPlcRequest = CountedSend;
    g_stLinkHooks.pfnCommLogAdd = NoteEnded;
    g_sends = 0;
    g_endedAtTick.clear();
    PlcRequest r;
    r.nWindow = -1;
    r.bTarget = 1;
    r.bDeviceType = 11;
    r.nAddress = 100;
    r.nCount = 1;
    r.wStation = 1;
    Link().PlcCommandQueuePut(r, 0, 0);
    ASSERT_EQ(PlcCommandQueueCount(), 1);
    PlcRequestScheduler(1);
    ASSERT_EQ(g_sends, 1);
    ASSERT_EQ(GetLinkState(), LINK_READ);
  }
};

class LatePassTest : public InFlightTest, public ::testing::WithParamInterface<Stall> {};

// When the frame of the request in flight went out, as the port answers the
// late pass: kFrameOutUnknown, kNotOut while the writer still holds it, else
// the tick it went out at.
constexpr DWORD kNotOut = 0;
DWORD g_frameOutAt = kFrameOutUnknown;
DWORD MsSinceFrameOut(DWORD now) {
  if (g_frameOutAt == kFrameOutUnknown) return kFrameOutUnknown;
  if (g_frameOutAt == kNotOut) return 0;
  return now - g_frameOutAt;
}

// A stall that came while the request in flight was queued and its frame
// not yet written (the writer waits out the line's silence before it), or
// that ended just after it went out: the late pass's 100 ms ticks that stand
// for time before the frame went out count nothing towards its time-out.
struct FrameOut {
  DWORD stallMs;
  DWORD outBeforeEndMs;   // when the frame went out, before the late pass; kNotOut: not yet
  DWORD timeouts;
};

void PrintTo(const FrameOut& c, std::ostream* out) {
  *out << c.stallMs << " ms, frame " << (c.outBeforeEndMs == kNotOut ? std::string("still held")
                                                                      : "out " + std::to_string(c.outBeforeEndMs) + " ms before the pass");
}

class FrameOutTest : public InFlightTest, public ::testing::WithParamInterface<FrameOut> {
 protected:
  void TearDown() override {
    g_frameOutAt = kFrameOutUnknown;
    InFlightTest::TearDown();
  }
};

}  // namespace

// A request in flight over a stall: the late pass that catches up the missed
// ticks sends it once. The retry after an exception reply, or the time-out of
// the request sent before the stall, resends it; the rest of the pass's
// 100 ms ticks lie before that send and neither time it out nor count. A
// reply that came during the stall is taken before those ticks run: the
// request ends with it and goes out no second time.
TEST_P(LatePassTest, ALatePassSendsTheRequestInFlightOnce) {
  const Stall& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(SendOneRead());
  if (c.exceptionBefore) {
    const BYTE exception[] = {0x01, 0x83, 0x02, 0xC0, 0xF1};
    EXPECT_EQ(ReceivePlcReply(exception, 5), 0);
    ASSERT_EQ(g_stLinkState.bRetryPending, 1);
  }
  g_replyWaiting = c.replyWaiting;
  KernelThreadSteps steps = RealKernelSteps();
  steps.pfnTakeWaitingInput = TakeWaitingReply;
  TickAccount account;
  account.dwLast = 5000;
  account.dwAccumulator = 50;
  RunKernelPass(steps, account, 5000 + c.stallMs);
  EXPECT_FALSE(g_replyWaiting);
  EXPECT_EQ(LocalReadDword(9032), c.timeouts);
  EXPECT_EQ(g_stLinkState.bCatchingUp, 0);
  if (c.replyWaiting) {
    EXPECT_EQ(g_sends, 1);
    EXPECT_EQ(g_endedAtTick.size(), 1u) << "the reply was not taken";
    EXPECT_EQ(GetLinkState(), LINK_IDLE);
  } else {
    // Timed out once: the resend waits until the line has been quiet for two
    // reply time-outs, which a short stall's pass does not hold.
    if (g_sends == 1) {
      EXPECT_EQ(g_stLinkState.bQuietWait, 1);
      RunKernelPass(steps, account, 5000 + c.stallMs + 800);
    }
    EXPECT_EQ(g_sends, 2);
    EXPECT_EQ(LocalReadDword(9032), c.timeouts);
    EXPECT_EQ(GetLinkState(), LINK_READ);
  }
}

INSTANTIATE_TEST_SUITE_P(Stalls, LatePassTest,
                         ::testing::Values(Stall{500, false, false, 1}, Stall{500, true, false, 0},
                                           Stall{1500, false, false, 1}, Stall{1500, true, false, 0},
                                           Stall{5000, false, false, 1}, Stall{5000, true, false, 0},
                                           Stall{500, false, true, 0}, Stall{1500, false, true, 0},
                                           Stall{5000, false, true, 0}));

// A stall that holds the process up in the middle of a late pass, after the
// pass took its time and before its steps ran: the retry after an exception
// reply goes out in one of those steps, after the stall. The next pass's
// 100 ms ticks stand for the stall's time, before that send: they neither
// time the request out nor send it again. The time after the send still
// times out a request whose reply never comes.
TEST_F(InFlightTest, TheStallsTicksDoNotTimeOutATrySentAfterItInThePassItHeldUp) {
  ASSERT_NO_FATAL_FAILURE(SendOneRead());
  const BYTE exception[] = {0x01, 0x83, 0x02, 0xC0, 0xF1};
  EXPECT_EQ(ReceivePlcReply(exception, 5), 0);
  ASSERT_EQ(g_stLinkState.bRetryPending, 1);
  KernelThreadSteps steps = RealKernelSteps();
  steps.pfnTakeWaitingInput = nullptr;
  TickAccount account;
  account.dwLast = 5000;
  account.dwAccumulator = 50;
  // The pass takes its time at 5500; its steps, and the retry, run at 7000.
  host_.clock.SetTick(7000);
  RunKernelPass(steps, account, 5500);
  ASSERT_EQ(g_sends, 2);
  ASSERT_EQ(LocalReadDword(9032), 0u);
  RunKernelPass(steps, account, 7001);
  EXPECT_EQ(LocalReadDword(9032), 0u);
  EXPECT_EQ(g_sends, 2);
  EXPECT_EQ(GetLinkState(), LINK_READ);
  RunKernelPass(steps, account, 7450);
  EXPECT_EQ(LocalReadDword(9032), 1u);
  EXPECT_EQ(g_sends, 2);
}

// The request goes out once, is timed out only by time after its frame went
// out, and takes its own reply; a slave that never answers still times it out
// 300 to 400 ms after the frame went out.
TEST_P(FrameOutTest, ALatePassCountsTheTimeOutFromTheFrameGoingOut) {
  const FrameOut& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(SendOneRead());
  constexpr DWORD kStart = 5000;
  const DWORD end = kStart + c.stallMs;
  g_frameOutAt = c.outBeforeEndMs == kNotOut ? kNotOut : end - c.outBeforeEndMs;
  KernelThreadSteps steps = RealKernelSteps();
  steps.pfnTakeWaitingInput = nullptr;
  steps.pfnMsSinceFrameOut = MsSinceFrameOut;
  TickAccount account;
  account.dwLast = kStart;
  account.dwAccumulator = 50;
  RunKernelPass(steps, account, end);
  EXPECT_EQ(LocalReadDword(9032), c.timeouts);
  // A time-out's resend waits until the line has been quiet for two reply time-outs.
  EXPECT_EQ(g_sends, 1);
  ASSERT_EQ(GetLinkState(), LINK_READ);
  if (c.timeouts > 0) {
    RunKernelPass(steps, account, end + 800);
    EXPECT_EQ(g_sends, 2);
    EXPECT_EQ(LocalReadDword(9032), c.timeouts);
    return;
  }

  // The held frame goes out now; no reply: the pass 450 ms on times it out
  // once, and the request goes again once the line has been quiet for two
  // reply time-outs.
  if (g_frameOutAt == kNotOut) g_frameOutAt = end;
  RunKernelPass(steps, account, g_frameOutAt + 450);
  EXPECT_EQ(LocalReadDword(9032), 1u);
  EXPECT_EQ(g_sends, 1);
  RunKernelPass(steps, account, g_frameOutAt + 1250);
  EXPECT_EQ(LocalReadDword(9032), 1u);
  EXPECT_EQ(g_sends, 2);

  // The reply to the frame sent again is taken for this read (the link then
  // waits for the answer the first try may still have owing).
  BYTE reply[7] = {0x01, 0x03, 0x02, 0x00, 0x2A};
  const WORD crc = Crc16Modbus(reply, 5);
  reply[5] = BYTE(crc);
  reply[6] = BYTE(crc >> 8);
  ReceivePlcReply(reply, 7);
  EXPECT_TRUE(GetLinkState() == LINK_IDLE || Draining());
  ASSERT_EQ(g_endedAtTick.size(), 1u);
  EXPECT_EQ(g_stLinkState.awReplyData[0], 0x2A);
  EXPECT_EQ(g_sends, 2);
}

INSTANTIATE_TEST_SUITE_P(Stalls, FrameOutTest,
                         ::testing::Values(FrameOut{500, kNotOut, 0}, FrameOut{1500, kNotOut, 0},
                                           FrameOut{5000, kNotOut, 0}, FrameOut{5000, 150, 0},
                                           FrameOut{5000, 250, 0}, FrameOut{5000, 450, 1}));
