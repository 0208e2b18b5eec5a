// A kernel with pools, message rings, the screen manager's record and the
// panel memories ready, but no project loaded: for the memory, timer, link
// state and touch tests. Messages posted to the rings can be drained in the
// order the scan would take them.
#pragma once

#include <vector>

#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "tests/emulator/kernel/kernelfixture.h"

struct RingMessage {
  bool bPriority;
  ObjectMessage stMessage;
  bool operator==(const RingMessage&) const = default;
};

class PanelFixture : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    PoolInit(6, 1);
    ObjectMessageInit();
    w_stScreenManager = ScreenManager{};
    InstallPanelMemory();
    SetMemoryByteOrderFlag(&byteOrder);
    LocalMemoryReset();
  }
  void TearDown() override {
    SetMemoryByteOrderFlag(nullptr);
    KernelFixture::TearDown();
  }

  // Every waiting message, priority ring first.
  static std::vector<RingMessage> Drain() {
    std::vector<RingMessage> out;
    while (GetPendingMessageCount() > 0) {
      const bool priority = GetPriorityQueueCount() > 0;
      out.push_back({priority, PopObjectMessage()});
    }
    return out;
  }

  DWORD byteOrder = 0;
};
