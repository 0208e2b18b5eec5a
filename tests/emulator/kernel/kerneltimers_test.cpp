/*
 * Steps the kernel's timers by hand, one call for each millisecond or 100 ms tick, and checks what
 * lands in the message rings. Starting a timer fills a table slot, a tick that makes it due posts
 * a message, and Drain collects the messages posted since the last Drain. The same approach covers
 * the tick counters, the screen saver, the CPU monitor and the quiet times, while the clock test
 * reads its result back from recipe words. The tables and counters are global, so SetUp resets
 * them for each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"
#include "tests/emulator/kernel/panelfixture.h"

namespace sp = hmi::sysparam;

namespace {

class KernelTimersTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    TimerSecondTableReset();
    TimerMsTableReset();
    MsCounterReset();
    Set100msCounter(0);
    BacklightReset();
    CpuMonitorReset();
    PlcConnectionReset();
  }
  // Counts only priority messages carrying OE_TIMER, so other traffic in the rings does not
  // disturb the totals.
  static INT TimerPosts(const std::vector<RingMessage>& messages) {
    INT n = 0;
    for (const RingMessage& m : messages) n += m.bPriority && m.stMessage.nEvent == OE_TIMER;
    return n;
  }
  static void Ticks100(INT n) {
    for (INT i = 0; i < n; ++i) Tick100ms();
  }
};

TEST_F(KernelTimersTest, MillisecondTimerOfPeriodOnePostsEveryTick) {
  TimerStartMs(10001, 0, 0, 1, 42);
  for (INT i = 0; i < 3; ++i) Tick1ms();
  const std::vector<RingMessage> posted = Drain();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0], (RingMessage{true, {10001, 0, OE_TIMER, 42}}));
  EXPECT_EQ(GetMsCounter(), 3u);
  // Local dword 9030 mirrors the millisecond counter, as 9034 does the 100 ms counter in the next
  // test.
  EXPECT_EQ(LocalReadDword(9030), 3u);
  EXPECT_EQ(link.CountOf("RequestGapTick"), 3);
  EXPECT_EQ(link.CountOf("CommTick"), 0);   // the kernel is not running
}

TEST_F(KernelTimersTest, PeriodicTimerWaitsForTheConnectionUnlessACodeOwnsIt) {
  TimerStartSecond(20, 1, kTimerPeriodic, 10, 0);
  TimerStartSecond(10005, 0, kTimerPeriodic, 10, 0);
  // Thirty ticks at a period of 10 make three posts, and all three come from window 10005. The
  // timer of window 20 stays silent until the PLC is connected, after which ten more ticks bring
  // one post from each.
  Ticks100(30);
  std::vector<RingMessage> posted = Drain();
  ASSERT_EQ(TimerPosts(posted), 3);
  for (const RingMessage& m : posted) EXPECT_EQ(m.stMessage.nWindow, 10005);
  EXPECT_EQ(LocalReadDword(9034), 30u);
  SetPlcConnected();
  Ticks100(10);
  EXPECT_EQ(TimerPosts(Drain()), 2);
  EXPECT_EQ(SecondTimersInUse(), 2);
}

TEST_F(KernelTimersTest, OneShotModes) {
  TimerStartSecond(20, 0, kTimerOneShotConnected, 2, 0);   // falls due disconnected: freed, silent
  TimerStartSecond(21, 0, kTimerOneShot, 2, 0);            // posts always
  TimerStartSecond(22, 0, 7, 2, 0);                        // unknown mode: runs on, silent
  Ticks100(4);
  const std::vector<RingMessage> posted = Drain();
  ASSERT_EQ(TimerPosts(posted), 1);
  EXPECT_EQ(posted[0].stMessage.nWindow, 21);
  // Both one-shot timers have given up their slots. The one left is the timer with the unknown
  // mode.
  EXPECT_EQ(SecondTimersInUse(), 1);
}

TEST_F(KernelTimersTest, PeriodOfZeroOrLessCountsAsOneTick) {
  TimerStartSecond(10000, 0, kTimerPeriodic, 0, 0);
  TimerStartMs(10000, 1, 0, -5, 0);
  // Both periods count as 1, so two 100 ms ticks post twice and one millisecond tick posts once,
  // three in total.
  Ticks100(2);
  Tick1ms();
  EXPECT_EQ(TimerPosts(Drain()), 3);
}

TEST_F(KernelTimersTest, FullTablesRefuseAndStopsFreeSlots) {
  // The index doubles as the data, so each timer can be stopped by its own exact triple further
  // down.
  for (INT i = 0; i < kSecondTimerSlots; ++i) TimerStartSecond(30, i, kTimerPeriodic, 10, i);
  EXPECT_TRUE(raised.empty());
  // The table is full, so this start is refused and reported through a system message. The same
  // start succeeds below once a slot is free.
  TimerStartSecond(30, 999, kTimerPeriodic, 10, 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10021, 10104}}));
  TimerStopSecond(30, 17, 17);
  TimerStopSecond(30, 18, 0);   // data differs: no match
  EXPECT_EQ(SecondTimersInUse(), kSecondTimerSlots - 1);
  TimerStartSecond(30, 999, kTimerPeriodic, 10, 0);
  EXPECT_EQ(raised.size(), 1u);
  // The return value is 1 although many timers were stopped, so it is not a count of them.
  EXPECT_EQ(TimerStopWindowSeconds(30), 1);
  EXPECT_EQ(SecondTimersInUse(), 0);

  // The loop runs one past the table size to provoke the refusal. Odd indexes belong to window 40
  // and even ones to 41, so stopping window 40 leaves half the table in use.
  for (INT i = 0; i <= kMsTimerSlots; ++i) TimerStartMs(i % 2 ? 40 : 41, i, 0, 5, 0);
  EXPECT_EQ(raised.back(), (std::pair<INT, INT>{10020, 10103}));
  TimerStopWindowMs(40);
  EXPECT_EQ(MsTimersInUse(), kMsTimerSlots / 2);
}

TEST_F(KernelTimersTest, HaltStopsTimersButNotCounters) {
  TimerStartSecond(10000, 0, kTimerPeriodic, 1, 0);
  TimerStartMs(10000, 0, 0, 1, 0);
  KernelHalted = 1;
  Ticks100(3);
  Tick1ms();
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(Get100msCounter(), 3u);
  EXPECT_EQ(GetMsCounter(), 1u);
}

TEST_F(KernelTimersTest, ScreenSaverMinute) {
  SetSystemParameterByte(sp::kSaverMinutes, 1);
  // A saver minute lasts 601 ticks: 600 leave the backlight on and the next one turns it off.
  for (INT i = 0; i < 600; ++i) BacklightSaverTick();
  EXPECT_FALSE(IsBacklightOff());
  BacklightSaverTick();
  EXPECT_TRUE(IsBacklightOff());
  EXPECT_EQ(host.fullRedraws, 1);
  EXPECT_EQ(Drain(), (std::vector<RingMessage>{{false, {100001, 0, 'P', 0}}}));
  BacklightOff();   // already off: nothing
  EXPECT_TRUE(Drain().empty());
  BacklightOn();
  EXPECT_EQ(Drain(), (std::vector<RingMessage>{{false, {100001, 0, 'Z', 0}}}));

  SetSystemParameterByte(sp::kSaverMinutes, 2);
  BacklightSaverRestart();
  // Two minutes take 2 * 601 = 1202 ticks, so after 1201 the light is still on.
  for (INT i = 0; i < 601 * 2 - 1; ++i) BacklightSaverTick();
  EXPECT_FALSE(IsBacklightOff());
  BacklightSaverTick();
  EXPECT_TRUE(IsBacklightOff());
}

TEST_F(KernelTimersTest, CpuMonitorReportsEveryHalfSecond) {
  SetSystemParameterByte(sp::kCpuMonitor, 1);
  SetSystemParameterByte(sp::kPopupSlots, 4);
  SetSystemParameterByte(sp::kTouchMessages, 1);
  CpuMonitorTick();
  EXPECT_TRUE(Drain().empty());   // not started
  CpuMonitorStart();
  // Tick1ms moves the time on and CpuMonitorTick does the reporting. At 500 ms nothing is posted
  // yet, and the 501st millisecond brings the report.
  for (INT i = 0; i < 500; ++i) Tick1ms();
  CpuMonitorTick();
  EXPECT_TRUE(Drain().empty());
  Tick1ms();
  CpuMonitorTick();
  EXPECT_EQ(Drain(), (std::vector<RingMessage>{{false, {3, 5, OE_CPU_MONITOR_SHOW, 50}}}));
}

// The kernel thread sleeps as long as these say while nothing else is due:
// the tick they name is the one that posts, never one after it.
TEST_F(KernelTimersTest, QuietTimeEndsAtTheTickThatPosts) {
  EXPECT_EQ(MsTimersQuietMs(), kKernelQuietForever);
  EXPECT_EQ(CpuMonitorQuietMs(), kKernelQuietForever);
  TimerStartMs(10001, 0, 0, 37, 0);
  TimerStartMs(10002, 0, 0, 50, 0);
  for (INT i = 0; i < 10; ++i) Tick1ms();
  // The nearest timer decides: after 10 ticks the period of 37 has 27 left and the period of 50
  // has 40.
  ASSERT_EQ(MsTimersQuietMs(), 27u);
  for (INT i = 0; i < 26; ++i) Tick1ms();
  EXPECT_EQ(TimerPosts(Drain()), 0);
  EXPECT_EQ(MsTimersQuietMs(), 1u);
  Tick1ms();
  EXPECT_EQ(TimerPosts(Drain()), 1);
  // The timer that just fired has a full 37 ticks ahead again, so the other one is now nearest,
  // with 50 - 37 = 13 left.
  EXPECT_EQ(MsTimersQuietMs(), 13u);
  KernelHalted = 1;   // a halted kernel's timers never fall due
  EXPECT_EQ(MsTimersQuietMs(), kKernelQuietForever);
  KernelHalted = 0;
  TimerMsTableReset();
  Drain();

  SetSystemParameterByte(sp::kCpuMonitor, 1);
  CpuMonitorStart();
  for (INT i = 0; i < 100; ++i) {
    Tick1ms();
    CpuMonitorTick();
  }
  const DWORD quiet = CpuMonitorQuietMs();
  // Starting at 1 makes this quiet - 1 ticks, all of which must stay silent. The tick after the
  // loop is the one that posts.
  for (DWORD i = 1; i < quiet; ++i) {
    Tick1ms();
    CpuMonitorTick();
  }
  EXPECT_TRUE(Drain().empty());
  Tick1ms();
  CpuMonitorTick();
  EXPECT_EQ(Drain().size(), 1u);

  // Whatever waits in a ring is due at once; the fake link is never quiet.
  EXPECT_EQ(KernelQuietMs(), 1u);
}

TEST_F(KernelTimersTest, ClockWordsInBcd) {
  host.clock.SetLocalTime({2026, 12, 14, 1, 9, 41, 7});
  // A call with 5 leaves the year word at 60005 untouched, while the call with 0 below fills all
  // seven words.
  ReadClock(5);
  EXPECT_EQ(RecipeReadWord(60005), 0);
  ReadClock(0);
  // The order is second, minute, hour, day, month, year, weekday. Each decimal digit takes four
  // bits, so minute 41 is stored as 0x41 and the year as 0x2026.
  const WORD expected[] = {0x07, 0x41, 0x09, 0x14, 0x12, 0x2026, 0x01};
  for (INT i = 0; i < 7; ++i) EXPECT_EQ(RecipeReadWord(60000 + i), expected[i]) << i;
}

}  // namespace
