/*
 * Checks what KernelStart does once KernelInit has loaded an image: which drivers it binds, how it
 * sets the PLC port and that it releases the popup slots. Each test writes its own system
 * parameters into the image, and most compare the calls the fake link recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "tests/emulator/kernel/kernelfixture.h"

namespace {

class KernelStartTest : public KernelFixture {
 protected:
  // The link calls KernelStart made, after those of KernelInit.
  std::vector<std::string> StartCalls(const std::map<DWORD, BYTE>& parameters) {
    WriteImageWith(parameters);
    KernelInit();
    // KernelInit makes link calls of its own, so the count taken here is where those of
    // KernelStart begin.
    const size_t initCalls = link.calls.size();
    KernelStart();
    return {link.calls.begin() + std::ptrdiff_t(initCalls), link.calls.end()};
  }
};

TEST_F(KernelStartTest, BindsTheLinkThenRuns) {
  host.runMode = kRunModeOffline;
  link.bitWriteModeAnswer = 1;
  const std::vector<std::string> expected = {
      "BindPlcDriver", "BindAuxDriver", "CommInit", "QueryBitWriteMode", "SetBitWriteMode(1)",
      "CommPauseReset", "PlcRequestScheduler"};
  EXPECT_EQ(StartCalls({{179, 1}}), expected);
  EXPECT_EQ(KernelRunning, 1);
  // The time slept is read from the fake host's clock.
  EXPECT_EQ(host.clock.SleptMilliseconds(), 370u);
}

TEST_F(KernelStartTest, ExternalDriverOnlyWhenTheProjectAsks) {
  const std::vector<std::string> calls = StartCalls({});
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "BindPlcDriver"), 0);
  EXPECT_EQ(calls.front(), "BindAuxDriver");
}

struct PortCase {
  BYTE runMode;
  BYTE role;
  BYTE panelNetwork;
  std::vector<std::string> portCalls;
};

TEST_F(KernelStartTest, SetsThePlcPortByNetworkRole) {
  // Bytes 11 to 15 hold 2 to 6. In run mode 20 byte 11 gives the port mode and the parameters come
  // from bytes 12, 14, 13 and 15, hence (3,5,4,6). Role 2 in run mode 0 takes its first parameter,
  // 9, from byte 78, and makes no port call when byte 232 is 1.
  const std::vector<PortCase> cases = {
      {kRunModeOffline, 0, 0, {}},
      {20, 0, 0, {"SetPlcPortMode(2)", "SetPlcPortParams(3,5,4,6)"}},
      {20, 1, 1, {"SetPlcPortMode(2)", "SetPlcPortParams(3,5,4,6)"}},
      {0, 2, 0, {"SetPlcPortMode(0)", "SetPlcPortParams(9,1,1,0)"}},
      {0, 2, 1, {}},
  };
  for (const PortCase& c : cases) {
    link.calls.clear();
    host.runMode = c.runMode;
    const std::vector<std::string> calls = StartCalls(
        {{11, 2}, {12, 3}, {13, 4}, {14, 5}, {15, 6}, {77, c.role}, {78, 9}, {232, c.panelNetwork}});
    std::vector<std::string> port;
    // rfind with position 0 matches only at the start of the string, so it works as a prefix test.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(port),
                 [](const std::string& call) { return call.rfind("SetPlcPort", 0) == 0; });
    EXPECT_EQ(port, c.portCalls) << "run mode " << int(c.runMode) << " role " << int(c.role);
  }
}

TEST_F(KernelStartTest, FreesEveryPopupSlotBeforeOpeningWindows) {
  WriteImageWith({{51, 2}});
  KernelInit();
  // The image asks for two popup slots, and these two calls take both. Getting 6 again after the
  // start shows that the slot was released.
  EXPECT_EQ(AllocWindowPoolSlot(), 6);
  EXPECT_EQ(AllocWindowPoolSlot(), 7);
  KernelStart();
  EXPECT_EQ(AllocWindowPoolSlot(), 6);
}

}  // namespace
