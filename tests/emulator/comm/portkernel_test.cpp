// The port's kernel thread running the real kernel over the real link: a
// compiled-form project image, the shipped PLC type file, off-line simulation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <mutex>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/systemmessages.h"
#include "formats/systemparameters.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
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
  hmi::test::ScopedWorkDir workDir_{"PortKernel"};
  FakeKernelHost host_;
};

}  // namespace

TEST_F(PortKernelTest, OfflinePortLoadsTypesStartsTheKernelAndDrivesItsTicks) {
  ObjectFileBuilder b;
  b.SetParam16(sp::kPlcType, 4);
  b.SetParam16(sp::kPanelModel, 3);
  b.SetParam16(sp::kStartWindow, 10);
  b.SetParam8(sp::kPopupSlots, 6);
  b.SetParam8(sp::kBaud, 2);
  b.AddWindow(10, 320, 240);
  ASSERT_TRUE(b.Write("flash.rom", false));
  KernelInit();

  std::mutex m;
  std::condition_variable refreshed;
  CPanelLink port(nullptr, 1025);
  port.SetLinkMode(kLinkModeOffline);
  port.SetRefreshRoutine([&] { refreshed.notify_all(); });
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  {
    std::unique_lock lock(m);
    const bool ticking = refreshed.wait_for(lock, std::chrono::seconds(20), [&] {
      std::lock_guard kernel(port.KernelLock());
      return KernelRunning == 1 && LocalReadDword(9030) >= 250;
    });
    EXPECT_TRUE(ticking);
  }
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
