// Tests of the protocol modules through the real port: a port in direct
// on-line mode (no announcements) on a pseudo-terminal as COM3, whose kernel
// scan notes when the link has gone idle, and one exchange of a request.
#pragma once

#include <atomic>
#include <mutex>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "platform/test/ptypair.h"
#include "tests/emulator/comm/portfixture.h"

class ProtocolPortFixture : public PortFixture {
 protected:
  void SetUp() override {
    PortFixture::SetUp();
    s_protocol = this;
  }
  void TearDown() override {
    SetPanelLink(nullptr);
    PortFixture::TearDown();
  }

  // `scan` replaces the kernel scan that notes when the link has gone idle.
  TestPanelLink& OpenPort(BOOL (*scan)() = nullptr) {
    KernelThreadSteps steps = CountingSteps();
    steps.pfnKernelScan = scan ? scan : []() -> BOOL {
      s_protocol->idle = GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending;
      s_record->Add('S');
      return TRUE;
    };
    return OpenPort(steps);
  }
  // The same with every kernel thread step the test's own.
  TestPanelLink& OpenPort(const KernelThreadSteps& steps) {
    pty_.AttachAsCom(3);
    TestPanelLink& p = MakePort(kLinkModeDirect, steps);
    p.SetPortNumber(3);
    EXPECT_EQ(p.OpenComPort(TRUE), 1);
    SetPanelLink(&p);
    return p;
  }

  // Under the kernel lock: queue the request and run the scheduler; then wait
  // until a hand-over of the reader leaves the link idle.
  bool Exchange(const PlcRequest& r) {
    {
      std::lock_guard lock(port->KernelLock());
      idle = false;
      PlcCommandQueuePut(r, 0, 0);
      PlcRequestScheduler(1);
    }
    return record.WaitUntil([this](PortRecord&) { return idle.load(); });
  }

  hmi::test::PtyPair pty_;
  std::atomic<bool> idle{false};

 private:
  static inline ProtocolPortFixture* s_protocol = nullptr;
};
