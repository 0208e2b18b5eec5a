#include <gtest/gtest.h>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/plcobjectrecords.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

class LampsTest : public PlcObjectFixture {
 protected:
  BitLampRecord& BitLamp(INT index) { return *reinterpret_cast<BitLampRecord*>(Object(index)); }
  WordLampRecord& WordLamp(INT index) { return *reinterpret_cast<WordLampRecord*>(Object(index)); }
};

TEST_F(LampsTest, BitLampDrawsEachNewBitOnce) {
  Start({{"BL", Lamp(20, 20, 59, 49, kPlc, 3, 100, 0, 0, kRaisedFrame)}});
  EXPECT_TRUE(Blank(20, 20, 59, 49)) << "nothing before the first value";
  EXPECT_EQ(AskWindowObjects(kBase), 0) << "not drawn yet";

  link.plc[{kPlc, 100}] = 0x0001;   // bit 3 off
  AnswerReads();
  EXPECT_FALSE(Blank(20, 20, 59, 49));
  EXPECT_EQ(BitLamp(0).nShownState, 0);
  EXPECT_EQ(AskWindowObjects(kBase), 1);
  const std::vector<BYTE> off = Pixels(20, 20, 59, 49);

  const size_t dirty = host.dirtyRects.size();
  AnswerReads();
  EXPECT_EQ(host.dirtyRects.size(), dirty) << "an unchanged bit draws nothing";

  link.plc[{kPlc, 100}] = 0x0008;
  AnswerReads();
  EXPECT_EQ(BitLamp(0).nShownState, 1);
  EXPECT_NE(Pixels(20, 20, 59, 49), off);
}

TEST_F(LampsTest, BlinkingLampsKeepStepAndResumeAfterTheLinkReturns) {
  Start({{"BL", Lamp(20, 20, 59, 49, kPlc, 0, 100, 1, 2, kRaisedFrame)},
         {"BL", Lamp(100, 20, 139, 49, kPlc, 0, 200, 1, 2, kRaisedFrame)},
         {"BL", Lamp(200, 20, 239, 49, kPlc, 0, 300, 2, 0, kRaisedFrame)}});
  EXPECT_EQ(BitLamp(2).bByte15, 1) << "a blink period of 0 counts as 1";

  link.plc[{kPlc, 100}] = 1;
  AnswerReads();
  Ticks(1);
  link.plc[{kPlc, 200}] = 1;   // the second lamp starts a tick later
  AnswerReads();
  // Each lamp shows its lit state until its first timer, which ends on the
  // next multiple of the period on the shared 100 ms counter; from then on
  // both switch on the same ticks, wherever the counter stood at the start.
  Ticks(2);
  std::vector<INT> first, second;
  for (INT i = 0; i < 8; ++i) {
    Ticks(1);
    first.push_back(BitLamp(0).nShownState);
    second.push_back(BitLamp(1).nShownState);
  }
  EXPECT_EQ(first, second);
  INT changes = 0;
  for (size_t i = 1; i < first.size(); ++i) changes += first[i] != first[i - 1];
  EXPECT_GE(changes, 3) << "state 0 and blank alternate every two ticks";
  for (INT state : first) EXPECT_TRUE(state == 0 || state == -1);

  // Off line the one-shot timer runs out without a message: the blinking stops.
  ResetPlcConnected();
  Ticks(4);
  SetPlcConnected();
  const INT stopped = BitLamp(0).nShownState;
  Ticks(4);
  EXPECT_EQ(BitLamp(0).nShownState, stopped);
  // The link came back: the unchanged bit counts as new and the blinking resumes.
  SendObjectEvent(kBase, 0, 66, 0);
  AnswerReads();
  std::vector<INT> resumed;
  for (INT i = 0; i < 4; ++i) {
    Ticks(1);
    resumed.push_back(BitLamp(0).nShownState);
  }
  EXPECT_NE(std::count(resumed.begin(), resumed.end(), -1), 0);
  EXPECT_NE(std::count(resumed.begin(), resumed.end(), 0), 0);
}

// The kernel thread may owe 100 ms ticks when a bit arrives from another
// thread; a lamp started then still switches with the others of its period.
TEST_F(LampsTest, BlinkingLampsOfOnePeriodSwitchTogetherAroundAnOwedTick) {
  static DWORD s_owedHundreds = 0;
  SetKernelOwedRoutine([](DWORD* ms, DWORD* hundreds) {
    *ms = 0;
    *hundreds = s_owedHundreds;
  });
  struct Restore {
    ~Restore() {
      SetKernelOwedRoutine(nullptr);
      s_owedHundreds = 0;
    }
  } restore;

  for (DWORD owed : {0u, 1u, 2u}) {
    SCOPED_TRACE(testing::Message() << owed << " ticks owed when the first lamp starts");
    Start({{"BL", Lamp(20, 20, 59, 49, kPlc, 0, 100, 1, 5, kRaisedFrame)},
           {"BL", Lamp(100, 20, 139, 49, kPlc, 0, 200, 1, 5, kRaisedFrame)}});
    Set100msCounter(2);
    s_owedHundreds = owed;
    link.plc[{kPlc, 100}] = 1;
    link.plc[{kPlc, 200}] = 0;
    AnswerReads();
    // The owed ticks run; then the second lamp starts, nothing owed.
    Ticks(INT(owed));
    s_owedHundreds = 0;
    link.plc[{kPlc, 200}] = 1;
    AnswerReads();
    for (DWORD counter = Get100msCounter() + 1; counter <= 16; ++counter) {
      Ticks(1);
      ASSERT_EQ(BitLamp(0).nShownState, BitLamp(1).nShownState) << "at counter " << counter;
    }
    EXPECT_EQ(BitLamp(0).nShownState, (16 / 5) % 2 == 0 ? 0 : -1);
  }
}

TEST_F(LampsTest, BitLampOffStateIsSteady) {
  Start({{"BL", Lamp(20, 20, 59, 49, kPlc, 0, 100, 1, 1, kRaisedFrame)}});
  link.plc[{kPlc, 100}] = 0;
  AnswerReads();
  for (INT i = 0; i < 4; ++i) {
    Ticks(1);
    EXPECT_EQ(BitLamp(0).nShownState, 0);
  }
}

TEST_F(LampsTest, WordLampShowsStatesInRangeOnly) {
  // Three states, the value in BCD.
  Start({{"WL", Lamp(20, 20, 59, 49, kPlc, 0x81, 100, 0, 3, kRaisedFrame)}});
  EXPECT_EQ(WordLamp(0).sPlcValue, -1);
  link.plc[{kPlc, 100}] = 0x0001;
  AnswerReads();
  EXPECT_FALSE(Blank(20, 20, 59, 49));
  const std::vector<BYTE> one = Pixels(20, 20, 59, 49);
  link.plc[{kPlc, 100}] = 0x0012;   // 12: no such state
  AnswerReads();
  EXPECT_EQ(WordLamp(0).sPlcValue, 12);
  EXPECT_TRUE(Blank(20, 20, 59, 49));
  link.plc[{kPlc, 100}] = 0x0000;
  AnswerReads();
  EXPECT_NE(Pixels(20, 20, 59, 49), one);
  EXPECT_FALSE(Blank(20, 20, 59, 49));
}

TEST_F(LampsTest, RedrawModeOneRedrawsTheAreaThroughTheLamp) {
  Start({{"BL", Lamp(20, 20, 59, 49, kPlc, 0, 100, 0, 0, kRaisedFrame)}});
  w_stScreenManager.w_bObjectDrawMode = 1;
  link.plc[{kPlc, 100}] = 1;
  AnswerReads();
  EXPECT_FALSE(Blank(20, 20, 59, 49));
  w_stScreenManager.w_bObjectDrawMode = 2;   // any other mode draws nothing
  link.plc[{kPlc, 100}] = 0;
  const std::vector<BYTE> before = Pixels(20, 20, 59, 49);
  AnswerReads();
  EXPECT_EQ(Pixels(20, 20, 59, 49), before);
}

}  // namespace
