/*
 * Runs Set Bit ("SB") and Set Word ("SW") objects, and a toggle switch in one case, against a
 * simulated PLC link, and checks which writes they queue, with what value and when. A test lays
 * out a window with Start, answers the opening reads if its mode needs them, then drives the
 * object with touches, events or clock ticks. Writes pile up in link.queued and stay in flight
 * until the test answers them; that answer lets an object go on to its next write. WriteCount is
 * checked beside the queue, since it shows how long a write holds the window. StepUp and StepDown
 * are also checked on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/plcobjectrecords.h"
#include "emulator/objects/setobjects.h"
#include "formats/systemparameters.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

// Gives typed views of the records behind the fixture's objects. The index is the object's place
// in the list passed to Start, and the cast checks nothing, so it must name an object of the
// matching kind.
class SetObjectsTest : public PlcObjectFixture {
 protected:
  SetBitRecord& SetBit(INT index) { return *reinterpret_cast<SetBitRecord*>(Object(index)); }
  SetWordRecord& SetWordAt(INT index) { return *reinterpret_cast<SetWordRecord*>(Object(index)); }
};

// A touch before the first read is dropped, while a touch during a write is counted and replayed
// later. The state byte tells these apart: 1 means the address has been read and is idle, 2 means
// a write is in flight.
TEST_F(SetObjectsTest, ToggleTouchQueuesTheWriteAndReplaysTouchesFromEachWriteBack) {
  Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 3, 100, 2, 0, kRaisedFrame)}});
  Touch(30, 30);
  EXPECT_TRUE(link.queued.empty()) << "the address has not been read yet";

  AnswerReads();
  EXPECT_EQ(SetBit(0).bWriteState, 1);
  Touch(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  const QueuedPlcRequest& q = link.queued[0];
  EXPECT_EQ(q.nKind, 1);
  EXPECT_EQ(q.nAtHead, 0);
  EXPECT_EQ(q.stRequest.nWindow, kBase);
  EXPECT_EQ(q.stRequest.bKind, 1);
  EXPECT_EQ(q.stRequest.bAccess, 0);
  EXPECT_EQ(q.stRequest.bDeviceType, kPlc);
  EXPECT_EQ(q.stRequest.nAddress, 100);
  // For a bit write the count field carries the bit number, here 3, and the data holds just the
  // new bit value, so it is 1 and not the mask 0x0008.
  EXPECT_EQ(q.stRequest.nCount, 3);
  EXPECT_EQ(q.stRequest.nWindowPatternId, GetWindowPatternId(kBase));
  ASSERT_NE(q.stRequest.pFirstNode, nullptr);
  EXPECT_EQ(q.stRequest.pFirstNode->nOwner, 0);
  EXPECT_EQ(q.abData[0], 1);
  EXPECT_EQ(q.abData[1], 0);
  EXPECT_EQ(SetBit(0).bWriteState, 2);

  Release(30, 30);
  Touch(30, 30);
  Release(30, 30);
  Touch(30, 30);
  EXPECT_EQ(link.queued.size(), 1u) << "touches in flight are counted";
  EXPECT_EQ(SetBit(0).nQueuedTouches, 2);
  // The first answer queues the write for a counted touch, and that one's answer the next, so
  // answering must go on through requests that appear meanwhile. Each toggle starts from the bit
  // just written: 1, then 0, then 1, which leaves bit 3 of word 100 set.
  size_t answered = 0;
  AnswerAll(answered);
  EXPECT_EQ(Written(), (std::vector<WORD>{1, 0, 1}));
  EXPECT_EQ(SetBit(0).bWriteState, 1);
  EXPECT_EQ((link.plc[{kPlc, 100}]), 0x0008);
}

// Both objects use bit 3 of word 100. No read is answered after the touch, so the lamp's change
// can come only from the write-back, and the unchanged pixels before AnswerWrite show that queuing
// alone does not redraw it.
TEST_F(SetObjectsTest, WriteBackRedrawsALampOnTheSameWordAtOnce) {
  Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 3, 100, 0, 0, kRaisedFrame)},
         {"BL", Lamp(100, 20, 139, 49, kPlc, 3, 100, 0, 0, kRaisedFrame)}});
  AnswerReads();
  const std::vector<BYTE> off = Pixels(100, 20, 139, 49);
  Touch(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Pixels(100, 20, 139, 49), off);
  AnswerWrite(0);
  EXPECT_NE(Pixels(100, 20, 139, 49), off) << "the lamp shows the written bit without another poll";
  const BitLampRecord& lamp = *reinterpret_cast<BitLampRecord*>(Object(1));
  EXPECT_EQ(lamp.nShownState, 1);
}

// The write is never answered here, so the picture depends on the press alone and must return
// pixel for pixel on release.
TEST_F(SetObjectsTest, PressedPictureFollowsTheTouch) {
  Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 3, 100, 0, 0, kRaisedFrame)}});
  AnswerReads();
  const std::vector<BYTE> released = Pixels(20, 20, 59, 49);
  Touch(30, 30);
  EXPECT_NE(Pixels(20, 20, 59, 49), released);
  Release(30, 30);
  EXPECT_EQ(Pixels(20, 20, 59, 49), released);
}

// Mode 3 writes 1 on press and 0 on release. A release while the 1 is still in flight must not
// overtake it, or the bit could end up on; the 0 is queued only when the first write completes.
TEST_F(SetObjectsTest, MomentaryReleaseDuringThePressWriteWritesZeroAfterIt) {
  Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 0, 100, 3, 0, kRaisedFrame)}});
  AnswerReads();
  const INT before = WriteCount();
  Touch(30, 30);
  EXPECT_EQ(WriteCount(), before + 1);
  Release(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  AnswerWrite(0);
  ASSERT_EQ(link.queued.size(), 2u);
  // The count does not drop between the two writes. If it did, the window would look free while
  // the bit is still on.
  EXPECT_EQ(WriteCount(), before + 1) << "held until the release write completes";
  AnswerWrite(1);
  EXPECT_EQ(Written(), (std::vector<WORD>{1, 0}));
  EXPECT_EQ(WriteCount(), before);
}

// Mode 4 writes 1 when the window opens. With the link answering 1 for its bit write mode, nothing
// is queued until the first read arrives, yet the write is counted from the start.
TEST_F(SetObjectsTest, WindowOpenWriteWaitsForTheFirstReadWhenTheLinkSaysSo) {
  link.bitWriteModeAnswer = 1;
  Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 3, 100, 4, 0, kRaisedFrame)}});
  EXPECT_TRUE(link.queued.empty());
  EXPECT_EQ(WriteCount(), 1);
  AnswerReads();
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 1);
  EXPECT_EQ(WriteCount(), 1);
  AnswerWrite(0);
  EXPECT_EQ(WriteCount(), 0);
}

// Mode 5 is the counterpart that writes 0. No read is answered, so the write cannot depend on
// knowing the bit's present value.
TEST_F(SetObjectsTest, WindowOpenWriteGoesOutAtOnceByDefault) {
  Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 3, 100, 5, 0, kRaisedFrame)}});
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 0);
  EXPECT_EQ(link.queued[0].stRequest.nReserved2, 1) << "marked as a window-open write";
  EXPECT_GE(link.CountOf("PlcReplyDistribute"), 1);
}

TEST_F(SetObjectsTest, StationEnableBitWorksOfflineAndAsksForTheStation) {
  // Local bit 9105 = word 569, bit 1: station 5.
  Start({{"SB", Lamp(20, 20, 59, 49, 0, 1, 569, 0, 0, kRaisedFrame)}});
  AnswerReads();
  // The link is marked down and station 5 disabled before the touch, a state in which an ordinary
  // PLC bit could not be set. The enable bit has to get through, as it is the way to ask for the
  // station again.
  ResetPlcConnected();
  g_abStationEnabled[5] = 0;
  Touch(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 1);
  EXPECT_EQ(StationReenableFlags()[5], 1);
}

// A project that names stations in its addresses carries one in every
// address, a local bit's too. With every station switched off (the whole line
// pulled) a Set Bit and a toggle switch on local bit 100 still toggle it at
// each press, since a local bit belongs to no station (nor does a recipe
// bit); the enable bit of station 1 (local bit 9101) still asks for the
// station; a Set Bit on a PLC bit of station 1 stays refused.
TEST_F(SetObjectsTest, ALocalBitWorksWhateverStationIsOff) {
  constexpr DWORD kStation1 = 1u << 24;
  constexpr BYTE kLocalBits = 0;
  constexpr BYTE kRecipeBits = 120;
  const DWORD lb100 = kStation1 | 6;   // word 6, bit 4
  // The objects stand 60 pixels apart, so the touches at x = 30, 90, 150, 210 and 270 hit them in
  // list order. The third is the station bit: word 568, bit 13 gives 568 * 16 + 13 = 9101.
  Start({{"SB", Lamp(20, 20, 59, 49, kLocalBits, 4, lb100, 2, 0, kRaisedFrame)},
         {"TS", Switch(80, 20, 119, 49, kLocalBits, 4, lb100, 4, lb100, 2, 0, kRaisedFrame)},
         {"SB", Lamp(140, 20, 179, 49, kLocalBits, 13, kStation1 | 568, 0, 0, kRaisedFrame)},
         {"SB", Lamp(200, 20, 239, 49, kPlc, 3, kStation1 | 100, 2, 0, kRaisedFrame)},
         {"SB", Lamp(260, 20, 299, 49, kRecipeBits, 0, kStation1 | 10, 2, 0, kRaisedFrame)}},
        [](ObjectFileBuilder& b) {
          b.SetParam8(hmi::sysparam::kStationAddressing, 1);
          b.SetParam8(hmi::sysparam::kPlcStation, 1);
          b.SetParam8(hmi::sysparam::kBuzzer, 1);
        });
  AnswerReads();
  // The stations go off only after the reads are answered, so a refusal below is due to the
  // station and not to an unread address.
  std::fill(std::begin(g_abStationEnabled), std::end(g_abStationEnabled), BYTE{0});

  // The toggle switch goes on from the bit the Set Bit left on; a Set Bit on
  // a recipe bit toggles it alike.
  size_t answered = 0;
  // The odd number of presses matters. Starting from 0, five presses write 1, 0, 1, 0, 1 and leave
  // the shared local bit on, so the switch at x = 90 must begin with 0. Each write is answered
  // before the next press, otherwise the press would be counted instead of queued.
  for (const auto& [x, first] : {std::pair{30, WORD{1}}, std::pair{90, WORD{0}}, std::pair{270, WORD{1}}}) {
    SCOPED_TRACE(x);
    std::vector<WORD> written;
    for (int press = 0; press < 5; ++press) {
      const size_t before = link.queued.size();
      Touch(x, 30);
      Release(x, 30);
      ASSERT_EQ(link.queued.size(), before + 1) << "press " << press;
      written.push_back(link.WrittenWord(before));
      AnswerAll(answered);
    }
    const WORD second = WORD(1 - first);
    EXPECT_EQ(written, (std::vector<WORD>{first, second, first, second, first}));
  }

  // The presses above may have left tones behind, so the list is emptied to make sure the one
  // found belongs to the refused touch.
  host.tones.clear();
  const size_t before = link.queued.size();
  Touch(210, 30);
  Release(210, 30);
  EXPECT_EQ(link.queued.size(), before) << "a PLC bit of a switched-off station";
  EXPECT_FALSE(host.tones.empty()) << "the refused touch is heard";

  Touch(150, 30);
  ASSERT_EQ(link.queued.size(), before + 1);
  EXPECT_EQ(link.WrittenWord(before), 1);
  EXPECT_EQ(StationReenableFlags()[1], 1);
}

// Each mode reacts to one event and writes a fixed value, without any read being answered first.
TEST_F(SetObjectsTest, EventModesWriteTheirValue) {
  struct Case {
    BYTE mode;
    INT event;
    WORD value;
  };
  for (const Case& c : {Case{7, OE_WINDOW_CLOSE, 1}, Case{10, 69, 0}, Case{11, 70, 1}, Case{14, 80, 0},
                        Case{15, 82, 1}, Case{18, 90, 0}}) {
    SCOPED_TRACE(int(c.mode));
    Restart();
    Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 3, 100, c.mode, 0, kRaisedFrame)}});
    // An event belonging to no case is sent first and must queue nothing. Mode 15 gets 83 instead,
    // the direct neighbour of its own 82.
    SendObjectEvent(kBase, 0, c.event == 82 ? 83 : 66, 0);   // not its event
    EXPECT_TRUE(link.queued.empty());
    SendObjectEvent(kBase, 0, c.event, 0);
    ASSERT_EQ(link.queued.size(), 1u);
    EXPECT_EQ(link.WrittenWord(0), c.value);
  }
}

TEST_F(SetObjectsTest, PeriodicToggleWritesOnItsTimer) {
  Start({{"SB", Lamp(20, 20, 59, 49, kPlc, 3, 100, 6, 2, kRaisedFrame)}});
  AnswerReads();
  Ticks(2);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 1);
}

// ---- Set word -----------------------------------------------------------------

TEST(SetWordStepTest, SixteenBitStepsKeepTheValueWhenTheyWrap) {
  EXPECT_EQ(StepUp(32767, 1), 32767);
  EXPECT_EQ(StepUp(100, 5), 105);
  EXPECT_EQ(StepUp(-5, -3), -8);
  EXPECT_EQ(StepDown(-32768, 1), -32768);
  EXPECT_EQ(StepDown(5, 10), -5);
}

// Mode 0 writes the constant, mode 1 adds it and mode 2 subtracts it, and a result beyond the
// limit queues nothing. So 10 + 5 = 15 is written under limit 100, 100 + 1 is not, and 5 - 10 = -5
// is dropped because it lies below -3.
TEST_F(SetObjectsTest, TouchModesWriteByTheirRule) {
  struct Case {
    BYTE mode;
    SHORT constant, limit, value;
    std::optional<WORD> written;
  };
  const Case cases[] = {
      {0, 7, 0, 3, 7},
      {1, 1, 32767, 32767, 32767},   // the wrapped sum is replaced by the value
      {1, 1, 100, 100, std::nullopt},
      {1, 5, 100, 10, 15},
      {2, 10, -3, 5, std::nullopt},
      {2, 3, 0, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode) * 1000 + c.value);
    Restart();
    link.plc[{kPlc, 100}] = WORD(c.value);
    Start({{"SW", SetWord(20, 20, 59, 49, kPlc, 1, 100, c.mode, 0, c.constant, c.limit)}});
    AnswerReads();
    Touch(30, 30);
    if (c.written) {
      ASSERT_EQ(link.queued.size(), 1u);
      EXPECT_EQ(link.WrittenWord(0), *c.written);
    } else {
      EXPECT_TRUE(link.queued.empty());
    }
  }
}

// The constant 12 goes out as the digits 0x0012, not as binary 0x000C. The top bit of 0x81 is the
// only difference from the plain word type 1 used by the other tests.
TEST_F(SetObjectsTest, BcdSetWordWritesDigits) {
  Start({{"SW", SetWord(20, 20, 59, 49, kPlc, 0x81, 100, 0, 0, 12, 0)}});
  AnswerReads();
  Touch(30, 30);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 0x0012);
}

// Mode 6 restarts at 0 once 20 + 10 passes 25, and mode 7 restarts at 25 once 5 - 10 falls below
// 0. Mode 9 turns round at the ends and steps from the end itself: after 20 comes 25 - 10 = 15,
// after 5 comes 0 + 10 = 10. Modes 10 and 11 move by one between constant and limit, 5 to 7, and
// wrap.
TEST_F(SetObjectsTest, PeriodicModesCountByTheirRule) {
  struct Case {
    BYTE mode;
    SHORT constant, limit, start;
    std::vector<WORD> expected;
  };
  const Case cases[] = {
      {6, 10, 25, 0, {10, 20, 0, 10, 20, 0}},
      {7, 10, 25, 15, {5, 25, 15, 5}},
      {9, 10, 25, 0, {10, 20, 15, 5, 10, 20}},
      {10, 5, 7, 0, {5, 6, 7, 5}},
      {11, 5, 7, 6, {5, 7, 6, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Restart();
    link.plc[{kPlc, 100}] = WORD(c.start);
    Start({{"SW", SetWord(20, 20, 59, 49, kPlc, 1, 100, c.mode, 50, c.constant, c.limit)}});
    AnswerReads();
    size_t answered = 0;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // The timer event is sent by hand, so the object's period plays no part. Answering each
      // write gives the next step its starting value.
      SendObjectEvent(kBase, 0, OE_TIMER, 0);
      AnswerAll(answered);
    }
    EXPECT_EQ(Written(), c.expected);
  }
}

// Four ticks would allow more steps, but 2 + 1 passes the limit, so just 1 and 2 are written. The
// timer is given back on release, not at the limit.
TEST_F(SetObjectsTest, JogStepsWhileHeldAndStopsAtTheLimit) {
  // JOG++ by 1 up to 2, delay and speed one tick each.
  Start({{"SW", SetWord(20, 20, 59, 49, kPlc, 1, 100, 3, 0x11, 1, 2)}});
  AnswerReads();
  const INT timers = SecondTimersInUse();
  Touch(30, 30);
  size_t answered = 0;
  AnswerAll(answered);
  for (INT i = 0; i < 4; ++i) {
    Ticks(1);
    AnswerAll(answered);
  }
  EXPECT_EQ(Written(), (std::vector<WORD>{1, 2}));
  EXPECT_EQ(SecondTimersInUse(), timers + 1) << "held at the limit, the timer keeps running";
  Release(30, 30);
  Ticks(3);
  EXPECT_EQ(link.queued.size(), 2u);
  EXPECT_EQ(SecondTimersInUse(), timers);
}

// The word already stands at the limit 5, and 5 - 1 = 4 would fall below it, so the touch neither
// writes nor takes a timer.
TEST_F(SetObjectsTest, JogDownBelowTheLimitStartsNoTimer) {
  link.plc[{kPlc, 100}] = 5;
  Start({{"SW", SetWord(20, 20, 59, 49, kPlc, 1, 100, 4, 0x11, 1, 5)}});
  AnswerReads();
  const INT timers = SecondTimersInUse();
  Touch(30, 30);
  EXPECT_TRUE(link.queued.empty());
  EXPECT_EQ(SecondTimersInUse(), timers);
}

TEST_F(SetObjectsTest, LinkResetEndsAWriteInFlight) {
  Start({{"SW", SetWord(20, 20, 59, 49, kPlc, 1, 100, 0, 0, 3, 0)}});
  AnswerReads();
  Touch(30, 30);
  EXPECT_EQ(SetWordAt(0).address.bFlag, 2);
  Release(30, 30);
  // The first write is never answered. Event 66 puts the flag back from 2 to 1; without that the
  // object would wait for its answer and the next touch would queue nothing.
  SendObjectEvent(kBase, 0, 66, 0);
  EXPECT_EQ(SetWordAt(0).address.bFlag, 1);
  Touch(30, 30);
  EXPECT_EQ(link.queued.size(), 2u);
}

// The constant needs no earlier read, so 42 is queued by Start itself, and the window stays held
// until that write is answered.
TEST_F(SetObjectsTest, WindowOpenSetWordHoldsTheWindowUntilItsWriteBack) {
  Start({{"SW", SetWord(20, 20, 59, 49, kPlc, 1, 100, 5, 0, 42, 0)}});
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 42);
  EXPECT_EQ(WriteCount(), 1);
  AnswerWrite(0);
  EXPECT_EQ(WriteCount(), 0);
}

}  // namespace
