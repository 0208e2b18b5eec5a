// The main of every test program: a private environment per process, so tests
// run in parallel without sharing settings files or serial devices.
#include <gtest/gtest.h>

#include "platform/test/test_env.h"

// Libraries that need start-up (the Qt application, class registration) hook in here.
namespace hmi::test {
void (*g_extraSetUp)() = nullptr;
}

namespace {
// Each case starts from the state the process started its tests with.
class FreshStart : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { hmi::test::RestoreStartState(); }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  hmi::test::SetUpTestEnvironment();
  if (hmi::test::g_extraSetUp) hmi::test::g_extraSetUp();
  hmi::test::RecordStartState();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
  int rc = RUN_ALL_TESTS();
  // Every case that ran was skipped (a suite that needs a display, say): exit
  // with 77, which CTest reports as skipped rather than passed.
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (rc == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count()) rc = 77;
  hmi::test::TearDownTestEnvironment();
  return rc;
}
