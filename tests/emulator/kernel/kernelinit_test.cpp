#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelinittable.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "platform/test/test_env.h"
#include "tests/emulator/kernel/kernelfixture.h"

namespace {

// Every module init of a kernel start, in its fixed order.
const std::vector<std::string> kFullOrder = {
    "KernelHaltReset", "RecipeMemoryLoad", "LoadProjectFile", "NetworkStateReset",
    "NetworkRoleInit", "LinkReceiveInit", "NetReceiveRingInit", "TimerSecondTableReset",
    "TouchStateReset", "LinkStateReset", "CommPauseStart", "PoolInit", "ScreenInit",
    "AlarmHistoryInit", "AuxReceiveInit", "AuxReceiveCountInit", "TaskBarInit",
    "TouchCaptureReset", "InputFocusInit", "ObjectMessageInit", "PlcRequestQueueReset",
    "PlcCommandQueueReset", "PollListInit", "ResourceTablesReset", "ClearModuleRequests",
    "ResetClipRect", "ResetDrawState", "ScreenManagerInit", "LinkTimingInit",
    "SetShowWindowMode", "PrinterStateReset", "CpuMonitorReset", "LocalMemoryReset",
    "ResetPreviousWindow", "InitObjectInitTable", "InitDataArrivalTable",
    "InitObjectHandlerTable", "InitObjectDescribeTable", "InitEventNameTable",
    "ReceiveHookReset", "MsCounterReset", "TimerMsTableReset", "MarkKernelReady"};

// Notes, at each init the link sees, which of the kernel's own inits have run.
class TracingLink : public FakeKernelLink {
 public:
  struct Step {
    std::string name;
    bool halted;
    bool poolsRemade;  // pool 8 emptied by the image's popup-slot count of 2
    INT queued;
    bool ready;
  };
  std::vector<Step> steps;

  void Note(const char* name) {
    steps.push_back({name, KernelHalted != 0, PoolSize(8) == 0, GetPendingMessageCount(),
                     KernelReady != 0});
  }
  void LinkReceiveInit() override { Note("LinkReceiveInit"); FakeKernelLink::LinkReceiveInit(); }
  void AuxReceiveInit() override { Note("AuxReceiveInit"); FakeKernelLink::AuxReceiveInit(); }
  void PlcRequestQueueReset() override { Note("PlcRequestQueueReset"); FakeKernelLink::PlcRequestQueueReset(); }
  void ReceiveHookReset() override { Note("ReceiveHookReset"); FakeKernelLink::ReceiveHookReset(); }
};

class KernelInitTest : public KernelFixture {};

TEST_F(KernelInitTest, TableKeepsTheFixedOrder) {
  std::vector<std::string> names;
  INT lastSlot = 0;
  for (const KernelModuleInit& module : KernelInitTable()) {
    names.push_back(module.pszName);
    EXPECT_GE(module.nSlot, lastSlot) << module.pszName;
    lastSlot = module.nSlot;
  }
  std::vector<std::string> expected;
  std::copy_if(kFullOrder.begin(), kFullOrder.end(), std::back_inserter(expected), [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  });
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.front(), "KernelHaltReset");
  EXPECT_EQ(names.back(), "MarkKernelReady");
}

TEST_F(KernelInitTest, InitTraceFollowsTheTable) {
  TracingLink tracing;
  SetKernelLink(&tracing);
  WriteImageWith({{51, 2}, {18, 1}});
  KernelHalted = 1;
  PoolInit(6, 1);
  ObjectMessageInit();
  PostObjectEvent(0, 0, OE_REDRAW, 0);

  KernelInit();

  const std::vector<std::string> linkInits = {
      "LinkReceiveInit", "NetReceiveRingInit", "LinkStateReset", "CommPauseStart",
      "AuxReceiveInit", "AuxReceiveCountInit", "PlcRequestQueueReset", "PlcCommandQueueReset",
      "PollListInit", "ClearModuleRequests", "LinkTimingInit", "InitDataArrivalTable",
      "ReceiveHookReset"};
  EXPECT_EQ(tracing.calls, linkInits);

  ASSERT_EQ(tracing.steps.size(), 4u);
  // Slot 1 clears the halt before the link's first init; the pools (slot 9)
  // come after the receive inits and before the auxiliary ones; the rings
  // (slot 16) are emptied after those and before the request queues.
  EXPECT_FALSE(tracing.steps[0].halted);
  EXPECT_FALSE(tracing.steps[0].poolsRemade);
  EXPECT_TRUE(tracing.steps[1].poolsRemade);
  EXPECT_EQ(tracing.steps[1].queued, 1);
  EXPECT_EQ(tracing.steps[2].queued, 0);
  EXPECT_EQ(PoolSize(7), 350000u);
  // Ready is the very last step.
  EXPECT_FALSE(tracing.steps[3].ready);
  EXPECT_EQ(KernelReady, 1);
  EXPECT_EQ(KernelRunning, 0);

  EXPECT_EQ(host.statusPaneInits, 1);
  EXPECT_EQ(host.infoPaneInits, 1);
  ASSERT_EQ(host.infoTexts.size(), 1u);
  EXPECT_EQ(host.infoTexts[0].first, 0);
  EXPECT_EQ(host.infoTexts[0].second, "BootRom B1.5 Or Later Required");
  SetKernelLink(&link);
}

TEST_F(KernelInitTest, WithoutAnImageNothingPastTheLoadRuns) {
  KernelHalted = 1;
  ReceivedByteCount = 77;
  KernelInit();
  EXPECT_EQ(KernelHalted, 0);
  EXPECT_EQ(ReceivedByteCount, 0u);
  EXPECT_TRUE(link.calls.empty());
  EXPECT_EQ(KernelReady, 0);

  // Start and scan must not reach modules that were never initialised.
  EXPECT_TRUE(KernelStart());
  EXPECT_TRUE(KernelScan());
  EXPECT_TRUE(link.calls.empty());
  EXPECT_EQ(KernelRunning, 0);
  EXPECT_EQ(host.clock.SleptMilliseconds(), 0u);
}

TEST_F(KernelInitTest, CompressedImageKeepsTheLoadersPools) {
  // The loader makes the pools from the compressed file's head and expands
  // the image into pool 1; the pool slot must not make them again.
  WriteImageWith({{51, 2}, {18, 0}}, true);
  KernelInit();
  ASSERT_TRUE(g_stKernelImage.bLoaded);
  EXPECT_EQ(PoolSize(7), 350000u);
  EXPECT_EQ(PoolSize(8), 0u);
  EXPECT_EQ(PoolSize(13), 0u);
  const MemoryPool& general = GetMemoryPool(POOL_GENERAL);
  EXPECT_EQ(g_stKernelImage.pbPanelImage, general.pbBase);
  EXPECT_EQ(g_stKernelImage.abSystemParameters[51], 2);
}

TEST_F(KernelInitTest, OpensTheMemoryFilesAndReadsBatteryMemory) {
  std::FILE* f = std::fopen(kBatteryFileName, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("\x01\x02\x03", f);
  std::fclose(f);
  BatteryMemory[100] = 0x55;

  KernelInit();

  EXPECT_EQ(BatteryMemory[0], 1);
  EXPECT_EQ(BatteryMemory[2], 3);
  EXPECT_EQ(BatteryMemory[3], 0);
  EXPECT_EQ(BatteryMemory[100], 0);  // a short file leaves the rest zero
  EXPECT_NE(GetRecipeFile(), nullptr);
  EXPECT_NE(GetBatteryFile(), nullptr);
  // The missing recipe file was created.
  std::FILE* recipe = std::fopen(kRecipeFileName, "rb");
  EXPECT_NE(recipe, nullptr);
  if (recipe) std::fclose(recipe);
}

}  // namespace
