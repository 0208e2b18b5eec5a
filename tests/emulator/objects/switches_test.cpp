/*
 * Tests toggle ("TS") and multi-state ("MS") switches, which show one PLC address and write
 * another. Touches queue writes on the simulated link, and the test answers reads and writes by
 * hand to choose the moment a touch arrives: before the first read, during a write or after a link
 * reset. Touches made during a write are kept, but a toggle switch replays them one at a time
 * while a multi-state switch joins them into one step.
 */
#include <gtest/gtest.h>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/plcobjectrecords.h"
#include "emulator/objects/switches.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

using SwitchesTest = PlcObjectFixture;

TEST_F(SwitchesTest, ToggleWritesOneQueuedTouchAfterEachCompletion) {
  // Reads bit 0 of word 100, writes bit 0 of word 101.
  Start({{"TS", Switch(20, 20, 59, 49, kPlc, 0, 100, 0, 101, 2, 0, kRaisedFrame)}});
  AnswerReads();
  for (INT i = 0; i < 3; ++i) {
    Touch(30, 30);
    Release(30, 30);
  }
  ASSERT_EQ(link.queued.size(), 1u);
  const PlcRequest& r = link.queued[0].stRequest;
  EXPECT_EQ(r.nAddress, 101);
  EXPECT_EQ(r.bAccess, 0);
  // The top bit marks the write address, and the rest is the object's index, 0 here, so a
  // write-back can be told from one for the read address.
  EXPECT_EQ(DWORD(r.pFirstNode->nOwner), 0x80000000u) << "the switch's second address";
  size_t answered = 0;
  AnswerAll(answered);
  EXPECT_EQ(Written(), (std::vector<WORD>{1, 0, 1}));
}

TEST_F(SwitchesTest, ToggleShowsItsReadAddressOnly) {
  Start({{"TS", Switch(20, 20, 59, 49, kPlc, 0, 100, 0, 101, 0, 0, kRaisedFrame)}});
  // The write address is already on before the first read, so a switch that looked at the wrong
  // address would be drawn on from the start.
  link.plc[{kPlc, 101}] = 1;
  AnswerReads();
  const std::vector<BYTE> off = Pixels(20, 20, 59, 49);
  EXPECT_FALSE(Blank(20, 20, 59, 49));
  Touch(30, 30);
  Release(30, 30);
  AnswerWrite(0);
  EXPECT_EQ(Pixels(20, 20, 59, 49), off) << "the write address is not shown";
  link.plc[{kPlc, 100}] = 1;
  AnswerReads();
  EXPECT_NE(Pixels(20, 20, 59, 49), off);
}

// The release comes while the 1 is in flight, so the 0 waits for its completion, and the write
// count stays raised until the 0 is answered too.
TEST_F(SwitchesTest, MomentaryToggleReleasedEarlyWritesOneThenZero) {
  Start({{"TS", Switch(20, 20, 59, 49, kPlc, 0, 100, 0, 101, 3, 0, kRaisedFrame)}});
  AnswerReads();
  const INT before = WriteCount();
  Touch(30, 30);
  Release(30, 30);
  AnswerWrite(0);
  EXPECT_EQ(WriteCount(), before + 1);
  ASSERT_EQ(link.queued.size(), 2u);
  AnswerWrite(1);
  EXPECT_EQ(Written(), (std::vector<WORD>{1, 0}));
  EXPECT_EQ(WriteCount(), before);
}

// Just the write address is a station enable bit (569 * 16 + 1 = 9105); the read address is an
// ordinary local bit. The touch must pass although the link is down and station 5 is off.
TEST_F(SwitchesTest, ToggleOnAStationBitWorksOffline) {
  // Local bit 9105: word 569, bit 1.
  Start({{"TS", Switch(20, 20, 59, 49, 0, 0, 100, 1, 569, 0, 0, kRaisedFrame)}});
  ResetPlcConnected();
  g_abStationEnabled[5] = 0;
  AnswerReads();
  Touch(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 1);
  EXPECT_EQ(StationReenableFlags()[5], 1);
}

// Steps larger than the number of states wrap as often as needed: 2 + 7 = 9 gives 1, and 2 - 7 =
// -5 gives 3 with four states. Mode 2 leaves the value alone, and zero or negative state counts
// give 0 instead of a division by zero.
TEST(MultiStatusStepTest, StepsWrapWithinTheStates) {
  struct Case {
    INT mode, v, steps, states, expected;
  };
  for (const Case& c : {Case{0, 3, 1, 4, 0}, Case{1, 0, 1, 4, 3}, Case{0, 2, 7, 4, 1}, Case{1, 2, 7, 4, 3},
                        Case{2, 2, 7, 4, 2}, Case{0, 1, 1, 0, 0}, Case{1, 1, 3, -2, 0}}) {
    EXPECT_EQ(MultiStatusStep(c.mode, c.v, c.steps, c.states), c.expected)
        << c.mode << " " << c.v << " " << c.steps << " " << c.states;
  }
}

TEST_F(SwitchesTest, MultiStatusStepsUpAndDownWithWrap) {
  struct Case {
    BYTE mode;
    WORD start;
    WORD expected;
  };
  for (const Case& c : {Case{0, 3, 0}, Case{1, 0, 3}, Case{0, 1, 2}}) {
    SCOPED_TRACE(int(c.mode));
    Restart();
    // The start value goes to the write address, because steps are taken from there and not from
    // the shown word 100.
    link.plc[{kPlc, 101}] = c.start;
    Start({{"MS", Switch(20, 20, 59, 49, kPlc, 1, 100, 1, 101, c.mode, 4, kRaisedFrame)}});
    Touch(30, 30);
    EXPECT_TRUE(link.queued.empty()) << "rejected before the write address is read";
    AnswerReads();
    Touch(30, 30);
    ASSERT_EQ(link.queued.size(), 1u);
    EXPECT_EQ(link.WrittenWord(0), c.expected);
  }
}

TEST_F(SwitchesTest, MultiStatusWritesQueuedTouchesInOneStep) {
  Start({{"MS", Switch(20, 20, 59, 49, kPlc, 1, 100, 1, 101, 0, 4, kRaisedFrame)}});
  AnswerReads();
  // The first touch writes 1 at once. The other three wait and become a single step, (1 + 3) mod 4
  // = 0, so two writes are made in place of four.
  for (INT i = 0; i < 4; ++i) Touch(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  size_t answered = 0;
  AnswerAll(answered);
  // 0 -> 1, then three more steps from 1.
  EXPECT_EQ(Written(), (std::vector<WORD>{1, 0}));
}

// Two states allow the values 0 and 1; a 2 has no picture, so the area is left blank.
TEST_F(SwitchesTest, MultiStatusShowsItsReadValueInRange) {
  Start({{"MS", Switch(20, 20, 59, 49, kPlc, 1, 100, 1, 101, 0, 2, kRaisedFrame)}});
  link.plc[{kPlc, 100}] = 1;
  AnswerReads();
  EXPECT_FALSE(Blank(20, 20, 59, 49));
  link.plc[{kPlc, 100}] = 2;
  AnswerReads();
  EXPECT_TRUE(Blank(20, 20, 59, 49));
}

// The digits 0x0012 stand for 12, which lies within the 20 states. Mode 2 does not step, so the
// same digits go back.
TEST_F(SwitchesTest, BcdMultiStatusWritesDigits) {
  link.plc[{kPlc, 101}] = 0x0012;
  Start({{"MS", Switch(20, 20, 59, 49, kPlc, 0x81, 100, 0x81, 101, 2, 20, kRaisedFrame)}});
  AnswerReads();
  Touch(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 0x0012);
}

TEST_F(SwitchesTest, LinkResetLetsASwitchWhoseWriteWasLostWriteAgain) {
  Start({{"TS", Switch(20, 20, 59, 49, kPlc, 0, 100, 0, 101, 0, 0, kRaisedFrame)},
         {"MS", Switch(100, 20, 139, 49, kPlc, 1, 110, 1, 111, 0, 4, kRaisedFrame)}});
  AnswerReads();
  Touch(30, 30);
  Release(30, 30);
  Touch(110, 30);
  ASSERT_EQ(link.queued.size(), 2u);
  Touch(30, 30);
  Release(30, 30);
  EXPECT_EQ(link.queued.size(), 2u);
  // Neither write is ever answered, so both switches are stuck until this event reaches them. One
  // touch each then brings the total to exactly four, which shows that the touch held before the
  // reset adds no write of its own.
  BroadcastWindowEvent(kBase, 66, 0);
  Touch(30, 30);
  Release(30, 30);
  Touch(110, 30);
  EXPECT_EQ(link.queued.size(), 4u);
}

}  // namespace
