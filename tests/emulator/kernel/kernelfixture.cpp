/*
 * Puts the kernel's global state into a known condition before a test and takes it down again
 * after. The service table starts empty apart from two hooks that record what the kernel raises
 * and writes, and AttachKernel then installs the fake host and link.
 */
#include "tests/emulator/kernel/kernelfixture.h"

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "tests/emulator/kernel/kernelsession.h"
#include "tests/support/objectfilebuilder.h"

std::vector<std::pair<INT, INT>> KernelFixture::raised;
std::map<INT, INT> KernelFixture::localWords;

void KernelFixture::SetUp() {
  // These two are static, so they outlive a fixture object and would carry one test's records into
  // the next.
  raised.clear();
  localWords.clear();
  g_stKernelServices = KernelServices{};
  g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { raised.emplace_back(code, param); };
  g_stKernelServices.pfnLocalWriteWord = [](INT word, INT value) { localWords[word] = value; };
  for (ObjectHandler& handler : ObjectHandlerTable) handler = nullptr;
  AttachKernel(host, link);
}

void KernelFixture::TearDown() {
  KernelRunning = 0;
  KernelFilesClose();
  PoolFreeAll();
  // The host and link are members of the fixture and die with it, so the kernel's pointers to them
  // are dropped here.
  SetKernelHost(nullptr);
  SetKernelLink(nullptr);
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
