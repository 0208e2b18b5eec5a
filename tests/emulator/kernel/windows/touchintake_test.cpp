#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/touchintake.h"
#include "formats/systemparameters.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace sp = hmi::sysparam;

namespace {

class TouchTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    InstallTouchChain();
  }
  // Base window 10 with two overlapping stand-ins (index 1 on top).
  void StartLayout(BYTE clickTime = 0, BYTE clickDistance = 0) {
    ObjectFileBuilder b = Project();
    b.SetParam8(sp::kDoubleClickTime, clickTime);
    b.SetParam8(sp::kDoubleClickDistance, clickDistance);
    b.AddWindow(10, 100, 100)
        .Add("WA", Attributes(0, 0, 0, 0, 20))
        .Add("SB", StandIn(10, 10, 29, 29, 77))
        .Add("SB", StandIn(25, 25, 49, 49, 88));
    Start(b);
    calls.clear();
    while (GetPendingMessageCount() > 0) (void)PopObjectMessage();
  }
  // One touch as the view delivers it: intake, then one scan.
  void Touch(INT kind, INT x, INT y) {
    TouchIntake(kind, x, y);
    KernelScan();
  }
  static std::vector<ObjectCall> TouchCalls() {
    std::vector<ObjectCall> out;
    // Events not caused by the touch itself are left out, so whole lists can be compared in order.
    for (const ObjectCall& c : calls)
      if (c.nEvent != OE_REDRAW && c.nEvent != 'Z' && c.nEvent != 'P') out.push_back(c);
    return out;
  }
};

TEST_F(TouchTest, TopObjectGetsTheDownAndTheLowerOneTheNoBeepMessage) {
  StartLayout();
  TouchIntake(0, 27, 27);
  const TouchEvent down = PopTouchEvent();
  TouchDown(down.nX, down.nY);
  EXPECT_EQ(TouchCalls(), (std::vector<ObjectCall>{{10, 1, OE_TOUCH_DOWN}}));
  ASSERT_EQ(GetObjectQueueCount(), 1);
  const ObjectMessage queued = PopObjectMessage();
  EXPECT_EQ(queued.nWindow, 10);
  EXPECT_EQ(queued.nIndex, 0);
  EXPECT_EQ(queued.nEvent, OE_TOUCH_DOWN_NO_BEEP);
  const TouchPoint* point = reinterpret_cast<const TouchPoint*>(queued.lData);
  EXPECT_EQ(point->nX, 27);
  EXPECT_EQ(point->nY, 27);
  EXPECT_EQ(LocalReadWord(9052), 27);
  calls.clear();
  // The up: the top object at once, the lower one from the ring in the same scan.
  Touch(1, 27, 27);
  EXPECT_EQ(TouchCalls(), (std::vector<ObjectCall>{{10, 1, OE_TOUCH_UP}, {10, 0, OE_TOUCH_UP}}));
}

TEST_F(TouchTest, BacklightWakeSwallowsItsRelease) {
  StartLayout();
  BacklightOff();
  while (GetPendingMessageCount() > 0) (void)PopObjectMessage();
  calls.clear();
  // Neither this down nor its up may reach the object; only the next down, with the backlight on
  // again, does.
  Touch(0, 15, 15);
  Touch(1, 15, 15);
  EXPECT_FALSE(IsBacklightOff());
  EXPECT_TRUE(TouchCalls().empty());
  Touch(0, 15, 15);
  EXPECT_EQ(TouchCalls(), (std::vector<ObjectCall>{{10, 0, OE_TOUCH_DOWN}}));
}

TEST_F(TouchTest, DoubleClickDistanceAndTime) {
  struct Case {
    BYTE distance;
    DWORD gap;
    INT kind;
  };
  // The second touch lands 3 right and 2 down of the first. Distance 5 and 200 ms of the 300 give
  // kind 3; distance 3, or 400 ms, leaves a plain down.
  for (const Case& c : {Case{5, 200, 3}, Case{3, 200, 0}, Case{5, 400, 0}}) {
    StartLayout(44, c.distance);   // 300 ms: +28 holds 0x012C, byte 44 and +29 1
    SetSystemParameterDword(sp::kDoubleClickTime, 300);
    TouchIntake(0, 15, 15);
    for (DWORD i = 0; i < c.gap; ++i) Tick1ms();
    TouchIntake(0, 18, 17);
    EXPECT_EQ(GetLastTouchKind(), c.kind) << int(c.distance) << " " << c.gap;
    while (GetTouchQueueCount() > 0) (void)PopTouchEvent();
  }
}

TEST_F(TouchTest, QueueFullAndOffScreenRefusals) {
  StartLayout();
  Touch(0, 320, 0);   // the screen is 320 wide
  EXPECT_EQ(GetTouchQueueCount(), 0);
  for (INT i = 0; i < kTouchQueueSize; ++i) TouchIntake(2, 5, 5);
  EXPECT_EQ(GetTouchQueueCount(), kTouchQueueSize);
  SetSystemParameterByte(sp::kBuzzer, 1);
  TouchIntake(0, 5, 5);
  EXPECT_EQ(GetTouchQueueCount(), kTouchQueueSize);
  // The list runs from the start of the test, so a tone from an earlier step would be counted too.
  EXPECT_EQ(host.tones.size(), 2u);   // the reject tone
}

TEST_F(TouchTest, FullMessageRingRefusesADownAndSwallowsItsUp) {
  StartLayout();
  for (INT i = 0; i < 1000; ++i) PostObjectEvent(10, 0, 99, 0);
  // Refused because the ring is full. The ring is then emptied, yet the matching up is still
  // dropped, so no object gets an up without its down. The next down is queued normally.
  TouchIntake(0, 15, 15);
  while (GetPendingMessageCount() > 0) (void)PopObjectMessage();
  TouchIntake(1, 15, 15);
  EXPECT_EQ(GetTouchQueueCount(), 0);
  TouchIntake(0, 15, 15);
  EXPECT_EQ(GetTouchQueueCount(), 1);
}

}  // namespace
