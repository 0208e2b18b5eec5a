// Runs each kernel test in a fresh working directory with the recording shell
// and link installed and every module entry of the spine empty.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "platform/base/types.h"
#include "platform/test/test_env.h"

class KernelFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the project file "flash.rom": an image without windows whose system
  // parameters hold the given bytes.
  static void WriteImageWith(const std::map<DWORD, BYTE>& parameters, bool compressed = false);
  // Writes such an image, runs KernelInit and KernelStart.
  void StartWith(const std::map<DWORD, BYTE>& parameters = {});

  // System messages raised, in order: {code, param}.
  static std::vector<std::pair<INT, INT>> raised;
  // Local words written: word -> last value.
  static std::map<INT, INT> localWords;

  FakeKernelHost host;
  FakeKernelLink link;

 private:
  hmi::test::ScopedWorkDir m_workDir;
};
