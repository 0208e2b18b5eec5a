#include <gtest/gtest.h>

#include "emulator/comm/byteorder.h"
#include "emulator/comm/commkernellink.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/panelmemory.h"
#include "formats/systemparameters.h"
#include "tests/emulator/comm/linkfixture.h"

namespace sp = hmi::sysparam;

namespace {

class CommKernelLinkTest : public LinkFixture {
 protected:
  void TearDown() override {
    g_dwPlcByteOrder = 0;
    SetMemoryByteOrderFlag(nullptr);
    LinkFixture::TearDown();
  }
};

}  // namespace

TEST_F(CommKernelLinkTest, CommInitTakesTheLinkByteOrderAndAsksThePanelFirst) {
  InstallCommKernelLink();
  EXPECT_EQ(&Link(), &CommKernelLink());
  ASSERT_NE(g_stLinkHooks.pfnTakeNetworkRequest, nullptr);
  ASSERT_NE(g_stLinkHooks.pfnAnswerPeer, nullptr);
  Parameters({{sp::kPlcType, 4}});
  LocalMemoryReset();
  g_dwPlcByteOrder = 1;
  host.runMode = 0;
  Link().CommInit();
  LocalWriteWord(5, 0x1234);
  EXPECT_EQ(*LocalWordAddress(5), 0x3412);
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  const PlcRequest first = TakeNextRequest();
  EXPECT_EQ(first.bDeviceType, 210);
  EXPECT_EQ(first.nWindow, -1);
  // Off-line, or over the panel network, nothing is asked of a panel.
  host.runMode = 10;
  Link().CommInit();
  host.runMode = 0;
  SetSystemParameterByte(sp::kPanelNetwork, 1);
  Link().CommInit();
  EXPECT_EQ(PlcCommandQueueCount(), 0);
}

TEST_F(CommKernelLinkTest, AnswersFromTheLinkCore) {
  InstallCommKernelLink();
  KernelLink& link = Link();
  Parameters({{sp::kPlcType, 13}, {sp::kStationAddressing, 1}});
  EXPECT_EQ(link.QueryBitWriteMode(), 1);
  SetSystemParameterWord(sp::kPlcType, 4);
  EXPECT_EQ(link.QueryBitWriteMode(), 0);
  EXPECT_EQ(link.EncodeStationAddress(0x123, 5), 0x05000123);
  g_abStationEnabled[7] = 0;
  link.EnableStation(7);
  link.EnableStation(4000);
  EXPECT_EQ(g_abStationEnabled[7], 1);
  link.SetLinkState(2);
  EXPECT_EQ(link.GetLinkState(), 2);
  link.ResponseErrorCountInc();
  EXPECT_EQ(link.ResponseErrorCount(), 1u);
  link.ResponseErrorCountReset();
  EXPECT_EQ(link.ResponseErrorCount(), 0u);
}

// The link lets the kernel thread sleep until its next step is due: at
// once for a queued request or internal readers to refresh; until the end of
// a pause, or the gap of parameter 214 before a queued request; without a
// bound of its own while a request is in flight or waits for its retry (its
// reply wakes the thread, its time-out and retry timer bound the sleep).
TEST_F(CommKernelLinkTest, QuietUntilTheLinksNextStepIsDue) {
  InstallCommKernelLink();
  KernelLink& link = Link();
  Parameters({{sp::kPlcType, 4}});
  EXPECT_EQ(link.LinkQuietMs(), kKernelQuietForever);
  host.runMode = 0;
  link.CommInit();   // the panel's information block is asked for first
  ASSERT_EQ(PlcCommandQueueCount(), 1);
  EXPECT_EQ(link.LinkQuietMs(), 1u);
  // With a gap of 30 ms between requests, 12 of them gone.
  SetSystemParameterWord(linkparam::kRequestGap, 3);
  for (int i = 0; i < 12; ++i) RequestGapTick();
  EXPECT_EQ(link.LinkQuietMs(), 18u);
  struct Case {
    BYTE LinkState::*flag;
    BYTE value;
    DWORD quiet;   // with the request still queued
  } cases[] = {{&LinkState::bState, 1, kKernelQuietForever}, {&LinkState::bState, 2, kKernelQuietForever},
               {&LinkState::bRetryPending, 1, kKernelQuietForever}, {&LinkState::bPause, 1, 1},
               {&LinkState::bRefreshDue, 1, 1}};
  for (const Case& c : cases) {
    g_stLinkState.*c.flag = c.value;
    EXPECT_EQ(link.LinkQuietMs(), c.quiet);
    g_stLinkState.*c.flag = 0;
  }
  g_stLinkState.bPause = 1;
  g_stLinkState.nPauseCountdown = 700;
  EXPECT_EQ(link.LinkQuietMs(), 700u);
  g_stLinkState.bPause = 0;
  PlcCommandQueueReset();
  EXPECT_EQ(link.LinkQuietMs(), kKernelQuietForever);
}
