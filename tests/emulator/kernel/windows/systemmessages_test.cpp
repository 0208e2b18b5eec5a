#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/systemmessages.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

struct TimerStart {
  INT owner, index, mode, period;
};

class SystemMessagesTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    InstallSystemMessages();
    timers.clear();
    stops = 0;
    disconnects = 0;
    g_stKernelServices.pfnTimerStartSecond = [](INT owner, INT index, INT mode, INT period, ObjectRecord*) {
      timers.push_back({owner, index, mode, period});
    };
    g_stKernelServices.pfnStopWindowTimers = [](INT window) { stops += window == 5; };
    g_stKernelServices.pfnResetPlcConnected = [] { ++disconnects; };
  }

  // A 320 x 240 panel with a base window of colour 20 and a font of visible glyphs.
  static ObjectFileBuilder Panel() {
    ObjectFileBuilder b = Project();
    b.SetParam8(36, 30);
    b.AddFont(1, 128);
    b.AddWindow(10, 320, 240).Add("WA", Attributes(0, 0, 0, 0, 20));
    return b;
  }

  // The shown text's pixels (colour 15) on the screen.
  static INT TextPixels() {
    INT n = 0;
    for (INT y = 0; y < 240; ++y)
      for (INT x = 0; x < 320; ++x) n += Screen(x, y) == 15;
    return n;
  }

  // The characters of an n-character text as window 5 lays it out, centred
  // after its indent: every glyph of this image's font has its character code
  // in each of its rows.
  static std::string ShownText(size_t n) {
    const INT x = GetWindowX(5) + (GetWindowWidth(5) - 8 * INT(n)) / 2 + 8;
    const INT y = GetWindowY(5) + GetWindowHeight(5) / 2 - 8;
    std::string text;
    for (size_t i = 0; i < n; ++i) {
      BYTE c = 0;
      for (INT bit = 0; bit < 8; ++bit) c = BYTE(c << 1 | (Screen(x + 8 * INT(i) + bit, y) == 15 ? 1 : 0));
      text.push_back(char(c));
    }
    return text;
  }

  struct State {
    INT state, code, param;
  };
  static State Shown() {
    const BYTE* r = reinterpret_cast<const BYTE*>(GetWindowObject(5, 0));
    State s;
    std::memcpy(&s, r + 24, sizeof s);
    return s;
  }

  static std::vector<TimerStart> timers;
  static int stops;
  static int disconnects;
};

std::vector<TimerStart> SystemMessagesTest::timers;
int SystemMessagesTest::stops;
int SystemMessagesTest::disconnects;

TEST_F(SystemMessagesTest, TimedMessageShowsCentredAndHidesAfterItsPeriod) {
  Start(Panel());
  ASSERT_TRUE(IsWindowOpen(5));
  EXPECT_EQ(OpenList().front(), 5);
  EXPECT_EQ(GetWindowWidth(5), 280);
  EXPECT_EQ(GetWindowX(5), 320);
  EXPECT_EQ(TextPixels(), 0);

  RaiseSystemMessage(10022, 10106);
  EXPECT_EQ(GetPriorityQueueCount(), 1);
  KernelScan();
  // Window 5 in the middle of the screen; the text centred in it.
  EXPECT_EQ(GetWindowX(5), 20);
  EXPECT_EQ(GetWindowY(5), 97);
  EXPECT_GT(TextPixels(), 0);
  const State s = Shown();
  EXPECT_EQ(s.state, 2);
  EXPECT_EQ(s.code, 10022);
  EXPECT_EQ(s.param, 10106);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].owner, 5);
  EXPECT_EQ(timers[0].period, 30);
  INT left = 320;
  INT right = 0;
  for (INT y = 0; y < 240; ++y)
    for (INT x = 0; x < 320; ++x)
      if (Screen(x, y) == 15) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // 17 characters of 8 pixels from x1 = (280 - 136) / 2 plus the indent of 8;
  // the test font's glyph rows are their code, whose top bit is clear.
  EXPECT_EQ(left, 20 + 72 + 8 + 1);
  EXPECT_LE(right, 20 + 72 + 8 + 136);

  // Raised again with a parameter only the parameter changes; with 0 it is posted.
  RaiseSystemMessage(10022, 10105);
  EXPECT_EQ(GetPriorityQueueCount(), 0);
  EXPECT_EQ(Shown().param, 10105);
  RaiseSystemMessage(10022, 0);
  EXPECT_EQ(GetPriorityQueueCount(), 1);
  KernelScan();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(timers.size(), 2u);

  // The display period ends: hidden, off the right edge, the screen repaired.
  SendObjectEvent(5, 0, OE_TIMER, 0);
  EXPECT_EQ(Shown().state, 0);
  EXPECT_EQ(Shown().param, -1);
  EXPECT_EQ(GetWindowX(5), 320);
  EXPECT_EQ(TextPixels(), 0);
  EXPECT_EQ(Screen(100, 110), 20);
}

TEST_F(SystemMessagesTest, LinkMessagesStayUntilTheLinkRecovers) {
  Start(Panel());
  RaiseSystemMessage(10100, 0);
  KernelScan();
  EXPECT_EQ(Shown().state, 0);
  EXPECT_EQ(GetWindowX(5), 320);

  RaiseSystemMessage(10000, 0);
  KernelScan();
  EXPECT_EQ(Shown().state, 1);
  EXPECT_GT(TextPixels(), 0);
  // The display timer does not hide a link message.
  SendObjectEvent(5, 0, OE_TIMER, 0);
  EXPECT_EQ(Shown().state, 1);
  RaiseSystemMessage(10100, 0);
  KernelScan();
  EXPECT_EQ(Shown().state, 0);
  EXPECT_EQ(TextPixels(), 0);

  // Response errors: counted; past ten the link is taken down for a pause.
  RaiseSystemMessage(10001, 3);
  EXPECT_EQ(link.responseErrors, 1u);
  KernelScan();
  EXPECT_EQ(Shown().state, 1);
  link.responseErrors = 11;
  SendObjectEvent(5, 0, 10001, 0);
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(link.responseErrors, 0u);
  EXPECT_GE(link.CountOf("CommPauseStart"), 2);
  link.commPauseActive = true;
  const INT code = Shown().code;
  SendObjectEvent(5, 0, 10001, 0);
  EXPECT_EQ(Shown().code, code);
}

TEST_F(SystemMessagesTest, FatalMessagesDrawAtOnceAndStopTheScans) {
  Start(Panel());
  PostObjectEvent(10, 0, OE_REDRAW, 0);
  RaiseSystemMessage(10004, 10005);
  EXPECT_EQ(KernelHalted, 1);
  EXPECT_EQ(Shown().state, 2);
  EXPECT_EQ(Shown().code, 10004);
  EXPECT_GT(TextPixels(), 0);
  EXPECT_EQ(GetPriorityQueueCount(), 1);
  // The first fatal message stays.
  RaiseSystemMessage(10028, 7);
  EXPECT_EQ(Shown().code, 10004);
  const size_t calls = link.calls.size();
  KernelScan();
  EXPECT_EQ(std::vector<std::string>(link.calls.begin() + std::ptrdiff_t(calls), link.calls.end()),
            std::vector<std::string>{"CommPauseUpdate"});
  EXPECT_EQ(GetObjectQueueCount(), 1);
}

TEST_F(SystemMessagesTest, FatalTextsAndTheirFonts) {
  Start(Panel());
  // A timed message shown gives way to a fatal one.
  SendObjectEvent(5, 0, 10016, 0);
  SendObjectEvent(5, 0, 10007, 1);
  EXPECT_EQ(Shown().code, 10007);
  EXPECT_EQ(KernelHalted, 1);
  // The wrapped text is two lines from 8 pixels higher; with parameter 1 the 8 x 8 font
  // (which this image lacks: 10019 is raised for its glyphs, nothing drawn).
  const BYTE* r = reinterpret_cast<const BYTE*>(GetWindowObject(5, 0));
  INT top = 0;
  std::memcpy(&top, r + 8, sizeof top);
  EXPECT_EQ(top, 46 / 2 - 8 - 8);

  RaiseSystemMessage(10009, 1234);
  EXPECT_EQ(GetPriorityQueueCount(), 2);
}

TEST_F(SystemMessagesTest, ProjectTextsForTheLinkMessages) {
  ObjectFileBuilder b = Panel();
  b.AddTextItem(4, {"NO LINK"});
  b.AddTextItem(4, {"BAD"});
  b.AddWindow(5, 100, 20).Add("SM", {1, 0}).Add("SM", {0, 0});
  Start(b);
  EXPECT_EQ(SystemMessageTextIndex(0), 1);
  EXPECT_EQ(SystemMessageTextIndex(1), 0);
  EXPECT_EQ(SystemMessageTextIndex(2), 0);
  EXPECT_EQ(GetWindowWidth(5), 280);
  SendObjectEvent(5, 0, 10000, 0);
  // "BAD": three characters centred.
  INT left = 320;
  for (INT y = 0; y < 240; ++y)
    for (INT x = 0; x < 320; ++x)
      if (Screen(x, y) == 15) left = std::min(left, x);
  EXPECT_EQ(left, 20 + (280 - 24) / 2 + 8 + 1);
}

// Without the image's own window 5 the link messages show their built-in
// texts, never a resource item of the project.
TEST_F(SystemMessagesTest, LinkMessagesWithoutProjectTextsShowTheBuiltInOnes) {
  ObjectFileBuilder b = Panel();
  b.AddTextItem(4, {"Off"});
  b.AddTextItem(4, {"Tank level high"});
  Start(b);
  const struct {
    INT code;
    std::string text;
  } cases[] = {{10000, "PLC no reponsed ..."}, {10001, "Responsed error ..."}};
  for (const auto& c : cases) {
    SendObjectEvent(5, 0, c.code, 0);
    EXPECT_EQ(Shown().state, 1) << c.code;
    EXPECT_EQ(ShownText(c.text.size()), c.text);
  }
}

// Window 5 on the kernel's own 100 ms timers with the PLC link up.
class TimedMessageTicksTest : public SystemMessagesTest {
 protected:
  void SetUp() override {
    SystemMessagesTest::SetUp();
    InstallKernelTimers();
  }
};

// The 100 ms ticks from raising "Invalid Window Number" until window 5 is
// hidden again: byte +36 as it stands, and 30 (3 s) for 0 or a negative byte.
TEST_F(TimedMessageTicksTest, TimedMessageStaysForItsDisplayPeriod) {
  struct Case {
    BYTE period;
    INT ticks;
  };
  for (const Case c : {Case{0, 30}, Case{0xF6, 30}, Case{50, 50}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "byte +36 = " << INT(c.period));
    TearDown();
    SetUp();
    ObjectFileBuilder b = Panel();
    b.SetParam8(36, c.period);
    Start(b);
    SetPlcConnected();
    RaiseSystemMessage(10010, 33);
    KernelScan();
    ASSERT_EQ(Shown().state, 2);
    ASSERT_EQ(Shown().code, 10010);
    INT ticks = 0;
    while (Shown().state != 0 && ticks < 200) {
      Tick100ms();
      KernelScan();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(GetWindowX(5), 320);
  }
}

}  // namespace
