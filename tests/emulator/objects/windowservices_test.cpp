// Window changes through the window services and function keys on a
// compiled-form image: refusals and their messages, the base-window change
// and what it keeps, busy windows and the key's retry, pop-ups and their
// children, the fast-select size rule.
#include <gtest/gtest.h>

#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kBoard = 30;

// A window attribute record: position and style byte.
std::vector<BYTE> Attributes(WORD x, WORD y, BYTE style = 0) {
  std::vector<BYTE> body(10, 0);
  hmi::PutLE16(&body[0], x);
  hmi::PutLE16(&body[2], y);
  body[6] = 3;
  body[9] = style;
  return body;
}

class WindowServicesTest : public PlcObjectFixture {
 protected:
  // Base window 10 with `keys`; pop-ups 11 (at 20, 20) and 13, a second
  // full-screen window 12, a small window 14, the message board 30 and, with
  // `common`, common window 6.
  void StartPanel(const std::vector<std::pair<std::string, std::vector<BYTE>>>& keys, bool common = false,
                  BYTE security = 0) {
    Start(keys, [&](ObjectFileBuilder& b) {
      b.SetParam8(51, 4);   // the message board takes one pop-up slot
      b.SetParam8(sp::kBuzzer, 1);
      b.SetParam16(sp::kMessageBoardWindow, kBoard);
      b.SetParam8(sp::kWindowSecurity, security);
      b.AddWindow(11, 100, 80).Add("WA", Attributes(20, 20)).Add("FK", FunctionKey(0, 0, 19, 19, FK_CLOSE, 0, 0));
      b.AddWindow(12, 320, 240).Add("WA", Attributes(0, 0, 0x20));
      b.AddWindow(13, 60, 40).Add("WA", Attributes(40, 40));
      b.AddWindow(14, 60, 40).Add("WA", Attributes(200, 150));
      b.AddWindow(kBoard, 100, 80);
      if (common) b.AddWindow(6, 320, 240);
    });
  }

  static std::vector<INT> Messages() {
    std::vector<INT> codes;
    for (const auto& [code, param] : raised) codes.push_back(code);
    return codes;
  }

  bool Rejected() const { return host.tones.size() == 2 && host.tones[0].second == 20; }
  bool Clicked() const { return host.tones.size() == 1 && host.tones[0].second == 30; }

  void Ms(INT count) {
    for (INT i = 0; i < count; ++i) {
      Tick1ms();
      Pump();
    }
  }
};

TEST_F(WindowServicesTest, BaseWindowRefusalsRaiseTheirMessages) {
  StartPanel({}, true);
  ASSERT_TRUE(IsCommonPageEnabled());
  struct Case {
    INT target;
    INT strict;
    INT code;
  } cases[] = {
      {99, 1, 10010},   // not defined
      {6, 1, 10010},    // below 10 for a key
      {6, 0, 10010},    // the common window, also for the Search dialog
      {2, 0, 10010},    // below 4
      {kBoard, 1, 10034},
      {11, 1, 10026},   // not full screen while the common page is on
  };
  for (const Case& c : cases) {
    raised.clear();
    host.tones.clear();
    EXPECT_EQ(ChangeBaseWindow(kBase, c.target, 0, c.strict, 0, OE_TOUCH_DOWN), 2) << c.target;
    EXPECT_EQ(Messages(), std::vector<INT>{c.code}) << c.target;
    EXPECT_TRUE(Rejected()) << c.target;
    EXPECT_EQ(GetBaseWindow(), kBase);
  }
  // A pop-up over the common window cannot become the base window.
  ASSERT_EQ(OpenPopupWindow(0, 6, 13, 0), 1);
  EXPECT_EQ(GetWindowKind(13), WK_COMMON_POPUP);
  raised.clear();
  EXPECT_EQ(ChangeBaseWindow(kBase, 13, 0, 0, 0, 3), 2);
  EXPECT_EQ(Messages(), std::vector<INT>{10024});
}

TEST_F(WindowServicesTest, UserLevelRefusalSetsTheBitWithoutAMessage) {
  StartPanel({}, false, 1);
  EXPECT_EQ(ChangeBaseWindow(kBase, 12, 0, 1, 0, OE_TOUCH_DOWN), 2);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(LocalGetBit(9046), 1);
  EXPECT_TRUE(Rejected());
  // The same window asked again as "same is done" needs no level.
  EXPECT_EQ(ChangeBaseWindow(kBase, kBase, 0, 1, 1, OE_TOUCH_DOWN), 1);
  w_stScreenManager.w_bUserLevel = 2;
  EXPECT_EQ(ChangeBaseWindow(kBase, 12, 0, 1, 0, OE_TOUCH_DOWN), 1);
  EXPECT_EQ(GetBaseWindow(), 12);
}

TEST_F(WindowServicesTest, BaseChangeClosesPopupsAndKeepsTheRest) {
  StartPanel({}, true);
  ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
  ASSERT_EQ(OpenPopupWindow(0, 6, 13, 0), 1);   // over the common window
  ASSERT_EQ(OpenPopupWindow(0, kBase, kBoard, 0), 1);
  ASSERT_TRUE(IsWindowOpen(kBoard));
  host.tones.clear();
  EXPECT_EQ(ChangeBaseWindow(kBase, 12, 0, 1, 0, OE_TOUCH_DOWN), 1);
  EXPECT_TRUE(Clicked());
  EXPECT_EQ(GetBaseWindow(), 12);
  EXPECT_EQ(GetWindowKind(12), WK_BASE);
  EXPECT_FALSE(IsWindowOpen(kBase));
  EXPECT_FALSE(IsWindowOpen(11));
  EXPECT_TRUE(IsWindowUnloaded(11));
  EXPECT_TRUE(IsWindowOpen(13));      // common pop-ups stay unless asked
  EXPECT_TRUE(IsWindowOpen(kBoard));  // the message board stays
  EXPECT_TRUE(IsWindowOpen(6));
  EXPECT_EQ(GetPreviousWindow(), kBase);
  EXPECT_EQ(LocalReadWord(9050), 12);
  EXPECT_EQ(w_stScreenManager.w_dwChangingBaseWindow, -1);
  // Asked to close the common pop-ups too.
  EXPECT_EQ(ChangeBaseWindow(12, kBase, 1, 1, 0, 3), 1);
  EXPECT_FALSE(IsWindowOpen(13));
  EXPECT_EQ(GetPreviousWindow(), 12);
}

TEST_F(WindowServicesTest, BusyBaseWindowIsRetriedByTheKeyEvery13Ms) {
  StartPanel({{"FK", FunctionKey(0, 0, 39, 19, FK_CHANGE_WINDOW, 0, 12)}});
  GetWindowRecord(kBase)->dwWriteCount = 1;
  Touch(5, 5);
  EXPECT_EQ(GetBaseWindow(), kBase);
  auto& key = *reinterpret_cast<FunctionKeyRecord*>(Object(0));
  EXPECT_EQ(key.bRetryPending, 1);
  Release(5, 5);
  // Another touch is refused while the change waits.
  host.tones.clear();
  Touch(5, 5);
  EXPECT_TRUE(Rejected());
  Release(5, 5);
  Ms(13);
  EXPECT_EQ(GetBaseWindow(), kBase);   // still busy: asked again
  GetWindowRecord(kBase)->dwWriteCount = 0;
  Ms(13);
  EXPECT_EQ(GetBaseWindow(), 12);
  EXPECT_EQ(GetPreviousWindow(), kBase);
}

TEST_F(WindowServicesTest, PopupKeyOpensAfterReleaseAndCloseKeyClosesChildrenFirst) {
  StartPanel({{"FK", FunctionKey(0, 0, 39, 19, FK_POPUP, 0, 11)}});
  host.tones.clear();
  Touch(5, 5);
  EXPECT_TRUE(Clicked());
  EXPECT_FALSE(IsWindowOpen(11));
  Release(5, 5);
  EXPECT_FALSE(IsWindowOpen(11));
  host.tones.clear();
  Ticks(1);
  EXPECT_TRUE(IsWindowOpen(11));
  EXPECT_TRUE(host.tones.empty());    // the delayed open gives no feedback
  EXPECT_EQ(GetWindowX(11), 20);
  EXPECT_EQ(GetWindowKind(11), WK_POPUP);
  // A child of the pop-up, and a grandchild.
  ASSERT_EQ(OpenPopupWindow(0, 11, 13, 0), 1);
  ASSERT_EQ(OpenPopupWindow(0, 13, 14, 0), 1);
  EXPECT_EQ(GetWindowParent(14), 13);
  // Every pop-up slot taken: refused, nothing changes.
  host.tones.clear();
  EXPECT_EQ(OpenPopupWindow(OE_TOUCH_DOWN, kBase, 12, 0), 1);
  EXPECT_TRUE(Rejected());
  EXPECT_FALSE(IsWindowOpen(12));
  // Already open: refused.
  host.tones.clear();
  EXPECT_EQ(OpenPopupWindow(OE_TOUCH_DOWN, kBase, 13, 0), 0);
  EXPECT_TRUE(Rejected());
  // The close key of window 11 (its object 0 at screen 20, 20).
  Touch(25, 25);
  EXPECT_FALSE(IsWindowOpen(11));
  EXPECT_FALSE(IsWindowOpen(13));
  EXPECT_FALSE(IsWindowOpen(14));
  EXPECT_TRUE(IsWindowOpen(kBase));
  // The slots came back.
  EXPECT_EQ(OpenPopupWindow(0, kBase, 13, 0), 1);
}

TEST_F(WindowServicesTest, BusyPopupIsNotClosedUntilItsWritesEnd) {
  StartPanel({});
  ASSERT_EQ(OpenPopupWindow(0, kBase, 11, 0), 1);
  GetWindowRecord(11)->dwRequestCount = 1;
  EXPECT_EQ(ClosePopupWindow(11, 0, 0), 0);
  EXPECT_TRUE(IsWindowOpen(11));
  GetWindowRecord(11)->dwRequestCount = 0;
  EXPECT_EQ(ClosePopupWindow(11, 0, 0), 1);
  EXPECT_EQ(ClosePopupWindow(11, 0, OE_TOUCH_DOWN), 2);
}

TEST_F(WindowServicesTest, CloseKeyHidesTheMessageBoard) {
  Start({}, [&](ObjectFileBuilder& b) {
    b.SetParam8(51, 3);
    b.SetParam16(sp::kMessageBoardWindow, kBoard);
    b.AddWindow(kBoard, 100, 80).Add("FK", FunctionKey(0, 0, 19, 19, FK_CLOSE, 0, 0));
  });
  ASSERT_EQ(GetWindowShowState(kBoard), kHiddenBoard);
  ASSERT_EQ(OpenPopupWindow(0, kBase, kBoard, 0), 1);
  ASSERT_EQ(GetWindowShowState(kBoard), kShown);
  const INT x = GetWindowX(kBoard);
  const INT y = GetWindowY(kBoard);
  Touch(x + 5, y + 5);
  EXPECT_EQ(GetWindowShowState(kBoard), kHiddenBoard);
  EXPECT_TRUE(IsWindowOpen(kBoard));
}

TEST_F(WindowServicesTest, FastSelectWindowOfAnotherSizeIsRefused) {
  Start({}, [&](ObjectFileBuilder& b) {
    b.SetParam8(51, 3);
    b.SetParam8(sp::kTaskBar, 1);
    b.AddWindow(2, 60, 20);
    b.AddWindow(4, 100, 60);
    b.AddWindow(20, 100, 60).Add("FK", FunctionKey(0, 0, 9, 9, FK_KEYPAD, 1, 0));
    b.AddWindow(21, 90, 60);
  });
  ASSERT_EQ(GetFastSelectWindow(), 4);
  EXPECT_EQ(ChangeFastSelectWindow(3, kBase, 21), 2);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].first, 10029);
  EXPECT_EQ(GetFastSelectWindow(), 4);
  const INT x = GetWindowX(4);
  const INT y = GetWindowY(4);
  EXPECT_EQ(ChangeFastSelectWindow(3, kBase, 20), 1);
  EXPECT_EQ(GetFastSelectWindow(), 20);
  EXPECT_TRUE(IsWindowOpen(20));
  EXPECT_FALSE(IsWindowOpen(4));
  EXPECT_TRUE(IsWindowUnloaded(4));
  EXPECT_EQ(GetWindowKind(20), WK_FAST_SELECT);
  EXPECT_EQ(GetWindowX(20), x);
  EXPECT_EQ(GetWindowY(20), y);
  EXPECT_EQ(GetWindowObjectCount(20), 1);
}

TEST_F(WindowServicesTest, MinimizeAnimationDrawsStepsAndTellsTheObjects) {
  Start({{"FK", FunctionKey(100, 100, 119, 109, FK_KEYPAD, 1, 0)}}, [&](ObjectFileBuilder& b) {
    b.SetParam8(51, 3);
    b.SetParam8(38, 1);   // one step: two frames
    b.SetParam8(68, 1);
  });
  ASSERT_EQ(OpenPopupWindow(0, kBase, kBase, 0), 0);   // its own parent: refused
  MinimizeWindow(kBase);
  EXPECT_EQ(GetWindowShowState(kBase), kMinimized);
  host.dirtyRects.clear();
  AnimateMinimize(kBase, 0, kBase, 0);
  // Two frames, each shown and then taken away: the window's rectangle
  // first, then the key's (at the restore position).
  std::vector<KernelRect> frames;
  for (const KernelRect& r : host.dirtyRects)
    if (frames.empty() || frames.back().nLeft != r.nLeft || frames.back().nRight != r.nRight) frames.push_back(r);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.front().nLeft, 0);
  EXPECT_EQ(frames.front().nRight, 319);
  EXPECT_EQ(frames.back().nLeft, 100);
  EXPECT_EQ(frames.back().nRight, 119);
  RestoreWindow(kBase);
  EXPECT_EQ(GetWindowShowState(kBase), kShown);
  EXPECT_EQ(GetWindowY(kBase), 0);
}

}  // namespace
