// The main of every test program: a private environment per process, so tests
// run in parallel without sharing settings files or serial devices.
#include <gtest/gtest.h>

#include "platform/test/test_env.h"

// Libraries that need start-up (the Qt application, class registration) hook in here.
namespace hmi::test {
void (*g_extraSetUp)() = nullptr;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  hmi::test::SetUpTestEnvironment();
  if (hmi::test::g_extraSetUp) hmi::test::g_extraSetUp();
  int rc = RUN_ALL_TESTS();
  hmi::test::TearDownTestEnvironment();
  return rc;
}
