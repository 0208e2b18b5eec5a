#include "tests/emulator/kernel/kernelfixture.h"

#include <unistd.h>

#include <climits>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "platform/test/test_env.h"
#include "tests/support/objectfilebuilder.h"

std::vector<std::pair<INT, INT>> KernelFixture::raised;
std::map<INT, INT> KernelFixture::localWords;

void KernelFixture::SetUp() {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  m_strOldDir = cwd;
  const std::string dir = hmi::test::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  ASSERT_EQ(chdir(dir.c_str()), 0);

  raised.clear();
  localWords.clear();
  g_stKernelServices = KernelServices{};
  g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { raised.emplace_back(code, param); };
  g_stKernelServices.pfnLocalWriteWord = [](INT word, INT value) { localWords[word] = value; };
  for (ObjectHandler& handler : ObjectHandlerTable) handler = nullptr;
  KernelImageClear();
  KernelRunning = 0;
  KernelHalted = 0;
  SetKernelHost(&host);
  SetKernelLink(&link);
}

void KernelFixture::TearDown() {
  KernelRunning = 0;
  KernelFilesClose();
  PoolFreeAll();
  SetKernelHost(nullptr);
  SetKernelLink(nullptr);
  ASSERT_EQ(chdir(m_strOldDir.c_str()), 0);
}

void KernelFixture::WriteImageWith(const std::map<DWORD, BYTE>& parameters, bool compressed) {
  ObjectFileBuilder builder;
  for (const auto& [offset, value] : parameters) builder.SetParam8(offset, value);
  ASSERT_TRUE(builder.Write("flash.rom", compressed));
}

void KernelFixture::StartWith(const std::map<DWORD, BYTE>& parameters) {
  WriteImageWith(parameters);
  KernelInit();
  KernelStart();
}
