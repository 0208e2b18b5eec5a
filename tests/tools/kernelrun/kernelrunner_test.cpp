#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "emulator/kernel/kernelhost.h"
#include "platform/test/test_env.h"
#include "tests/support/objectfilebuilder.h"
#include "tools/kernelrun/kernelrunner.h"

namespace {

class KernelRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(hmi::test::MakeTempDir("kernelrun").c_str()), 0);
  }
};

TEST_F(KernelRunnerTest, RunsTheGivenNumberOfScans) {
  ObjectFileBuilder builder;
  builder.SetParam8(179, 1);  // external PLC driver
  ASSERT_TRUE(builder.Write("project.qob", false));
  const KernelRunReport report = RunKernelHeadless("project.qob", 25, kRunModeOffline);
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

TEST_F(KernelRunnerTest, ReportsABadFileWithoutRunning) {
  ASSERT_TRUE(WriteBytes("bad.qob", {1, 2, 3}));
  const KernelRunReport report = RunKernelHeadless("bad.qob", 3, 20);
  EXPECT_EQ(report.bRunning, 0);
  EXPECT_EQ(report.nHalted, 1);
  EXPECT_EQ(report.systemMessages, (std::vector<std::pair<INT, INT>>{{10007, 1}}));
}

TEST_F(KernelRunnerTest, ReportsAMissingFile) {
  const KernelRunReport report = RunKernelHeadless("missing.qob", 3, 20);
  EXPECT_EQ(report.bRunning, 0);
  EXPECT_EQ(report.messageBoxes, std::vector<std::string>{"Openmissing.qob Error"});
}

}  // namespace
