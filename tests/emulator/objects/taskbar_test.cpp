// The task bar: the task-button strip the kernel defines, button widths,
// task buttons of pop-ups with a title-bar key, restoring and minimising
// through them, the corner buttons' slides; and the CPU and alarm monitor
// indicators.
#include <gtest/gtest.h>

#include <algorithm>

#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/monitorindicators.h"
#include "emulator/objects/objectrecord.h"
#include "emulator/objects/taskbar.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kCornerHeight = 24;
constexpr INT kCornerWidth = 60;

std::vector<BYTE> Bounds(WORD l, WORD t, WORD r, WORD b) {
  std::vector<BYTE> body(8, 0);
  hmi::PutLE16(&body[0], l);
  hmi::PutLE16(&body[2], t);
  hmi::PutLE16(&body[4], r);
  hmi::PutLE16(&body[6], b);
  return body;
}

std::vector<BYTE> TitleKey() {
  std::vector<BYTE> body(18, 0xFF);
  hmi::PutLE16(&body[0], 0);
  hmi::PutLE16(&body[2], 0);
  hmi::PutLE16(&body[4], 19);
  hmi::PutLE16(&body[6], 9);
  body[8] = FK_TITLE_BAR;
  return body;
}

std::vector<BYTE> Corner(BYTE kind, BYTE style) {
  std::vector<BYTE> body(8, 0xFF);
  body[0] = kind;
  body[1] = style;
  return body;
}

std::vector<BYTE> WindowAttributes(WORD x, WORD y) {
  std::vector<BYTE> body(10, 0);
  hmi::PutLE16(&body[0], x);
  hmi::PutLE16(&body[2], y);
  return body;
}

class TaskBarTest : public PlcObjectFixture {
 protected:
  // Four task buttons; pop-ups 20 to 24 with a title-bar key.
  void StartBar(BYTE sharedWidth, BYTE slideStyle = 0, bool fastSelect = true) {
    Start({}, [&](ObjectFileBuilder& b) {
      b.SetParam8(sp::kTaskBar, 1);
      b.SetParam8(51, 4);
      b.SetParam8(104, sharedWidth);
      b.SetParam8(41, 1);   // slide step every millisecond
      b.SetParam8(sp::kBuzzer, 1);
      b.AddWindow(2, kCornerWidth, kCornerHeight).Add("RT", Corner(1, 0)).Add("RT", Corner(0, slideStyle));
      if (fastSelect) b.AddWindow(4, 100, 50);
      for (WORD n = 20; n <= 24; ++n) b.AddWindow(n, 80, 60).Add("WA", WindowAttributes(100, 50)).Add("FK", TitleKey());
    });
  }

  static ObjectRect ButtonRect(INT i) {
    return reinterpret_cast<TaskButtonRecord*>(GetWindowObject(kTaskButtonWindow, i))->rect;
  }

  void Ms(INT count) {
    for (INT i = 0; i < count; ++i) {
      Tick1ms();
      Pump();
    }
  }
};

TEST_F(TaskBarTest, StripIsDefinedFromTheCornerWindow) {
  StartBar(0);
  ASSERT_TRUE(IsWindowOpen(kTaskButtonWindow));
  EXPECT_EQ(GetDefinedWindowWidth(kTaskButtonWindow), 320 - kCornerWidth);
  EXPECT_EQ(GetDefinedWindowHeight(kTaskButtonWindow), kCornerHeight);
  ASSERT_EQ(GetWindowObjectCount(kTaskButtonWindow), 4);
  // (W - E) / N = 65 each, side 0.
  for (INT i = 0; i < 4; ++i) {
    EXPECT_EQ(ButtonRect(i).nLeft, i * 65 + 1) << i;
    EXPECT_EQ(ButtonRect(i).nRight, (i + 1) * 65 + 1) << i;
    EXPECT_EQ(ButtonRect(i).nBottom, kCornerHeight - 1) << i;
  }
  EXPECT_EQ(GetWindowX(kTaskButtonWindow), kCornerWidth);
}

TEST_F(TaskBarTest, SharedWidthFollowsTheLiveButtons) {
  StartBar(1);
  ASSERT_EQ(TaskButtonCount(), 0);
  ASSERT_EQ(OpenPopupWindow(0, kBase, 20, 0), 1);
  ASSERT_EQ(TaskButtonCount(), 1);
  EXPECT_TRUE(HasTaskButton(20));
  EXPECT_EQ(GetWindowTaskButton(20), 0);
  // One button: a third of the free strip (260 / 3 = 86).
  EXPECT_EQ(ButtonRect(0).nLeft, 1);
  EXPECT_EQ(ButtonRect(0).nRight, 87);
  EXPECT_EQ(ButtonRect(1).nLeft, -1);
  EXPECT_EQ(ButtonRect(1).nRight, -1);
  for (INT n = 21; n <= 23; ++n) ASSERT_EQ(OpenPopupWindow(0, kBase, n, 0), 1);
  EXPECT_EQ(TaskButtonCount(), 4);
  // Four: a quarter each.
  EXPECT_EQ(ButtonRect(3).nLeft, 3 * 65 + 1);
  EXPECT_EQ(ButtonRect(3).nRight, 4 * 65 + 1);
  // Closing one moves the later ones down.
  ASSERT_EQ(ClosePopupWindow(21, 0, 0), 1);
  EXPECT_EQ(TaskButtonCount(), 3);
  EXPECT_FALSE(HasTaskButton(21));
  EXPECT_EQ(GetWindowTaskButton(23), 2);
  // A base-window change purges the buttons of the windows it closed.
  ASSERT_EQ(ChangeBaseWindow(kBase, kBase, 0, 0, 0, 3), 1);
  EXPECT_EQ(TaskButtonCount(), 0);
}

TEST_F(TaskBarTest, NoMoreSlotsThanTheStripHasButtons) {
  StartBar(0);
  // Pool slots for four pop-ups; the fifth key finds no button left anyway.
  for (INT n = 20; n <= 23; ++n) ASSERT_EQ(OpenPopupWindow(0, kBase, n, 0), 1);
  EXPECT_EQ(TaskButtonCount(), 4);
  EXPECT_EQ(TaskButtonAdd(24, 0, nullptr), 0);
  EXPECT_EQ(TaskButtonCount(), 4);
}

TEST_F(TaskBarTest, ButtonTouchRestoresAndDoubleTouchMinimizes) {
  StartBar(0);
  ASSERT_EQ(OpenPopupWindow(0, kBase, 20, 0), 1);
  Pump();
  const INT x = GetWindowX(kTaskButtonWindow) + 10;
  const INT y = GetWindowY(kTaskButtonWindow) + 10;
  // A double touch minimises a shown window.
  SendObjectEvent(kTaskButtonWindow, 0, OE_TOUCH_DBCLICK, 0);
  EXPECT_EQ(GetWindowShowState(20), kMinimized);
  EXPECT_GE(GetWindowY(20), 240);
  // A touch brings it back where it was.
  Touch(x, y);
  Release(x, y);
  EXPECT_EQ(GetWindowShowState(20), kShown);
  EXPECT_EQ(GetWindowX(20), 100);
  EXPECT_EQ(GetWindowY(20), 50);
}

TEST_F(TaskBarTest, TaskBarButtonSlidesTheStripAway) {
  StartBar(0, 1);
  const INT barButton = FindTaskBarObject();
  ASSERT_LT(barButton, 2);
  EXPECT_EQ(FindTaskPageObject(), 1 - barButton);
  const INT top = 240 - kCornerHeight;
  ASSERT_EQ(GetWindowY(kTaskButtonWindow), top);
  SendObjectEvent(kTaskBarWindow, barButton, OE_TOUCH_DOWN_NO_BEEP, 0);
  Ms(2);
  EXPECT_EQ(GetWindowY(kTaskButtonWindow), top + 10);
  // A toggle while sliding stops the slide and starts the way back from below the screen.
  SendObjectEvent(kTaskBarWindow, barButton, OE_TASKPAGE_HIDDEN, 0);
  EXPECT_EQ(GetWindowY(kTaskButtonWindow), 240);
  Ms(5);
  EXPECT_EQ(GetWindowY(kTaskButtonWindow), 215);
  Ms(2);
  EXPECT_EQ(GetWindowShowState(kTaskButtonWindow), kShown);
  EXPECT_EQ(GetWindowY(kTaskButtonWindow), 215);   // stopped
}

TEST_F(TaskBarTest, TaskPageButtonMovesTheFastSelectWindow) {
  StartBar(0);
  const INT page = FindTaskPageObject();
  ASSERT_EQ(GetWindowShowState(4), kMinimized);
  SendObjectEvent(kTaskBarWindow, page, OE_TASKPAGE_HIDDEN, 0);
  EXPECT_EQ(GetWindowShowState(4), kShown);
  EXPECT_EQ(GetWindowX(4), 0);
  EXPECT_EQ(GetWindowY(4), 240 - kCornerHeight - 50);
  SendObjectEvent(kTaskBarWindow, page, OE_TASKPAGE_HIDDEN, 0);
  EXPECT_EQ(GetWindowShowState(4), kMinimized);
  EXPECT_EQ(GetWindowX(4), -100);
}

TEST_F(TaskBarTest, UndefinedFastSelectWindowRaisesInsteadOfMoving) {
  StartBar(0, 0, false);
  SendObjectEvent(kTaskBarWindow, FindTaskPageObject(), OE_TASKPAGE_HIDDEN, 0);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].first, 10010);
  EXPECT_EQ(raised[0].second, 4);
}

TEST_F(TaskBarTest, WithoutTheTaskBarNoWindowRegisters) {
  Start({}, [&](ObjectFileBuilder& b) {
    b.SetParam8(51, 4);
    b.AddWindow(20, 80, 60).Add("FK", TitleKey());
  });
  EXPECT_EQ(TaskButtonCount(), 6);
  ASSERT_EQ(OpenPopupWindow(0, kBase, 20, 0), 1);
  EXPECT_FALSE(HasTaskButton(20));
  EXPECT_EQ(TaskButtonRemove(20), 1);
}

// Byte +51 is a signed count: 0xFF is -1, which counts as no popup slot for
// the pools, the strip's buttons and the objects placed after them, whether
// the object file is plain or compressed (whose head holds the pools' copy).
TEST_F(TaskBarTest, PopupCountBelowZeroIsNoSlot) {
  constexpr BYTE kNoObjectColour = 77;
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    Restart();
    Start({}, [&](ObjectFileBuilder& b) {
      b.SetParam8(sp::kTaskBar, 1);
      b.SetParam8(51, 0xFF);
      b.SetParam8(sp::kTouchMessages, 1);
      b.SetParam8(sp::kTouchNonConfiguredColour, kNoObjectColour);
      b.SetParam8(sp::kCpuMonitor, 1);
      b.AddWindow(2, kCornerWidth, kCornerHeight).Add("RT", Corner(1, 0)).Add("RT", Corner(0, 0));
      b.AddWindow(20, 80, 60).Add("WA", WindowAttributes(100, 50)).Add("FK", TitleKey());
    }, compressed);
    ASSERT_EQ(g_stKernelImage.bCompressed, compressed);
    EXPECT_EQ(PoolSize(1), 2320000u);
    for (INT pool = 6; pool <= 11; ++pool) EXPECT_EQ(PoolSize(pool), 0u) << pool;
    EXPECT_EQ(PoolSize(13), 100000u);

    // No task button: the strip holds the touch-message and CPU-monitor objects only.
    ASSERT_EQ(GetWindowObjectCount(kTaskButtonWindow), 2);
    EXPECT_EQ(GetWindowObject(kTaskButtonWindow, 0)->wType, 38);
    EXPECT_EQ(GetWindowObject(kTaskButtonWindow, 1)->wType, 39);
    OpenPopupWindow(0, kBase, 20, 0);
    EXPECT_FALSE(IsWindowOpen(20));
    EXPECT_EQ(TaskButtonCount(), 0);

    // A touch on no object shows in the touch-message object, the strip's first.
    INT width = 0;
    const BYTE* strip = GetWindowPixels(kTaskButtonWindow, &width);
    const auto shown = [&] {
      return std::count(strip, strip + width * GetWindowHeight(kTaskButtonWindow), kNoObjectColour);
    };
    ASSERT_EQ(shown(), 0);
    Touch(100, 100);
    EXPECT_GT(shown(), 0);
    Release(100, 100);

    // The CPU monitor reports to the object after it.
    CpuMonitorStart();
    for (INT i = 0; i <= 500; ++i) Tick1ms();
    while (GetPendingMessageCount() > 0) PopObjectMessage();
    CpuMonitorTick();
    ASSERT_EQ(GetPendingMessageCount(), 1);
    const ObjectMessage report = PopObjectMessage();
    EXPECT_EQ(report.nWindow, kTaskButtonWindow);
    EXPECT_EQ(report.nIndex, 1);
    EXPECT_EQ(report.nEvent, OE_CPU_MONITOR_SHOW);
  }
}

// ---- Indicators ---------------------------------------------------------------

class IndicatorTest : public PlcObjectFixture {
 protected:
  static constexpr BYTE kCpuColour = 200;
  static constexpr BYTE kAlarmColour = 180;
  static constexpr BYTE kBarColour = 100;

  void SetUp() override {
    PlcObjectFixture::SetUp();
    Start({{"MC", Bounds(0, 0, 15, 21)}, {"MA", Bounds(100, 0, 115, 21)}}, [&](ObjectFileBuilder& b) {
      b.SetParam8(51, 2);
      b.SetParam8(sp::kTaskBarColour, kBarColour);
      b.SetParam8(sp::kCpuMonitorColour, kCpuColour);
      b.SetParam8(sp::kAlarmIndicatorColour, kAlarmColour);
    });
  }

  // Column x of the base window from row t to row b: whether each pixel has the colour.
  static std::vector<bool> Column(INT x, INT t, INT b, BYTE colour) {
    std::vector<bool> rows;
    for (BYTE pixel : Pixels(x, t, x, b)) rows.push_back(pixel == colour);
    return rows;
  }

  static std::vector<bool> BarFrom(INT top) {
    std::vector<bool> rows;
    for (INT y = 2; y <= 19; ++y) rows.push_back(y >= top);
    return rows;
  }
};

TEST_F(IndicatorTest, CpuBarFollowsTheLoad) {
  EXPECT_EQ(Pixels(5, 0, 5, 0)[0], BYTE(kBarColour - 6));     // top edge dark
  EXPECT_EQ(Pixels(5, 21, 5, 21)[0], BYTE(kBarColour - 2));   // bottom edge light
  SendObjectEvent(kBase, 0, OE_CPU_MONITOR_SHOW, 50);
  EXPECT_EQ(Column(11, 2, 19, kCpuColour), BarFrom(11));
  EXPECT_EQ(Column(12, 2, 19, kCpuColour), BarFrom(99));      // right of the bar
  SendObjectEvent(kBase, 0, OE_CPU_MONITOR_SHOW, 0);
  EXPECT_EQ(Column(11, 2, 19, kCpuColour), BarFrom(19));
  // The same load again draws nothing.
  INT width = 0;
  GetWindowPixels(kBase, &width)[19 * width + 11] = 1;
  SendObjectEvent(kBase, 0, OE_CPU_MONITOR_SHOW, 0);
  EXPECT_EQ(Pixels(11, 19, 11, 19)[0], 1);
}

TEST_F(IndicatorTest, AlarmBarByLevel) {
  SendObjectEvent(kBase, 1, OE_ALARM_MONITOR_SHOW, 10);
  EXPECT_EQ(Column(111, 2, 19, kAlarmColour), BarFrom(2));
  SendObjectEvent(kBase, 1, OE_ALARM_MONITOR_SHOW, 0);
  EXPECT_EQ(Column(111, 2, 19, kAlarmColour), BarFrom(99));
  EXPECT_EQ(Pixels(105, 0, 105, 0)[0], BYTE(kBarColour - 6));
  // Above 10 the bar reaches past the frame, cut at the object's rectangle.
  SendObjectEvent(kBase, 1, OE_ALARM_MONITOR_SHOW, 20);
  EXPECT_EQ(Column(111, 0, 19, kAlarmColour), std::vector<bool>(20, true));
  EXPECT_NE(Pixels(111, 21, 111, 21)[0], kAlarmColour);
}

TEST_F(IndicatorTest, TouchSetsTheBitAndAsksForARefresh) {
  SendObjectEvent(kBase, 0, OE_TOUCH_DOWN, 0);
  SendObjectEvent(kBase, 1, OE_TOUCH_DOWN_NO_BEEP, 0);
  EXPECT_EQ(LocalGetBit(9014), 1);
  EXPECT_EQ(LocalGetBit(9015), 1);
  EXPECT_EQ(link.CountOf("RequestInternalRefresh"), 2);
}

}  // namespace
