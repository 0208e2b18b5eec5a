/*
 * Delivers hand-made PLC replies to the objects of a test window and checks what reaches them:
 * posted events, cached bytes and the data changes told to the host. A test adds objects,
 * registers the window's reads, which builds its ranges, and then delivers words for a range or
 * for an object's own request. Delivery works on globals: the current request, the reply words and
 * their count are set first, then PlcDataDeliver hands them out. Events pile up until TakeEvents
 * empties them, so a check covers what came since the last call. The bit word lookups are called
 * directly, against the same current request.
 */
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/internalanswer.h"
#include "emulator/comm/requestsupervision.h"
#include "tests/emulator/comm/linkfixture.h"

namespace {

constexpr INT kWindow = 3;

using Events = std::vector<std::array<INT, 4>>;

// Tests start with kWindow as the only open window. Objects are numbered in the order they are
// added, and the second field of an expected event is that number.
class DataArrivalTest : public LinkFixture {
 public:
  void SetUp() override {
    LinkFixture::SetUp();
    Parameters({{17, 1}, {82, 20}});
    openList = {kWindow};
    g_dwPlcByteOrder = 0;
  }
  void TearDown() override {
    // The byte order is a global that some cases set to 1; left so, it would change the
    // conversions of tests that run later.
    g_dwPlcByteOrder = 0;
    LinkFixture::TearDown();
  }
  // Makes the window's first PLC range current and delivers `words` as its reply.
  void Reply(std::vector<WORD> words, INT window = kWindow) {
    const PlcRequest* range = windows[window].lists.pPlcFirst;
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // without a delivery.
    ASSERT_NE(range, nullptr);
    Deliver(*range, words);
  }
  static void Deliver(const PlcRequest& request, const std::vector<WORD>& words) {
    // PlcDataDeliver takes no arguments, so request, words and count must all be in place before
    // it is called.
    SetCurrentRequest(request);
    std::copy(words.begin(), words.end(), g_stLinkState.awReplyData);
    SetReplyWordCount(INT(words.size()));
    PlcDataDeliver();
  }
  // An object's own request over one node of its address, as objects build them.
  static PlcRequest OwnRequest(PollAddressNode& node, INT address, INT count, BYTE kind, BYTE access) {
    node.nAddress = address;
    node.nCount = count;
    node.nOwner = 0;
    PlcRequest r;
    r.nWindow = kWindow;
    r.bKind = kind;
    r.bTarget = 1;
    r.bAccess = access;
    r.bDeviceType = kPlcWords;
    r.nCount = count;
    // The request holds a pointer to the caller's node, not a copy, so the node must live as long
    // as the request is current.
    r.pFirstNode = &node;
    r.nNodeCount = 1;
    return r;
  }
  static INT CachedWord(const TestObject& object, INT which = 0) {
    WORD value;
    std::memcpy(&value, object.values[which].abCache.data(), 2);
    return value;
  }
};

TEST_F(DataArrivalTest, UnchangedValuesPostNothing) {
  AddObject(kWindow, 6, 8, kPlcWords, 10, 2);   // bit lamp, bit 2
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  Reply({0x0004});
  Reply({0x0004});
  Reply({0x0000});
  // Three replies, two events: bit 2 set (0x0004) posts, the same word again does not, and the
  // cleared bit posts again.
  EXPECT_EQ(TakeEvents(), (Events{{kWindow, 0, OE_DRAW_PLC_BIT, 0}, {kWindow, 0, OE_DRAW_PLC_BIT, 0}}));
  ASSERT_EQ(host.dataChanges.size(), 2u);
  EXPECT_EQ(host.dataChanges[0].nObjectType, 6);
  EXPECT_EQ(host.dataChanges[0].nAddress, 10);
  EXPECT_EQ(host.dataChanges[1].nValue, 0);

  // A forced delivery reaches the object even unchanged.
  PlcRequest forced = *windows[kWindow].lists.pPlcFirst;
  // Only the copy is flagged; the window's own range stays unforced.
  forced.bForce = 1;
  Deliver(forced, {0x0000});
  EXPECT_EQ(TakeEvents().size(), 1u);
}

TEST_F(DataArrivalTest, WordConversions) {
  // In the BCD cases each nibble counts as a decimal digit, even above 9: 0x00A0 gives 10 * 10 =
  // 100. Two words come low word first, so {0x5678, 0x1234} is 12345678, or 0x00BC614E, cached
  // from its low byte. With byte order 1, numeric data reverses all four bytes, the bar graph
  // swaps within each word, and ASCII data keeps its order.
  const struct {
    const char* name;
    WORD type;
    BYTE qualifier;
    DWORD byteOrder;
    std::vector<WORD> reply;
    std::vector<BYTE> cached;
  } cases[] = {
      {"word lamp BCD", 7, 0x81, 0, {0x0123}, {123, 0}},
      {"word lamp BCD nibble above 9", 7, 0x81, 0, {0x00A0}, {100, 0}},
      {"word lamp plain", 7, 0x01, 0, {0x1234}, {0x34, 0x12}},
      {"word lamp reversed bytes", 7, 0x01, 1, {0x1234}, {0x12, 0x34}},
      {"numeric data 32-bit BCD", 14, 0x82, 0, {0x5678, 0x1234}, {0x4E, 0x61, 0xBC, 0x00}},
      {"numeric data 32-bit reversed", 14, 0x02, 1, {0x0201, 0x0403}, {4, 3, 2, 1}},
      {"bar graph words each reversed", 24, 0x02, 1, {0x0201, 0x0403}, {2, 1, 4, 3}},
      {"ASCII data as bytes", 16, 0x02, 1, {0x4241, 0x4443}, {'A', 'B', 'C', 'D'}},
  };
  for (const auto& c : cases) {
    // Starting without windows makes the new object number 0 again, with a cache no earlier case
    // has filled.
    windows.clear();
    g_dwPlcByteOrder = c.byteOrder;
    TestObject& object = AddObject(kWindow, c.type, 8, kPlcWords, 40, c.qualifier);
    RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
    Reply(c.reply);
    const std::vector<BYTE> cached(object.values[0].abCache.begin(), object.values[0].abCache.begin() + c.cached.size());
    EXPECT_EQ(cached, c.cached) << c.name;
    EXPECT_EQ(TakeEvents(), (Events{{kWindow, 0, OE_DRAW_PLC_WORD, 0}})) << c.name;
  }
}

TEST_F(DataArrivalTest, SetBitWriteIsWrittenBackAndSeenByOtherReaders) {
  TestObject& setBit = AddObject(kWindow, 8, 8, kPlcWords, 20, 5);
  AddObject(kWindow, 6, 8, kPlcWords, 20, 5);
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  PlcRequest* range = windows[kWindow].lists.pPlcFirst;
  WORD buffer[2] = {};
  range->pData = reinterpret_cast<BYTE*>(buffer);   // as the read buffers are given out
  setBit.values[0].pReadRange = range;
  setBit.values[0].pReadNode = range->pFirstNode;
  // Brings in the initial value; its events are then thrown away so that the checks below see only
  // those of the write.
  Reply({0x0000});
  TakeEvents();

  PollAddressNode node;
  // For this bit write the count argument is the bit number: a delivered 1 sets bit 5 of the word
  // at address 20, so the read buffer becomes 0x0020.
  PlcRequest write = OwnRequest(node, 20, 5, 1, 0);
  Deliver(write, {0x0001});
  EXPECT_EQ(buffer[0], 1u << 5);
  EXPECT_EQ(TakeEvents(), (Events{{kWindow, 0, OE_DRAW_PLC_BIT_WRITEBACK, 0}, {kWindow, 1, OE_DRAW_PLC_BIT, 0}}));

  // With no second pass the other reader waits for the next poll.
  write.bNoSecondPass = 1;
  Deliver(write, {0x0000});
  EXPECT_EQ(TakeEvents(), (Events{{kWindow, 0, OE_DRAW_PLC_BIT_WRITEBACK, 0}}));
}

TEST_F(DataArrivalTest, SetWordShowsFirstReadAndOwnWritesOnly) {
  TestObject& setWord = AddObject(kWindow, 9, 8, kPlcWords, 30, 1);
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  Reply({5});
  Reply({6});
  // The second read posts nothing but is still stored: one event in all, while the cache already
  // holds 6.
  EXPECT_EQ(TakeEvents(), (Events{{kWindow, 0, OE_DRAW_PLC_WORD_WRITEBACK, 0}}));
  EXPECT_EQ(CachedWord(setWord), 6);
}

TEST_F(DataArrivalTest, IndirectWindowOpenedFromInternalMemoryIsToldAtOnce) {
  localWords16[50] = 7;
  AddObject(kWindow, 19, 8, 8, 50, 1);
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  // Static because the handler table takes a plain function, so the lambda cannot capture a local.
  // Cleared since it outlives a single run of the test.
  static std::vector<std::array<INT, 3>> s_calls;
  s_calls.clear();
  ObjectHandlerTable[19] = [](INT window, INT index, ObjectRecord*, INT event, LPARAM) {
    s_calls.push_back({window, index, event});
    return 1;
  };
  PlcReplyTimeoutTick();   // the 100 ms tick makes the internal refresh due
  PlcReplyDistribute(1);
  ObjectHandlerTable[19] = nullptr;
  EXPECT_EQ(s_calls, (std::vector<std::array<INT, 3>>{{kWindow, 0, OE_DRAW_PLC_WORD_WINDOW_INIT}}));
  // The handler was called directly, so nothing may be left in the event queue as well.
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(DataArrivalTest, NeverMoreWordsThanTheReplyCarried) {
  TestObject& near = AddObject(kWindow, 17, 8, kPlcWords, 0, 3);   // moving shape, 3 words
  TestObject& far = AddObject(kWindow, 7, 8, kPlcWords, 10, 1);
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  // Marks the cache so that untouched bytes show. Two reply words fill bytes 0 to 3; byte 4, the
  // start of the third word, must keep 0xEE.
  near.values[0].abCache.fill(0xEE);
  Reply({1, 2});   // the block is 11 words; the reply carried two
  EXPECT_EQ(TakeEvents(), (Events{{kWindow, 0, OE_DRAW_PLC_WORD, 0}}));
  EXPECT_EQ(near.values[0].abCache[4], 0xEE);
  // Address 10 lies past the two delivered words, so this object gets neither a value nor an
  // event.
  EXPECT_EQ(far.values[0].bValid, 0);
}

TEST_F(DataArrivalTest, ValuesCutIntoPiecesFillTheirCachesInPlace) {
  // Two readers of the same 40 words (say a text input and a text display).
  TestObject& text = AddObject(kWindow, 16, 8, kPlcWords, 0, 40);
  TestObject& other = AddObject(kWindow, 16, 8, kPlcWords, 0, 40);
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  const PlcRequest* first = windows[kWindow].lists.pPlcFirst;
  std::vector<WORD> words(32, 0x4141);
  // The 40 words are read as 32 and 8. The second piece must land at byte 64 of each cache, not at
  // its start, and each piece posts one event per reader: 2 * 2 = 4.
  Deliver(*first, words);
  Deliver(*first->pNext, std::vector<WORD>(8, 0x4242));
  for (const TestObject* reader : {&text, &other}) {
    EXPECT_EQ(reader->values[0].abCache[0], 0x41);
    EXPECT_EQ(reader->values[0].abCache[63], 0x41);
    EXPECT_EQ(reader->values[0].abCache[64], 0x42);
    EXPECT_EQ(reader->values[0].abCache[79], 0x42);
  }
  EXPECT_EQ(TakeEvents().size(), 4u);
}

TEST_F(DataArrivalTest, UnknownTypesStaleWindowsAndMissingFieldsAreLeftAlone) {
  AddObject(kWindow, 7, 8, kPlcWords, 0, 1);
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  // The type is changed only after registration, so the range exists and the reply still finds the
  // object.
  windows[kWindow].objects[0]->Record()->wType = 49;
  Reply({1});
  windows[kWindow].objects[0]->Record()->wType = 200;
  Reply({1});
  // A type that is served again, so only the missing kernel service can explain that nothing is
  // posted.
  windows[kWindow].objects[0]->Record()->wType = 7;
  g_stKernelServices.pfnGetArrivalFields = nullptr;
  Reply({1});
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(DataArrivalTest, SamplersTakeEverySample) {
  TestObject& sampler = AddObject(kWindow, 22, 0, kPlcWords, 60, 2);
  PollAddressNode node;
  const PlcRequest read = OwnRequest(node, 60, 2, 0, 1);
  Deliver(read, {0x0011, 0x0022});
  Deliver(read, {0x0011, 0x0022});
  // Identical samples both post, unlike a lamp's unchanged value, since each one counts as a
  // sample of its own.
  EXPECT_EQ(TakeEvents().size(), 2u);
  EXPECT_EQ(sampler.values[0].abBuffer[2], 0x22);
  EXPECT_EQ(sampler.values[0].bValid, 1);
}

TEST_F(DataArrivalTest, PlcControlWordActionSetsItsTargetWindow) {
  localWords[9055] = 100;
  TestObject& control = AddObject(kWindow, 30, 0, kPlcWords, 70, 1);
  reinterpret_cast<BYTE*>(control.Record())[kObjectRecordHeadSize + 2 * sizeof(PlcAddressRef)] = 0;
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  Reply({7});
  // The target is the delivered word plus local word 9055: 7 + 100 = 107.
  EXPECT_EQ(control.values[0].nTarget, 107);
  EXPECT_EQ(TakeEvents(), (Events{{kWindow, 0, OE_DRAW_PLC_WORD, 0}}));
  ASSERT_FALSE(host.dataChanges.empty());
  EXPECT_EQ(host.dataChanges.back().nObjectType, 30);
}

}  // namespace

namespace {

class BitWordTest : public DataArrivalTest {};

TEST_F(BitWordTest, TheWordThatHoldsTheWrittenBit) {
  TestObject& setBit = AddObject(kWindow, 8, 8, kPlcWords, 21, 5);
  AddObject(kWindow, 7, 8, kPlcWords, 20, 2);
  RegisterWindowReads(kWindow, POOL_BASE_WINDOW);
  WORD buffer[2] = {0x1111, 0x2222};
  PlcRequest* words = windows[kWindow].lists.pPlcFirst;
  // The set bit and the word object may have separate ranges; the one with access 1 holds the
  // words.
  if (words->bAccess != 1) words = words->pNext;
  words->pData = reinterpret_cast<BYTE*>(buffer);
  // The set bit reads through the word range of its address.
  PollAddressNode readNode;
  readNode.nAddress = 21;
  setBit.values[0].pReadRange = words;
  setBit.values[0].pReadNode = &readNode;
  PollAddressNode node;
  SetCurrentRequest(OwnRequest(node, 21, 5, 1, 0));
  WORD fallback = 0xABCD;
  // Address 21 is the second word of a range that starts at 20, so its value is buffer[1]. The
  // pair containing it starts one word earlier, at buffer[0].
  EXPECT_EQ(GetBitWordValue(7), 0x2222);
  EXPECT_EQ(GetBitWordPointer(&fallback), &buffer[1]);
  EXPECT_EQ(GetBitPairPointer(&fallback), &buffer[0]);
  // A pair whose second word lies past the range: the first word is copied
  // into the caller's pair, nothing past the range is read.
  WORD odd[3] = {0x1111, 0x2222, 0x3333};
  words->pData = reinterpret_cast<BYTE*>(odd);
  words->nCount = 3;
  readNode.nAddress = 22;
  WORD pair[2] = {0, 0x4444};
  EXPECT_EQ(GetBitPairPointer(pair), pair);
  EXPECT_EQ(pair[0], 0x3333);
  EXPECT_EQ(pair[1], 0x4444);
  // Puts the valid range back, so that the defaults below come from the changed owner and not from
  // an address out of range.
  words->pData = reinterpret_cast<BYTE*>(buffer);
  words->nCount = 2;
  readNode.nAddress = 21;

  // Another object, or none: the default.
  node.nOwner = 1;
  // The current request still points to `node`, so the new owner takes effect without setting the
  // request again.
  EXPECT_EQ(GetBitWordValue(7), 7);
  EXPECT_EQ(GetBitPairPointer(&fallback), &fallback);

  // A forwarded request carries the word as its second data word.
  WORD peer[2] = {3, 0x5555};
  PlcRequest forwarded;
  forwarded.bKind = 3;
  forwarded.pData = reinterpret_cast<BYTE*>(peer);
  SetCurrentRequest(forwarded);
  EXPECT_EQ(GetBitWordValue(7), 0x5555);
}

}  // namespace
