// Tests of the ESC-X block, chunked binary, EOT-addressed and colon-framed hex
// modules: a module fixture that switches the project's PLC type, sends the
// current request and hands replies over as the port does, and a port on a
// pseudo-terminal whose kernel thread runs the kernel's real timers, reply
// time-outs and comm messages on a replaceable clock.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "platform/sys/manualclock.h"
#include "platform/sys/wait.h"
#include "tests/emulator/comm/modulefixture.h"
#include "tests/support/scriptedpeer.h"

class FramedModuleTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    s_framed = this;
    LocalMemoryReset();
    TimerSecondTableReset();
    TimerMsTableReset();
    MsCounterReset();
    g_stKernelServices.pfnTimerStartSecond = [](INT owner, INT, INT mode, INT period, ObjectRecord*) {
      s_framed->secondTimers.push_back({owner, mode, period});
    };
  }
  void TearDown() override {
    // The kernel thread runs the timers, and the port's threads wait on the clock.
    StopPort();
    TimerSecondTableReset();
    TimerMsTableReset();
    ModuleTest::TearDown();
  }

  // The project's PLC type, its queues emptied and its module's init run.
  void Use(INT plcType, std::map<DWORD, BYTE> more = {}) {
    std::map<DWORD, BYTE> p = {{hmi::sysparam::kPlcType, BYTE(plcType)},
                               {hmi::sysparam::kReplyTimeout, 10},
                               {hmi::sysparam::kRetryCount, 3},
                               {hmi::sysparam::kPlcStation, 1}};
    for (auto& [k, v] : more) p[k] = v;
    Parameters(p);
    NetworkRoleInit();
    Reset();
    ObjectMessageInit();
    LinkStateReset();
    InstallDriverDispatch();
    DriverCommInit();
  }

  // Comm messages waiting in the priority ring, taken out.
  static std::vector<INT> TakeCommCodes() {
    std::vector<INT> codes;
    while (GetPriorityQueueCount() > 0) codes.push_back(PopObjectMessage().nWindow);
    return codes;
  }

  // ---- A port on a pseudo-terminal, on the test's clock ----

  // The kernel thread's steps: the real 1 ms and 100 ms ticks with their
  // timers, the reply time-out, and a scan that hands comm messages to the
  // driver dispatch and notes when the link has gone idle.
  static KernelThreadSteps RealTimerSteps() {
    KernelThreadSteps steps = CountingSteps();
    steps.pfnTick1ms = [] {
      Tick1ms();
      s_record->Add('t');
    };
    steps.pfnTick100ms = [] {
      Tick100ms();
      PlcReplyTimeoutTick();
      s_record->Add('T');
    };
    steps.pfnKernelScan = []() -> BOOL {
      while (GetPriorityQueueCount() > 0) {
        const ObjectMessage m = PopObjectMessage();
        if (m.nWindow < kCommCodeFirst || m.nWindow >= kSystemCommandFirst) continue;
        s_framed->notified.push_back({m.nWindow, INT(GetMsCounter())});
        DriverNotify(m.nWindow, m.nEvent, m.lData);
      }
      s_framed->idle = GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending;
      s_record->Add('S');
      return TRUE;
    };
    return steps;
  }
  // The port on the manual clock (clock_, from 1000 ms), which the fixture
  // keeps until the port has stopped.
  TestPanelLink& OpenTimedPort() {
    clock_ = std::make_unique<hmi::sys::ManualClock>(1000);
    scoped_ = std::make_unique<hmi::sys::ScopedClock>(*clock_);
    InstallKernelTimers();
    pty_.AttachAsCom(3);
    TestPanelLink& p = MakePort(kLinkModeDirect, RealTimerSteps());
    p.SetPortNumber(3);
    EXPECT_EQ(p.OpenComPort(TRUE), 1);
    SetPanelLink(&p);
    EXPECT_TRUE(record.WaitUntil([](PortRecord& r) { return r.Count('K') == 1; }));
    return p;
  }
  // What tells the link's progress: its state, the frames sent and received.
  static std::array<INT, 9> Progress() {
    const LinkState& s = g_stLinkState;
    return {s.bState, s.nReceivedLength, s.nTransmitLength, s.stCurrent.bDeviceType, s.stCurrent.nAddress,
            INT(s.dwReadSuccess + s.dwWriteSuccess), s.nProtocolStep, s.bRetryPending, INT(s.abTransmitFrame[3])};
  }
  // Moves the clock on 10 ms at a time, each step taken by the kernel thread,
  // until `done` holds under the kernel lock (at most `ms` of the clock).
  // While the link waits for the PLC with no timer running, the PLC gets up
  // to 200 ms of real time to answer before the clock moves on, so a slow
  // machine does not turn an answer into a time-out; not while `silent` holds
  // (the PLC is known to keep quiet: the clock runs on to the reply time-out).
  template <class Done, class Silent = bool (*)()>
  bool RunClockUntil(hmi::sys::ManualClock& clock, int ms, Done done, Silent silent = [] { return false; }) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int elapsed = 0; elapsed < ms && std::chrono::steady_clock::now() < deadline; elapsed += 10) {
      std::array<INT, 9> before;
      bool waiting = false;
      {
        std::lock_guard lock(port->KernelLock());
        if (done()) return true;
        before = Progress();
        waiting = GetLinkState() != LINK_IDLE && !g_stLinkState.bRetryPending && MsTimersInUse() == 0 &&
                  SecondTimersInUse() == 0 && !silent();
      }
      if (waiting) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        bool moved = false;
        while (!moved && std::chrono::steady_clock::now() < until) {
          std::this_thread::yield();
          std::lock_guard lock(port->KernelLock());
          moved = Progress() != before || done();
        }
        if (moved) {
          elapsed -= 10;
          continue;
        }
      }
      // The writer, the kernel thread and the refresh thread parked first, so
      // the kernel thread sees the whole move.
      hmi::sys::AwaitWaiters(port->GetExitEvent(), 3);
      const size_t ticks = record.CountNow('t');
      clock.Advance(10);
      if (!record.WaitUntil([&](PortRecord& r) { return r.Count('t') >= ticks + 10; })) {
        ADD_FAILURE() << "the kernel thread did not take 10 ms: " << ticks << " -> " << record.CountNow('t');
        return false;
      }
    }
    std::lock_guard lock(port->KernelLock());
    if (done()) return true;
    const LinkState& s = g_stLinkState;
    ADD_FAILURE() << "link state " << int(s.bState) << ", device type " << int(s.stCurrent.bDeviceType) << " at "
                  << s.stCurrent.nAddress << ", step " << s.nProtocolStep << ", retry " << int(s.bRetryPending) << ", quiet wait " << int(s.bQuietWait)
                  << ", ms timers " << MsTimersInUse() << ", second timers " << SecondTimersInUse();
    return false;
  }

  // Runs the clock (at most `ms` of it) until the scripted PLC has answered
  // `steps` steps and the link has gone idle again.
  bool RunUntilAnswered(hmi::sys::ManualClock& clock, hmi::test::ScriptedPeer& peer, size_t steps, int ms = 5000) {
    if (RunClockUntil(clock, ms, [&] { return peer.StepsDone() == steps && idle && GetLinkState() == LINK_IDLE; }))
      return true;
    ADD_FAILURE() << "steps answered " << peer.StepsDone() << " of " << steps << ", left over "
                  << Hex(peer.Unmatched()) << ", raised " << ::testing::PrintToString(raised);
    return false;
  }

  std::vector<std::array<INT, 3>> secondTimers;   // owner, mode, period
  std::vector<std::pair<INT, INT>> notified;      // comm code, ms counter when it was handled
  std::unique_ptr<hmi::sys::ManualClock> clock_;
  std::unique_ptr<hmi::sys::ScopedClock> scoped_;

 private:
  static inline FramedModuleTest* s_framed = nullptr;
};
