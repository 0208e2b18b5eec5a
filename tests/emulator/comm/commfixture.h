// Link-core tests run against a panel image with chosen system parameters,
// empty queues, every station enabled and recording kernel services.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"

// Routes the link core's calls into the kernel to containers held by the running test. A test
// steers the answers through openWindows and localWords, and reads the effects from raised,
// requestsUp and localWords. The hooks and the link are global, so a derived fixture that
// overrides SetUp or TearDown must call this one's as well.
class CommFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    // The lambdas below capture nothing and find the running test through this pointer.
    s_pSelf = this;
    SetKernelLink(&link);
    g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { s_pSelf->raised.push_back({code, param}); };
    g_stKernelServices.pfnIsWindowOpen = [](INT window) -> BOOL { return s_pSelf->openWindows.count(window) != 0; };
    // A word no test has set reads as 0, because the map's operator[] inserts it.
    g_stKernelServices.pfnLocalReadWord = [](INT word) { return s_pSelf->localWords[word]; };
    g_stKernelServices.pfnLocalWriteWord = [](INT word, INT value) { s_pSelf->localWords[word] = value; };
    g_stKernelServices.pfnWindowRequestUp = [](INT window) { s_pSelf->requestsUp.push_back(window); };
  }
  void TearDown() override {
    // s_pSelf keeps its value after the test, so the hooks must go before the fixture is
    // destroyed.
    g_stKernelServices = KernelServices{};
    SetKernelLink(nullptr);
    KernelImageClear();
    Reset();
  }

  // Leaves raised and the other recordings alone; a test clears those itself.
  static void Reset() {
    PlcRequestQueueReset();
    PlcCommandQueueReset();
    g_stPlcQueues.writeData.Reset();
    StationTableReset();
  }

  void Parameters(const std::map<DWORD, BYTE>& bytes) {
    // Each call starts from a cleared image, so parameters from an earlier call do not carry over.
    KernelImageClear();
    for (const auto& [offset, value] : bytes) SetSystemParameterByte(offset, value);
  }

  // Leaves pData unset; the default window 0 counts as open in openWindows.
  static PlcRequest Write(BYTE deviceType, INT address, INT count, INT window = 0) {
    PlcRequest request;
    request.nWindow = window;
    request.bKind = 1;
    request.bAccess = 1;
    request.bDeviceType = deviceType;
    request.nAddress = address;
    request.nCount = count;
    return request;
  }

  FakeKernelLink link;
  using Raised = std::vector<std::pair<INT, INT>>;
  Raised raised;
  std::set<INT> openWindows{0, 1};
  std::map<INT, INT> localWords;
  std::vector<INT> requestsUp;

 private:
  static inline CommFixture* s_pSelf = nullptr;
};
