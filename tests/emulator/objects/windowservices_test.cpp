// Window changes through the window services and function keys on a
// compiled-form image: refusals and their messages, the base-window change
// and what it keeps, busy windows and the key's retry, pop-ups and their
// children, the fast-select size rule, and every kind of change back and
// forth with the open-window list, pools and screen checked after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/taskbar.h"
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

// An attribute record at (x, y) with a plain background of `colour`.
std::vector<BYTE> PlainBackground(WORD x, WORD y, BYTE colour) {
  std::vector<BYTE> body = Attributes(x, y);
  body[6] = colour;
  return body;
}

// A task-bar corner button ("RT") of `kind`.
std::vector<BYTE> CornerButton(BYTE kind) {
  std::vector<BYTE> body(8, 0xFF);
  body[0] = kind;
  body[1] = 0;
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

// Changes of every kind, back and forth, with pop-ups and common pop-ups
// open, all through touches: after each the open-window list is whole, the
// pool slots and PLC reads of closed windows are given back, the screen shows
// every open window and a touch reaches each of them.
TEST_F(WindowServicesTest, ChangesBackAndForthKeepEveryWindowOnTheScreen) {
  // Base windows 10 and 12, common windows 6 and 20, fast-select windows 4 and
  // 16; pop-up 11 over the base window; common pop-up 13 and its child 14.
  const std::map<INT, BYTE> colour = {{10, 31}, {12, 32}, {6, 41}, {20, 42}, {4, 36},
                                      {16, 37}, {11, 33}, {13, 34}, {14, 35}};
  struct Spot {
    INT x, y;
  };
  const Spot baseSpot{300, 180}, commonSpot{260, 120}, fastSpot{50, 200};
  const std::map<INT, Spot> popupSpot = {{11, {240, 90}}, {13, {90, 70}}, {14, {170, 130}}};
  const Spot toCommon20{5, 5}, toCommon6{45, 5}, toOtherBase{85, 5}, popup11{125, 5}, popup13{165, 5},
      popup14{45, 45}, otherFast{5, 160};
  auto baseRecords = [&](INT n, WORD other) {
    return std::vector<std::pair<std::string, std::vector<BYTE>>>{
        {"WA", PlainBackground(0, 0, colour.at(n))},
        {"FK", FunctionKey(0, 0, 39, 19, FK_COMMON_WINDOW, 0, 20)},
        {"FK", FunctionKey(40, 0, 79, 19, FK_COMMON_WINDOW, 0, 6)},
        {"FK", FunctionKey(80, 0, 119, 19, FK_CHANGE_WINDOW, 0, other)},
        {"FK", FunctionKey(120, 0, 159, 19, FK_POPUP, 0, 11)}};
  };
  Start(baseRecords(kBase, 12), [&](ObjectFileBuilder& b) {
    b.SetParam8(sp::kTaskBar, 1);
    b.AddWindow(2, 60, 24).Add("RT", CornerButton(1)).Add("RT", CornerButton(0));
    for (const auto& [n, other] : {std::pair<WORD, WORD>{4, 16}, {16, 4}})
      b.AddWindow(n, 100, 60)
          .Add("WA", PlainBackground(0, 0, colour.at(n)))
          .Add("FK", FunctionKey(0, 0, 19, 19, FK_FAST_SELECT, 0, other));
    auto& other = b.AddWindow(12, 320, 240);
    for (const auto& [tag, body] : baseRecords(12, kBase)) other.Add(tag.c_str(), body);
    for (WORD n : {6, 20})
      b.AddWindow(n, 320, 240)
          .Add("DW", RectangleDrawing(240, 100, 279, 139, colour.at(n), colour.at(n)))
          .Add("FK", FunctionKey(160, 0, 199, 19, FK_POPUP, 0, 13));
    b.AddWindow(11, 60, 40).Add("WA", PlainBackground(200, 60, colour.at(11)));
    b.AddWindow(13, 60, 40)
        .Add("WA", PlainBackground(40, 40, colour.at(13)))
        .Add("FK", FunctionKey(0, 0, 19, 19, FK_POPUP, 0, 14))
        .Add("FK", FunctionKey(40, 0, 59, 9, FK_TITLE_BAR, 0));   // gives it a task button
    b.AddWindow(14, 60, 40)
        .Add("WA", PlainBackground(120, 100, colour.at(14)))
        .Add("BL", Lamp(40, 20, 49, 29, kPlc, 0, 7, 0, 0, 0xFFFF));
  });
  ASSERT_TRUE(IsCommonPageEnabled());
  ASSERT_EQ(GetFastSelectWindow(), 4);
  SendObjectEvent(kTaskBarWindow, FindTaskPageObject(), OE_TASKPAGE_HIDDEN, 0);
  ASSERT_EQ(GetWindowShowState(4), kShown);
  // The task page puts the window in view without drawing it there.
  InvalidateWindow(4);
  RefreshScreen();
  // The windows that no change touches: task bar, task buttons, system messages.
  std::vector<INT> others(64);
  others.resize(size_t(GetOpenWindows(others.data(), 64)));
  std::erase_if(others, [](INT n) { return n == 4 || n == 6 || n == kBase; });
  ASSERT_FALSE(others.empty());
  const INT slots = [] {
    std::vector<INT> taken;
    for (INT pool; (pool = AllocWindowPoolSlot()) != 0;) taken.push_back(pool);
    for (INT pool : taken) FreeWindowPoolSlot(pool);
    return INT(taken.size());
  }();
  std::map<std::pair<INT, INT>, DWORD> used;   // {pool, window}: bytes the first time

  auto press = [&](Spot at) {
    Touch(at.x, at.y);
    Release(at.x, at.y);
    Ticks(1);
  };
  auto screen = [](Spot at) { return *ScreenPixelAddress(at.x, at.y); };
  auto expectWhole = [&](const char* after) {
    SCOPED_TRACE(after);
    const INT base = GetBaseWindow(), common = GetCommonPage(), fast = GetFastSelectWindow();
    std::vector<INT> popups;
    for (INT n : {11, 13, 14})
      if (IsWindowOpen(n)) popups.push_back(n);
    // The list: every window once, linked both ways, stacked count-1 down to 0.
    std::vector<INT> listed;
    const OpenWindowNode* above = nullptr;
    for (const OpenWindowNode* node = w_stScreenManager.w_pOpenWindowList; node && listed.size() < 64;
         node = node->pNext) {
      EXPECT_EQ(node->pPrevious, above) << node->nWindow;
      EXPECT_EQ(GetWindowOrder(node->nWindow), INT(w_stScreenManager.w_wScreenWindowNumber - 1 - listed.size()))
          << node->nWindow;
      listed.push_back(node->nWindow);
      above = node;
    }
    EXPECT_EQ(INT(listed.size()), INT(w_stScreenManager.w_wScreenWindowNumber));
    std::vector<INT> expected = others;
    expected.insert(expected.end(), {base, common, fast});
    expected.insert(expected.end(), popups.begin(), popups.end());
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    // Pools: a slot per open pop-up; the fixed pools hold what they held the
    // first time the same window was in them.
    std::vector<INT> taken;
    for (INT pool; (pool = AllocWindowPoolSlot()) != 0;) taken.push_back(pool);
    for (INT pool : taken) FreeWindowPoolSlot(pool);
    EXPECT_EQ(INT(taken.size()), slots - INT(popups.size()));
    const std::pair<INT, INT> holders[] = {{POOL_BASE_WINDOW, base}, {POOL_COMMON_WINDOW, common},
                                           {POOL_FAST_SELECT, fast}};
    for (const auto& [pool, n] : holders) {
      const DWORD bytes = PoolSize(pool) - PoolFreeBytes(pool);
      EXPECT_EQ(used.emplace(std::pair{pool, n}, bytes).first->second, bytes) << "pool " << pool;
    }
    // The closed pop-ups read nothing any more.
    for (INT n : {11, 13, 14}) {
      if (IsWindowOpen(n)) continue;
      const WindowPollLists* lists = GetWindowPollLists(n);
      EXPECT_TRUE(!lists || (!lists->pPlcFirst && !lists->pInternalFirst)) << n;
    }
    // The screen.
    EXPECT_EQ(screen(baseSpot), colour.at(base));
    EXPECT_EQ(screen(commonSpot), colour.at(common));
    EXPECT_EQ(screen(fastSpot), colour.at(fast));
    for (INT n : popups) EXPECT_EQ(screen(popupSpot.at(n)), colour.at(n)) << n;
  };

  expectWhole("start");
  used.clear();   // the start opens in its own order; the changes are compared among themselves
  for (INT round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    press(popup11);
    ASSERT_TRUE(IsWindowOpen(11));
    press(popup13);   // through the common window's key
    ASSERT_TRUE(IsWindowOpen(13));
    ASSERT_EQ(GetWindowParent(13), GetCommonPage());
    ASSERT_TRUE(HasTaskButton(13));
    press(popup14);
    ASSERT_TRUE(IsWindowOpen(14));
    ASSERT_EQ(GetWindowParent(14), 13);
    link.plc[{kPlc, 7}] = 1;
    link.AnswerReads(14);
    expectWhole("pop-ups opened");

    // The base window's pop-up goes with it; the common pop-ups stay.
    const INT base = GetBaseWindow();
    press(toOtherBase);
    ASSERT_NE(GetBaseWindow(), base);
    EXPECT_FALSE(IsWindowOpen(11));
    EXPECT_TRUE(IsWindowOpen(13));
    EXPECT_TRUE(IsWindowOpen(14));
    expectWhole("base window changed");

    // The common pop-up goes with the common window, its child with it; the
    // base window's pop-up stays.
    press(popup11);
    ASSERT_TRUE(IsWindowOpen(11));
    const INT common = round % 2 == 0 ? 20 : 6;
    press(round % 2 == 0 ? toCommon20 : toCommon6);
    ASSERT_EQ(GetCommonPage(), common);
    EXPECT_FALSE(IsWindowOpen(13));
    EXPECT_FALSE(IsWindowOpen(14));
    EXPECT_FALSE(HasTaskButton(13));
    EXPECT_TRUE(IsWindowOpen(11));
    expectWhole("common window changed");

    const INT fast = GetFastSelectWindow() == 4 ? 16 : 4;
    press(otherFast);   // the fast-select window's own key
    ASSERT_EQ(GetFastSelectWindow(), fast);
    expectWhole("fast-select window changed");
    ASSERT_EQ(ClosePopupWindow(11, 0, 0), 1);
  }
}

}  // namespace
