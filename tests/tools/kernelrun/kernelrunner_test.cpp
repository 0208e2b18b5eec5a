#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "platform/test/test_env.h"
#include "tools/kernelrun/kernelrunner.h"

namespace {

class KernelRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(hmi::test::MakeTempDir("kernelrun").c_str()), 0);
  }
};

TEST_F(KernelRunnerTest, RunsTheGivenNumberOfScans) {
  std::vector<BYTE> image(kSystemParameterSize, 0);
  image[179] = 1;  // external PLC driver
  const KernelRunReport report = RunKernelHeadless(image, 25, kRunModeOffline);
  EXPECT_EQ(report.bRunning, 1);
  EXPECT_EQ(report.nHalted, 0);
  EXPECT_EQ(report.linkCalls.at("BindPlcDriver"), 1);
  EXPECT_EQ(report.linkCalls.at("CommPauseUpdate"), 25);
  EXPECT_EQ(report.linkCalls.count("SetPlcPortMode"), 0u);
  EXPECT_EQ(report.infoTexts, std::vector<std::string>{"BootRom B1.5 Or Later Required"});
  // The normal ring is carved from the general pool.
  EXPECT_GT(report.adwPoolUsed[1], 0u);
  EXPECT_TRUE(report.systemMessages.empty());
}

TEST_F(KernelRunnerTest, TakesAnyBytes) {
  const KernelRunReport report = RunKernelHeadless({1, 2, 3}, 3, 20);
  EXPECT_EQ(report.nImageBytes, 3u);
  EXPECT_EQ(report.bRunning, 1);
  EXPECT_EQ(report.linkCalls.at("SetPlcPortParams(0,0,0,0)"), 1);
}

}  // namespace
