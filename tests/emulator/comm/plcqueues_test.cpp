/*
 * Puts records into the PLC poll and command queues and checks what TakeNextRequest and
 * TakeInternalRequest hand back: order, address, device type and data pointer. Poll reads go in
 * through PlcRequestQueuePut, writes through PlcCommandQueuePut, which returns the buffer that the
 * caller fills after the put. The queues, station flags and parameters are globals, so a test sets
 * them before the put they should affect. A refused put shows in the queue counts and in the
 * number pairs collected in raised.
 */
#include <cstring>

#include "tests/emulator/comm/commfixture.h"

namespace {

class PlcQueuesTest : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    Parameters({{17, 1}});
  }
  static PlcRequest Poll(INT window, INT address) {
    PlcRequest request;
    request.nWindow = window;
    request.bTarget = 1;
    request.wStation = 1;
    request.nAddress = address;
    return request;
  }
};

TEST_F(PlcQueuesTest, PollQueueLimitLockAndStations) {
  for (int i = 0; i < kPollQueueSize; ++i) PlcRequestQueuePut(Poll(0, i));
  // The queue already holds kPollQueueSize records, so this one is dropped and one pair is raised;
  // the earlier records must still come out first in, first out.
  PlcRequestQueuePut(Poll(0, 99));
  EXPECT_EQ(PlcRequestQueueCount(), kPollQueueSize);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10017, 10151}}));
  for (int i = 0; i < kPollQueueSize; ++i) EXPECT_EQ(TakeNextRequest().nAddress, i);

  PlcRequest disabled = Poll(0, 1);
  g_abStationEnabled[1] = 0;
  PlcRequestQueuePut(disabled);
  disabled.wStation = 128;
  PlcRequestQueuePut(disabled);
  disabled.wStation = 2;
  disabled.wLink = 2;
  PlcRequestQueuePut(disabled);
  PlcRequestQueueLock();
  PlcRequestQueuePut(Poll(0, 5));
  EXPECT_EQ(PlcRequestQueueCount(), 0);
  PlcRequestQueueReset();
  g_abStationEnabled[1] = 1;
  PlcRequestQueuePut(Poll(0, 5));
  EXPECT_EQ(PlcRequestQueueCount(), 1);
}

TEST_F(PlcQueuesTest, FrontInsertOnHeadZeroWrapsAndIsTakenNext) {
  PlcCommandQueuePut(Write(5, 10, 1), 2, 0);
  BYTE* data = PlcCommandQueuePut(Write(5, 20, 1), 2, 1);
  // A third argument of 1 inserts at the front. The head stood at 0, so one step back wraps to the
  // last slot, and address 20 is taken before address 10.
  EXPECT_EQ(g_stPlcQueues.command.Head(), kCommandQueueSize - 1);
  const PlcRequest taken = TakeNextRequest();
  EXPECT_EQ(taken.nAddress, 20);
  EXPECT_EQ(taken.pData, data);
  EXPECT_EQ(localWords[9022], 1);
  EXPECT_EQ(TakeNextRequest().nAddress, 10);
  EXPECT_EQ(TakeNextRequest().nWindow, -1);   // the empty record
}

TEST_F(PlcQueuesTest, WriteTargetsByDeviceTypeAndRole) {
  // Role and type together decide the path. Type 122 goes internal under role 0 but to the command
  // queue under role 2. Under role 1, types 160, 161, 180 and 181 go internal and are renumbered
  // to 140, 0, 141 and 8.
  const struct { BYTE role, type; bool internal; BYTE typeAfter; } cases[] = {
      {0, 5, false, 5},     {0, 0, true, 0},      {0, 8, true, 8},       {0, 140, true, 140},
      {0, 122, true, 122},  {2, 122, false, 122}, {1, 160, true, 140},   {1, 161, true, 0},
      {1, 180, true, 141},  {1, 181, true, 8},    {0, 160, false, 160},  {2, 181, false, 181},
  };
  for (const auto& c : cases) {
    Parameters({{17, 1}, {77, c.role}});
    PlcCommandQueueReset();
    PlcCommandQueuePut(Write(c.type, 7, 1), 2, 0);
    ASSERT_EQ(InternalRequestCount(), c.internal ? 1 : 0) << int(c.type) << " role " << int(c.role);
    ASSERT_EQ(PlcCommandQueueCount(), c.internal ? 0 : 1) << int(c.type) << " role " << int(c.role);
    const PlcRequest queued = c.internal ? TakeInternalRequest() : TakeNextRequest();
    EXPECT_EQ(queued.bDeviceType, c.typeAfter) << int(c.type);
    EXPECT_EQ(queued.bTarget, c.internal ? 0 : 1) << int(c.type);
  }
}

TEST_F(PlcQueuesTest, IndexRegisterAndWindowOffset) {
  localWords[9000] = 30;
  localWords[9100] = 1;
  localWords[9101] = 500;
  PlcCommandQueuePut(Write(120, 7, 1, 0), 2, 0);
  const PlcRequest indexed = TakeInternalRequest();
  // Word 9000 holds 30, so the write of type 120 goes to 7 + 30 = 37, while nBaseAddress keeps the
  // 7.
  EXPECT_EQ(indexed.nAddress, 37);
  EXPECT_EQ(indexed.nBaseAddress, 7);
  PlcCommandQueuePut(Write(5, 7, 1, 1), 2, 0);
  // Word 9100 names window 1 and word 9101 its offset, so a write from window 1 goes to 7 + 500 =
  // 507; one from window 0 stays at 7.
  EXPECT_EQ(TakeNextRequest().nAddress, 507);
  PlcCommandQueuePut(Write(5, 7, 1, 0), 2, 0);
  EXPECT_EQ(TakeNextRequest().nAddress, 7);
}

TEST_F(PlcQueuesTest, RefusedWritesGetScratchAndCountNoWindowRequest) {
  // Closed window, disabled station: nothing queued, nothing counted.
  BYTE* closed = PlcCommandQueuePut(Write(5, 1, 4, 7), 1, 0);
  ASSERT_NE(closed, nullptr);
  // The non-null pointer does not tell the caller of the refusal, so it must have room for the
  // values: 4 words, 8 bytes.
  std::memset(closed, 0xAB, 8);
  g_abStationEnabled[1] = 0;
  BYTE* disabled = PlcCommandQueuePut(Write(5, 1, 4, 0), 1, 0);
  ASSERT_NE(disabled, nullptr);
  std::memset(disabled, 0xCD, 8);
  EXPECT_EQ(PlcCommandQueueCount(), 0);
  EXPECT_TRUE(requestsUp.empty());
  g_abStationEnabled[1] = 1;
  PlcCommandQueuePut(Write(5, 1, 4, 0), 1, 0);
  EXPECT_EQ(requestsUp, std::vector<INT>{0});
}

TEST_F(PlcQueuesTest, FullCommandQueueNeverHandsOutQueuedWriteData) {
  std::vector<BYTE*> pieces;
  for (int i = 0; i < kCommandQueueSize; ++i) {
    BYTE* data = PlcCommandQueuePut(Write(5, i, 1), 2, 0);
    ASSERT_NE(data, nullptr);
    // The index goes in low byte first, so the takes below show whether a later put, or the fill
    // of the refused buffer, overwrote a queued piece.
    data[0] = BYTE(i);
    data[1] = BYTE(i >> 8);
    pieces.push_back(data);
  }
  BYTE* refused = PlcCommandQueuePut(Write(5, 999, 1), 2, 0);
  EXPECT_EQ(raised.back(), (std::pair<INT, INT>{10017, 10106}));
  EXPECT_EQ(PlcCommandQueueCount(), kCommandQueueSize);
  for (BYTE* piece : pieces) EXPECT_NE(refused, piece);
  std::memset(refused, 0xFF, 4);
  for (int i = 0; i < kCommandQueueSize; ++i) {
    const PlcRequest taken = TakeNextRequest();
    ASSERT_EQ(taken.nAddress, i);
    EXPECT_EQ(taken.pData[0] | (taken.pData[1] << 8), i);
  }
}

TEST_F(PlcQueuesTest, WriteDataRingRefusesWhatWouldOverwriteWaitingWrites) {
  // 1000 words need 2000 bytes: two fit in the area, a third would wrap onto the first.
  BYTE* first = PlcCommandQueuePut(Write(5, 1, 1000), 2, 0);
  BYTE* second = PlcCommandQueuePut(Write(5, 2, 1000), 2, 0);
  ASSERT_NE(first, second);
  std::memset(first, 0x11, 2000);
  BYTE* third = PlcCommandQueuePut(Write(5, 3, 1000), 2, 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10017, 10106}}));
  EXPECT_EQ(PlcCommandQueueCount(), 2);
  std::memset(third, 0x33, 2000);
  EXPECT_EQ(first[1999], 0x11);

  // A taken write keeps its piece while it runs, until the next take.
  TakeNextRequest();
  PlcCommandQueuePut(Write(5, 4, 1000), 2, 0);
  // The first write is running and the second still waits, so both pieces are in use: the fourth
  // put is refused and raises the second pair.
  EXPECT_EQ(PlcCommandQueueCount(), 1);
  EXPECT_EQ(raised.size(), 2u);
  TakeNextRequest();
  // The second take ends the first write's hold on its piece, so the fifth write gets that same
  // piece again.
  EXPECT_EQ(PlcCommandQueuePut(Write(5, 5, 1000), 2, 0), first);
  EXPECT_EQ(PlcCommandQueueCount(), 1);
}

TEST_F(PlcQueuesTest, WriteTooLargeForTheAreaGetsAWholeScratchArea) {
  BYTE* data = PlcCommandQueuePut(Write(5, 1, 3000), 2, 0);
  EXPECT_EQ(PlcCommandQueueCount(), 0);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10017, 10106}}));
  std::memset(data, 0, 6000);   // the caller may write all its values
}

TEST_F(PlcQueuesTest, AWordWriteNoPieceCanHoldIsRefusedLikeAFullQueue) {
  // 0x10000 is one more than 16 bits hold, twice 0x7FFFFFFF overflows a 32-bit INT, and -1 is
  // negative: byte sizes worked out from these could wrap to something that seems to fit.
  for (INT count : {0x10000, 0x7FFFFFFF, -1}) {
    SCOPED_TRACE(count);
    raised.clear();
    EXPECT_NE(PlcCommandQueuePut(Write(5, 1, count), 2, 0), nullptr);
    EXPECT_EQ(PlcCommandQueueCount(), 0);
    EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10017, 10106}}));
  }
}

TEST_F(PlcQueuesTest, ReadsKeepTheirTargetAndData) {
  BYTE destination[4] = {};
  PlcRequest read = Write(0, 5, 2);
  read.bKind = 0;
  read.bTarget = 1;
  read.pData = destination;
  // A write of type 0 would go internal under role 0. The read stays in the command queue with its
  // bTarget of 1, and the put returns the read's own pData instead of a piece of the write area.
  EXPECT_EQ(PlcCommandQueuePut(read, 1, 0), destination);
  EXPECT_EQ(PlcCommandQueueCount(), 1);
  EXPECT_TRUE(requestsUp.empty());
}

TEST_F(PlcQueuesTest, AlternationTakesCommandThenPollRead) {
  // With this set, takes switch between the command queue and the poll queue, and a turn is used
  // up even when its queue is empty.
  g_stPlcQueues.bAlternate = true;
  PlcCommandQueuePut(Write(5, 1, 1), 2, 0);
  PlcCommandQueuePut(Write(5, 2, 1), 2, 0);
  PlcCommandQueuePut(Write(5, 3, 1), 2, 0);
  PlcRequestQueuePut(Poll(0, 100));
  // After command 2 no poll read waits: that turn is empty, then commands go on.
  const INT expect[] = {1, 100, 2, -1, 3, -1, -1};
  for (INT address : expect) {
    const PlcRequest taken = TakeNextRequest();
    if (address < 0) EXPECT_TRUE(IsEmptyRequest(taken));
    else EXPECT_EQ(taken.nAddress, address);
  }
}

TEST_F(PlcQueuesTest, PurgeKeepsOpenWindowsInOrder) {
  openWindows = {0, 3};
  // The address encodes window and place in the queue: the puts get 30, 51, 2, 53 and 34. Dropping
  // window 5 must leave 30, 2, 34 in that order.
  for (INT window : {3, 5, 0, 5, 3}) PlcRequestQueuePut(Poll(window, window * 10 + PlcRequestQueueCount()));
  PlcRequestQueuePurge();
  ASSERT_EQ(PlcRequestQueueCount(), 3);
  EXPECT_EQ(TakeNextRequest().nAddress, 30);
  EXPECT_EQ(TakeNextRequest().nAddress, 2);
  EXPECT_EQ(TakeNextRequest().nAddress, 34);
  // An emptied poll queue runs the scheduler, whose pass restarts the request gap.
  g_stPlcQueues.dwGapCounter = 7;
  openWindows = {0};
  PlcRequestQueuePut(Poll(3, 1));
  PlcRequestQueuePurge();
  EXPECT_EQ(PlcRequestQueueCount(), 0);
  EXPECT_EQ(g_stPlcQueues.dwGapCounter, 0u);
}

TEST_F(PlcQueuesTest, RequestGap) {
  Parameters({{214, 3}});
  RequestGapReset();
  // The value 3 stands for 30 ticks: after 29 the gap is still running, and the 30th ends it.
  for (int ms = 0; ms < 29; ++ms) RequestGapTick();
  EXPECT_FALSE(RequestGapElapsed());
  RequestGapTick();
  EXPECT_TRUE(RequestGapElapsed());
  Parameters({{214, 0xFF}, {215, 0xFF}});   // -1: no gap
  RequestGapReset();
  EXPECT_TRUE(RequestGapElapsed());
}

}  // namespace
