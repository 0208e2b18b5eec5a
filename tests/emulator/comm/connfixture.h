// Tests of the connection and handshake modules: the module fixture with the
// kernel's own millisecond timers and the reply time-out driven by the port's
// kernel thread on a manual clock, so pauses and time-outs pass when the test
// moves the clock, and comm messages returned to the notify by each scan.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"
#include "platform/sys/manualclock.h"
#include "platform/sys/wait.h"
#include "tests/emulator/comm/lineblock.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/scriptedpeer.h"

namespace sp = hmi::sysparam;

// The control characters the connection modules frame with.
inline const std::string kDle = Bytes({0x10});
inline const std::string kStx = Bytes({0x02});
inline const std::string kDleStx = Bytes({0x10, 0x02});

class ConnTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    TimerMsTableReset();
    s_conn = this;
  }
  void TearDown() override {
    if (port) port->OpenComPort(FALSE);
    KernelRunning = 0;
    PlcConnectionReset();
    ModuleTest::TearDown();
    TimerMsTableReset();
  }

  void Start(BYTE type, std::map<DWORD, BYTE> more = {}) {
    std::map<DWORD, BYTE> p{{sp::kPlcType, type}, {sp::kPlcStation, 1}, {sp::kPanelStation, 0},
                            {sp::kReplyTimeout, 5}, {sp::kRetryCount, 2}};
    for (const auto& [k, v] : more) p[k] = v;
    Parameters(p);
    ObjectMessageInit();
    PlcCommandQueueReset();
    DriverCommInit();
  }

  // Sends r and answers the STX with the PLC's DLE; the telegram is then sent.
  std::string TelegramOf(const PlcRequest& r) {
    SetLinkState(LINK_IDLE);
    Send(r);
    EXPECT_EQ(Sent(), "02");
    Receive(kDle);
    return Sent();
  }

  // Comm messages posted so far (codes), taken off the priority ring.
  static std::vector<INT> TakeCommMessages() {
    std::vector<INT> codes;
    while (GetPriorityQueueCount() > 0) {
      const ObjectMessage m = PopObjectMessage();
      if (m.nWindow >= kCommCodeFirst) codes.push_back(m.nWindow);
    }
    return codes;
  }

  // The port on a pseudo-terminal with the manual clock installed: every
  // millisecond step runs the kernel's millisecond tick (its timers), every
  // 100 ms step the reply time-out; each scan hands the comm messages to
  // DriverNotify and runs the scheduler. With `kernelRuns` the kernel counts
  // as running, as on a panel: each scan first runs a re-attach's follow-up
  // on the link's own queues.
  TestPanelLink& OpenTimedPort(bool kernelRuns = false) {
    if (kernelRuns) {
      SetKernelLink(&CommKernelLink());
      KernelRunning = 1;
    }
    clock_ = std::make_unique<hmi::sys::ManualClock>(kClockStartMs);
    scoped_ = std::make_unique<hmi::sys::ScopedClock>(*clock_);
    g_stKernelServices.pfnTimerStartMs = [](INT owner, INT index, INT mode, INT period, LPARAM data) {
      s_conn->msTimers.push_back({owner, mode, period});
      TimerStartMs(owner, index, mode, period, data);
      s_record->Add('M');
    };
    g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) {
      s_conn->raised.push_back({code, param});
      s_record->Add('!');
    };
    KernelThreadSteps steps = CountingSteps();
    steps.pfnTick1ms = [] {
      Tick1ms();
      s_record->Add('t');
    };
    steps.pfnTick100ms = [] {
      PlcReplyTimeoutTick();
      s_record->Add('T');
    };
    steps.pfnKernelScan = []() -> BOOL {
      AttachFollowUp();
      while (GetPriorityQueueCount() > 0) {
        const ObjectMessage m = PopObjectMessage();
        if (m.nWindow >= kCommCodeFirst) DriverNotify(m.nWindow, m.nEvent, m.lData);
      }
      if (GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending) PlcRequestScheduler(1);
      s_conn->idle = GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending && PlcCommandQueueCount() == 0;
      s_record->Add('S');
      return TRUE;
    };
    TestPanelLink& p = OpenPort(steps);
    EXPECT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') == 1; }));
    // Sleeping on the manual clock moves it: the reader's first sleep, taken
    // late on a busy machine, would put its milliseconds on the test's first
    // move of the clock. The test begins once every thread has taken its
    // first sleep and the kernel thread has run their ticks.
    EXPECT_TRUE(AwaitLocked([this] {
      DWORD ms = 0, hundreds = 0;
      port->OwedTicks(&ms, &hundreds);
      return clock_->NowMs() >= kClockStartMs + kPortStartSleepsMs && ms == 0 && hundreds == 0;
    })) << "the clock stands at " << clock_->NowMs();
    hmi::sys::AwaitWaiters(p.GetExitEvent(), kParkedThreads);
    return p;
  }

  // The kernel, writer and refresh threads park on the port's exit event.
  static constexpr size_t kParkedThreads = 3;
  // The manual clock's start, and the sleeps the port's threads take when
  // they start: the kernel thread's 100 and 150 ms, the reader's 5 ms.
  static constexpr std::uint64_t kClockStartMs = 1000;
  static constexpr std::uint64_t kPortStartSleepsMs = 255;

  // Moves the manual clock on by ms and waits until the kernel thread has
  // run every millisecond of it. The clock moves only while the kernel thread
  // waits, so it sees every move.
  void Advance(DWORD ms) {
    while (ms > 0) {
      const DWORD step = std::min<DWORD>(ms, 500);
      size_t ticks = 0;
      {
        std::lock_guard lock(record.mutex);
        ticks = 0;
        for (char c : record.steps) ticks += c == 't';
      }
      hmi::sys::AwaitWaiters(port->GetExitEvent(), kParkedThreads);
      clock_->Advance(step);
      const size_t want = ticks + step;
      ASSERT_TRUE(record.WaitUntil([want](PortRecord& r) { return r.Count('t') >= want; }));
      ms -= step;
    }
  }

  // Moves the clock on one millisecond at a time until `pred` holds under the
  // kernel lock (at most `maxMs`). For what the clock brings (a pause, a
  // time-out, a quiet line) while no answer of the peer is on its way: the
  // peer answers in real time, and a clock stepped meanwhile would run the
  // reply time-out out before its bytes arrive on a busy machine. Stop it at
  // the event that sends the peer something, and wait for the answer with
  // AwaitLocked.
  bool AdvanceUntil(const std::function<bool()>& pred, DWORD maxMs) {
    for (DWORD ms = 0; ms <= maxMs; ++ms) {
      {
        std::lock_guard lock(port->KernelLock());
        if (pred()) return true;
      }
      Advance(1);
    }
    return false;
  }

  // Waits (real time, bounded) until `pred` holds under the kernel lock: for
  // what the peer's bytes bring. The clock stands, so no time-out runs out
  // while the peer answers.
  bool AwaitLocked(const std::function<bool()>& pred) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      {
        std::lock_guard lock(port->KernelLock());
        if (pred()) return true;
      }
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Waits (real time, bounded) until `step` has been recorded `count` times.
  bool AwaitSteps(char step, size_t count) {
    return record.WaitUntil([=](PortRecord& r) { return r.Count(step) >= count; });
  }

  // Runs `f` under the kernel lock.
  void Locked(const std::function<void()>& f) {
    std::lock_guard lock(port->KernelLock());
    f();
  }

  // Under the kernel lock: the link of PLC type `plcType` set up, a one-word
  // read of device type 11 at `address` into `out` queued and the scheduler
  // run, which sends the connection's first telegram ahead of it.
  void StartWithRead(BYTE plcType, INT address, WORD* out) {
    Locked([&] {
      Start(plcType);
      PlcRequest r = Read(11, address, 1);
      r.pData = reinterpret_cast<BYTE*>(out);
      PlcCommandQueuePut(r, 0, 0);
      PlcRequestScheduler(1);
      EXPECT_EQ(g_stLinkState.stCurrent.bDeviceType, 201);
    });
  }

  // Waits (real time, bounded) until the peer has answered every step.
  static bool Done(hmi::test::ScriptedPeer& peer) { return peer.AwaitDone(10000); }

  std::unique_ptr<hmi::sys::ManualClock> clock_;
  std::unique_ptr<hmi::sys::ScopedClock> scoped_;

 private:
  static inline ConnTest* s_conn = nullptr;
};
