/*
 * Checks how requests for the panel's own memory are answered. Most cases hand a hand-built
 * request straight to ServeInternalRequest, then compare the reply words in g_stLinkState, the
 * memory arrays and the fixture's lists of errors, clock calls and system writes. The last test
 * goes through PlcReplyDistribute, which empties the internal queue and then posts draw events to
 * windows whose words changed. Those lists and the reply count outlast a call, so looped cases
 * reset what they compare.
 */
#include "emulator/comm/internalanswer.h"
#include "tests/emulator/comm/linkfixture.h"

namespace {

constexpr INT kAnswerWindow = 3;

class InternalAnswerTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    Parameters({{17, 1}, {82, 0}});
    openList = {kAnswerWindow};
  }
  // For a word write, count is the number of words; for a bit write it is the bit number within
  // the addressed word. The request keeps only the pointer to data, so the caller's buffer must
  // live until the request has been served.
  static PlcRequest Request(BYTE deviceType, INT address, INT count, bool write, BYTE* data = nullptr) {
    PlcRequest r;
    r.nWindow = -1;
    r.bKind = write ? 1 : 0;
    r.bAccess = 1;
    r.bDeviceType = deviceType;
    r.nAddress = r.nBaseAddress = address;
    r.nCount = count;
    r.pData = data;
    return r;
  }
  // Takes just the words the reply count covers, so a comparison checks the length as well as the
  // values.
  static std::vector<WORD> Reply() {
    return std::vector<WORD>(g_stLinkState.awReplyData, g_stLinkState.awReplyData + g_stLinkState.nReplyWords);
  }
};

TEST_F(InternalAnswerTest, ReadsCopyTheMemoryIntoTheReply) {
  localWords16[100] = 1;
  localWords16[101] = 2;
  localBits[3] = 0x8001;
  recipe[60005] = 55;
  servedWords[63] = 9;
  const struct {
    BYTE deviceType;
    INT address, count;
    std::vector<WORD> reply;
    std::vector<INT> clock;
  } cases[] = {
      {8, 100, 2, {1, 2}, {}},
      {0, 3, 1, {0x8001}, {}},
      {121, 60005, 1, {55}, {0}},
      {141, 59990, 2, {0, 0}, {}},
      {123, 63, 1, {9}, {}},
  };
  for (const auto& c : cases) {
    clockCalls.clear();
    // Without this, a request that left no reply could pass on the words of the case before it.
    SetReplyWordCount(0);
    ServeInternalRequest(Request(c.deviceType, c.address, c.count, false));
    EXPECT_EQ(Reply(), c.reply) << int(c.deviceType);
    EXPECT_EQ(clockCalls, c.clock) << int(c.deviceType);
  }
  EXPECT_TRUE(raised.empty());
}

TEST_F(InternalAnswerTest, WritesStoreAndRunTheirSideEffects) {
  BYTE one[2] = {1, 0};
  // Words are stored low byte first: 0x34, 0x12 gives 0x1234 and 0x78, 0x56 gives 0x5678.
  BYTE words[4] = {0x34, 0x12, 0x78, 0x56};
  ServeInternalRequest(Request(0, 600, 3, true, one));          // bit 3 of bit-area word 600 = bit 9603
  ServeInternalRequest(Request(8, 9010, 2, true, words));
  ServeInternalRequest(Request(8, 10, 1, true, words));
  ServeInternalRequest(Request(141, 60006, 2, true, words));
  ServeInternalRequest(Request(140, 200, 15, true, one));
  EXPECT_EQ(localBits[600], 1u << 3);
  EXPECT_EQ(localWords16[9011], 0x5678);
  EXPECT_EQ(localWords16[10], 0x1234);
  EXPECT_EQ(recipe[60007], 0x5678);
  // Bit number 15 sets 1 << 15 = 0x8000 in recipe word 200.
  EXPECT_EQ(recipe[200], 0x8000);
  // The write to word 10 and both recipe writes leave no entry here; the clock call comes from the
  // write at 60006.
  EXPECT_EQ(systemWrites, (std::vector<std::pair<INT, INT>>{{0, 9603}, {1, 9010}}));
  EXPECT_EQ(clockCalls, std::vector<INT>{1});
  EXPECT_TRUE(raised.empty());
}

TEST_F(InternalAnswerTest, AddressesAndCountsOutsideTheMemoryAreRefused) {
  // Non-zero bytes, so that a write that got through would show in memory.
  BYTE data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  const struct {
    const char* name;
    PlcRequest request;
  } cases[] = {
      {"word read past the end", Request(8, 9999, 2, false)},
      {"negative address", Request(8, -1, 1, false)},
      {"negative count", Request(8, 5, -1, false)},
      {"read longer than the reply", Request(121, 0, kReplyDataWords + 1, false)},
      {"bit area past the end", Request(0, 625, 1, false)},
      {"word write past the end", Request(8, 9999, 2, true, data)},
      {"bit number above 15", Request(0, 5, 16, true, data)},
      {"recipe write past the end", Request(121, 65535, 2, true, data)},
      {"served words past the end", Request(123, 64, 1, false)},
      {"write without data", Request(8, 5, 1, true)},
  };
  for (const auto& c : cases) {
    raised.clear();
    SetReplyWordCount(0);
    ServeInternalRequest(c.request);
    EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{kInternalOutOfRange, kInternalOutOfRangeParam}})) << c.name;
    EXPECT_EQ(g_stLinkState.nReplyWords, 0) << c.name;
  }
  // Word 9999 itself is in range, but 9999 + 2 runs past the end: the whole write is dropped, not
  // cut short.
  EXPECT_EQ(localWords16[9999], 0);
  EXPECT_EQ(recipe[65535], 0);
  raised.clear();
  ServeInternalRequest(Request(5, 1, 1, false));   // a PLC device type: nothing to answer
  EXPECT_TRUE(raised.empty());
}

TEST_F(InternalAnswerTest, DistributeAnswersQueuedRequestsThenRefreshesReaders) {
  localWords16[7] = 1;
  localWords16[8] = 2;
  localWords16[9] = 3;
  AddObject(0, 7, 8, 8, 7, 1);        // window 0: every internal range
  AddObject(1, 7, 8, 8, 8, 1);        // window 1: bit ranges only
  AddObject(kAnswerWindow, 7, 8, 8, 9, 1);
  for (INT w : {0, 1, kAnswerWindow}) RegisterWindowReads(w, POOL_BASE_WINDOW);

  BYTE value[2] = {5, 0};
  PlcRequest write = Request(8, 20, 1, true, value);
  write.bTarget = 0;
  g_stPlcQueues.internal.PushBack(write);
  PlcReplyDistribute(0);
  EXPECT_EQ(localWords16[20], 5);
  std::vector<std::array<INT, 4>> events = TakeEvents();
  // Sorted so that the test does not depend on the order in which windows are served.
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::array<INT, 4>>{{0, 0, OE_DRAW_PLC_WORD, 0}, {kAnswerWindow, 0, OE_DRAW_PLC_WORD, 0}}));

  // Nothing due: nothing happens. A busy message ring keeps the refresh due.
  PlcReplyDistribute(0);
  EXPECT_TRUE(TakeEvents().empty());
  g_stLinkState.bRefreshDue = 1;
  // Fills the ring so that the next pass has to put the refresh off.
  for (INT i = 0; i < 800; ++i) PostObjectEvent(9, 0, 1, 0);
  localWords16[9] = 4;
  PlcReplyDistribute(0);
  EXPECT_EQ(g_stLinkState.bRefreshDue, 1);
  TakeEvents();
  PlcReplyDistribute(0);
  // Only word 9 has changed, so window 0, which reads word 7, gets no event.
  EXPECT_EQ(TakeEvents(), (std::vector<std::array<INT, 4>>{{kAnswerWindow, 0, OE_DRAW_PLC_WORD, 0}}));

  // Force 1 marks every range and redelivers unchanged values.
  PlcReplyDistribute(1);
  g_stLinkState.bRefreshDue = 1;
  PlcReplyDistribute(1);
  // One event each for window 0 and the answer window, though no value has changed since the last
  // pass.
  EXPECT_EQ(TakeEvents().size(), 2u);
  EXPECT_EQ(windows[0].lists.pInternalFirst->bForce, 1);
  g_stLinkState.bRefreshDue = 1;
  PlcReplyDistribute(0);
  EXPECT_EQ(windows[0].lists.pInternalFirst->bForce, 1);      // window 0 keeps its mark
  // The unforced pass uses up the open window's mark.
  EXPECT_EQ(windows[kAnswerWindow].lists.pInternalFirst->bForce, 0);
}

}  // namespace
