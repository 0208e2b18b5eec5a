/*
 * Builds windows of test objects and checks how their reads are merged into blocks and in what
 * order those are polled. RegisterWindowReads turns a window's objects into two lists of
 * PlcRequest ranges, internal and PLC, whose address nodes are sorted; PollNextNode then walks the
 * windows' ranges, with urgent records ahead of them. Parameters and read limits shape the blocks
 * during registration, so a test sets them first. The urgent list hangs on the global
 * g_stPollCursor and links the callers' own records.
 */
#include "tests/emulator/comm/linkfixture.h"

namespace {

constexpr WORD kBitLamp = 6;
constexpr WORD kWordLamp = 7;

class PollListTest : public LinkFixture {
 public:
  void SetUp() override {
    LinkFixture::SetUp();
    Parameters({{17, 1}});
  }
  PollListTest& Word(INT window, DWORD address, BYTE count, BYTE deviceType = kPlcWords) {
    AddObject(window, kWordLamp, 8, deviceType, address, count);
    return *this;
  }
  // The bit number goes where Word passes its count, and a bit node likewise keeps it in nCount.
  PollListTest& Bit(INT window, DWORD address, BYTE bit = 0, BYTE deviceType = kPlcWords) {
    AddObject(window, kBitLamp, 8, deviceType, address, bit);
    return *this;
  }
  std::vector<std::array<INT, 3>> PlcBlocks(INT window) {
    const WindowPollLists& lists = windows[window].lists;
    return Blocks(lists.pPlcFirst, lists.nPlcCount);
  }
};

using BlockList = std::vector<std::array<INT, 3>>;

TEST_F(PollListTest, GapBlockLimitAndNodeCountCutBlocks) {
  struct Object {
    bool word;
    DWORD address;
    BYTE countOrBit;
  };
  const struct {
    const char* name;
    // The gap is the number of unread words between two reads. Reads of 100..101 and 104 leave out
    // 102 and 103, so a gap of 2 joins them into one block of 5 words, and a gap of 1 keeps two
    // blocks.
    BYTE maxGap;
    // The limit cuts even reads that touch: 0..19 and 20..39 together would need 40 words, over
    // 32, so they stay two blocks.
    INT readLimit;
    std::vector<Object> objects;
    BlockList blocks;   // {address, count, nodes}
  } cases[] = {
      {"words within the gap", 2, 32, {{true, 100, 2}, {true, 104, 1}}, {{100, 5, 2}}},
      {"words beyond the gap", 1, 32, {{true, 100, 2}, {true, 104, 1}}, {{100, 2, 1}, {104, 1, 1}}},
      {"bits", 5, 32, {{false, 30, 0}, {false, 10, 0}, {false, 11, 0}}, {{10, 2, 2}, {30, 1, 1}}},
      {"block limit", 10, 32, {{true, 0, 20}, {true, 20, 20}}, {{0, 20, 1}, {20, 20, 1}}},
      {"overlapping words", 0, 32, {{true, 10, 4}, {true, 11, 1}, {true, 14, 2}}, {{10, 6, 3}}},
      {"node longer than a read", 0, 32, {{true, 0, 40}}, {{0, 32, 1}, {32, 8, 1}}},
      {"two long reads of one address", 0, 32, {{true, 0, 40}, {true, 0, 40}}, {{0, 32, 2}, {32, 8, 2}}},
      {"a read inside a long one", 0, 32, {{true, 0, 40}, {true, 10, 2}}, {{0, 32, 2}, {32, 8, 1}}},
      // The largest addresses an object file can hold: a read running past
      // 0x7FFFFFFF ends at it.
      {"a long read at the top", 0, 32, {{true, 0x7FFFFFF0, 40}}, {{0x7FFFFFF0, 16, 1}}},
      {"a long read at the top cut into reads", 0, 8, {{true, 0x7FFFFFF0, 40}}, {{0x7FFFFFF0, 8, 1}, {0x7FFFFFF8, 8, 1}}},
      {"the last word", 0, 32, {{true, 0x7FFFFFFF, 2}}, {{0x7FFFFFFF, 1, 1}}},
      {"two words ending at the top", 0, 32, {{true, 0x7FFFFFFE, 1}, {true, 0x7FFFFFFF, 1}}, {{0x7FFFFFFE, 2, 2}}},
      {"words at both ends", 255, 32, {{true, 0, 1}, {true, 0x7FFFFFFF, 1}}, {{0, 1, 1}, {0x7FFFFFFF, 1, 1}}},
      {"bits at both ends", 255, 32, {{false, 0, 0}, {false, 0x7FFFFFFF, 0}}, {{0, 1, 1}, {0x7FFFFFFF, 1, 1}}},
      {"large addresses within the space", 0, 32, {{true, 0x10000000, 40}, {true, 0x40000000, 2}},
       {{0x10000000, 32, 1}, {0x10000020, 8, 1}, {0x40000000, 2, 1}}},
  };
  for (const auto& c : cases) {
    windows.clear();
    Parameters({{17, 1}, {82, c.maxGap}});
    LinkStateReset();
    PlcMaxReadWords()[kPlcWords] = c.readLimit;
    for (const Object& o : c.objects) o.word ? Word(0, o.address, o.countOrBit) : Bit(0, o.address, o.countOrBit);
    RegisterWindowReads(0, POOL_BASE_WINDOW);
    EXPECT_EQ(PlcBlocks(0), c.blocks) << c.name;
  }
}

TEST_F(PollListTest, EightyNodesPerBlock) {
  Parameters({{17, 1}, {82, 0}});
  PlcMaxReadWords()[kPlcWords] = 1000;
  // 81 adjacent words fit the read limit of 1000 and leave no gap, so it is the limit of 80 nodes
  // that puts the last one in a block of its own.
  for (DWORD a = 0; a < 81; ++a) Word(0, a, 1);
  RegisterWindowReads(0, POOL_BASE_WINDOW);
  EXPECT_EQ(PlcBlocks(0), (BlockList{{0, 80, 80}, {80, 1, 1}}));
}

TEST_F(PollListTest, LongNodeIsCutIntoPiecesOfOneValue) {
  Word(0, 0, 40);
  RegisterWindowReads(0, POOL_BASE_WINDOW);
  const PlcRequest* first = windows[0].lists.pPlcFirst;
  ASSERT_NE(first, nullptr);
  const PollAddressNode* a = first->pFirstNode;
  const PollAddressNode* b = first->pNext->pFirstNode;
  EXPECT_EQ((std::array<INT, 3>{a->nAddress, a->nCount, a->nValueOffset}), (std::array<INT, 3>{0, 32, 0}));
  // The second piece starts at offset 32 of the object's 40-word value. Both pieces name the same
  // owner, so the offset is what tells their parts of the value apart.
  EXPECT_EQ((std::array<INT, 3>{b->nAddress, b->nCount, b->nValueOffset}), (std::array<INT, 3>{32, 8, 32}));
  EXPECT_EQ(a->nOwner, b->nOwner);
}

TEST_F(PollListTest, ListsByDeviceTypeAndRole) {
  const struct {
    BYTE role, deviceType;
    // The last two columns are not opposites: a word read of type 0 goes to the PLC list, yet
    // IsPlcDeviceType is false for type 0.
    bool word, internal, plcType;
  } cases[] = {
      {0, 0, false, true, false},    {0, 0, true, false, false},    {0, 8, true, true, false},
      {0, 8, false, false, false},   {0, 121, true, true, false},   {0, 140, false, true, false},
      {2, 122, true, false, true},   {0, 123, true, true, false},   {1, 160, false, true, false},
      {1, 160, true, false, false},  {1, 181, true, true, false},   {0, 181, true, false, true},
      {0, 5, false, false, true},
  };
  for (const auto& c : cases) {
    windows.clear();
    Parameters({{17, 1}, {77, c.role}});
    c.word ? Word(0, 3, 1, c.deviceType) : Bit(0, 3, 0, c.deviceType);
    RegisterWindowReads(0, POOL_BASE_WINDOW);
    const WindowPollLists& lists = windows[0].lists;
    EXPECT_EQ(lists.nInternalCount, c.internal ? 1 : 0) << int(c.deviceType) << " role " << int(c.role);
    EXPECT_EQ(lists.nPlcCount, c.internal ? 0 : 1) << int(c.deviceType) << " role " << int(c.role);
    EXPECT_EQ(IsPlcDeviceType(c.deviceType), c.plcType) << int(c.deviceType) << " role " << int(c.role);
  }
}

// Ranges come in the order the objects registered, each new one at the head
// of the list; inside a range the nodes go by address, then by bit number,
// equal ones in registration order.
TEST_F(PollListTest, RangesFollowRegistrationOrderNewestFirst) {
  Parameters({{17, 1}, {82, 0}});
  Word(0, 50, 1, 5).Word(0, 10, 1, 6).Bit(0, 30, 3, 7).Bit(0, 30, 1, 7).Word(0, 40, 1, 5).Bit(0, 30, 1, 7);
  RegisterWindowReads(0, POOL_BASE_WINDOW);
  // Type 7 registered last and comes first, then type 6, then type 5. The two reads of type 5, at
  // 40 and 50, have nine words between them, more than the gap of 0, so they form two blocks in
  // address order.
  EXPECT_EQ(PlcBlocks(0), (BlockList{{30, 1, 3}, {10, 1, 1}, {40, 1, 1}, {50, 1, 1}}));
  std::vector<std::array<INT, 2>> nodes;   // {bit, owner} of the bit range
  for (const PollAddressNode* n = windows[0].lists.pPlcFirst->pFirstNode; n; n = n->pNext)
    nodes.push_back({n->nCount, n->nOwner});
  // Objects 3 and 5 both read bit 1 and keep their registration order; object 2 registered before
  // them but reads bit 3, so it comes last.
  EXPECT_EQ(nodes, (std::vector<std::array<INT, 2>>{{1, 3}, {1, 5}, {3, 2}}));
  openList = {};
  INT urgent = 0;
  // Window 0 is polled although the open list is empty, starting at the head of its list.
  const PlcRequest* firstPolled = PollNextNode(&urgent);
  ASSERT_NE(firstPolled, nullptr);
  EXPECT_EQ(firstPolled->nAddress, 30);
}

TEST_F(PollListTest, RoundRobinOverOpenWindowsSkipsHiddenOnes) {
  Parameters({{17, 1}, {82, 0}});
  openList = {10, 11, 12};
  Word(10, 0, 1).Word(10, 50, 1).Word(11, 7, 1).Word(12, 9, 1).Word(0, 70, 1);
  for (INT w : {10, 11, 12, 0}) RegisterWindowReads(w, POOL_BASE_WINDOW);
  // A minimized window still uses its turn: the walk returns null for it before going on to window
  // 0.
  windows[12].nShowState = 1;
  std::vector<INT> order;
  for (int i = 0; i < 7; ++i) {
    // Starts at 1 so that the check below shows PollNextNode writing the 0 itself.
    INT urgent = 1;
    const PlcRequest* range = PollNextNode(&urgent);
    EXPECT_EQ(urgent, 0);
    order.push_back(range ? range->nAddress : -1);
  }
  // Window 10's two ranges, window 11, nothing for the minimized window, window 0, again.
  EXPECT_EQ(order, (std::vector<INT>{0, 50, 7, -1, 70, 0, 50}));
}

TEST_F(PollListTest, UrgentReadsComeFirstOnceEachLastInFirstOut) {
  Word(0, 70, 1);
  RegisterWindowReads(0, POOL_BASE_WINDOW);
  PlcRequest first;
  first.nWindow = 1;
  first.bTarget = 1;
  first.nAddress = 1;
  PlcRequest second = first;
  second.nAddress = 2;
  EXPECT_EQ(RequestNodeRead(&first), 1);
  EXPECT_EQ(RequestNodeRead(&second), 1);
  EXPECT_EQ(RequestNodeRead(&first), 1);   // already waiting: queued once
  EXPECT_EQ(g_stPollCursor.nUrgentCount, 2);
  std::vector<std::pair<INT, INT>> order;
  for (int i = 0; i < 3; ++i) {
    INT urgent = 0;
    const PlcRequest* range = PollNextNode(&urgent);
    order.push_back({range ? range->nAddress : -1, urgent});
  }
  // The second record went in last and comes out first. Once both are taken, the walk goes back to
  // window 0's range, with the urgent flag 0.
  EXPECT_EQ(order, (std::vector<std::pair<INT, INT>>{{2, 1}, {1, 1}, {70, 0}}));
  EXPECT_EQ(first.bUrgent, 0);
}

TEST_F(PollListTest, UnregisteringAWindowTakesItsRecordsOffTheUrgentList) {
  PlcRequest mine, other;
  mine.nWindow = 10;
  other.nWindow = 1;
  mine.bTarget = other.bTarget = 1;
  RequestNodeRead(&mine);
  RequestNodeRead(&other);
  // The newest record stands at the head, so mine is behind other, and the removal must unlink a
  // record from further down the list.
  UnregisterWindowReads(10);
  EXPECT_EQ(g_stPollCursor.nUrgentCount, 1);
  EXPECT_EQ(mine.bUrgent, 0);
  INT urgent = 0;
  EXPECT_EQ(PollNextNode(&urgent), &other);
  EXPECT_EQ(g_stPollCursor.pUrgentHead, nullptr);
}

TEST_F(PollListTest, UnregisterTellsWindowObjectsAndDisplays) {
  AddObject(10, 19, 8, 8, 1, 1);
  AddObject(10, 48, 10, 8, 2, 1);
  AddObject(10, 7, 8, 8, 3, 1);
  std::vector<std::array<INT, 3>> calls;
  static std::vector<std::array<INT, 3>>* s_calls = &calls;
  ObjectHandlerTable[19] = ObjectHandlerTable[48] = [](INT window, INT index, ObjectRecord*, INT event, LPARAM) {
    s_calls->push_back({window, index, event});
    return 1;
  };
  UnregisterWindowReads(10);
  ObjectHandlerTable[19] = ObjectHandlerTable[48] = nullptr;
  EXPECT_EQ(calls, (std::vector<std::array<INT, 3>>{{10, 0, OE_WINDOW_CLOSE}, {10, 1, OE_ASSOCIATE_DISAPPEAR}}));
}

TEST_F(PollListTest, IndexRegistersShiftWholeWindows) {
  localWords[9000] = 30;
  localWords[9100] = 12;   // above 10: every window
  localWords[9101] = 1000;
  Word(10, 5, 1).Word(10, 6, 1, 121);
  RegisterWindowReads(10, POOL_BASE_WINDOW);
  // The offsets differ by device type: the PLC words go to 5 + 1000 = 1005, while type 121 uses
  // word 9000 and goes to 6 + 30 = 36.
  EXPECT_EQ(windows[10].lists.pPlcFirst->nAddress, 1005);
  EXPECT_EQ(windows[10].lists.pInternalFirst->nAddress, 36);

  openList = {10};
  localWords[9000] = 40;
  PollListReindexAll();
  // The new index is added to the object's own address, 6 + 40 = 46, and not to the address
  // already shifted, which would give 76.
  EXPECT_EQ(windows[10].lists.pInternalFirst->nAddress, 46);
  localWords[9100] = 3;    // another window: this one keeps its offset
  PollListReindexWindow(1, 10);
  EXPECT_EQ(windows[10].lists.pPlcFirst->nAddress, 1005);
}

TEST_F(PollListTest, RestartAtWindowMovesTheCursorAndPurges) {
  Parameters({{17, 1}, {82, 0}});
  openList = {10, 11};
  Word(10, 1, 1).Word(11, 2, 1);
  for (INT w : {10, 11}) RegisterWindowReads(w, POOL_BASE_WINDOW);
  PlcRequest stale;
  stale.nWindow = 20;
  stale.bTarget = 1;
  stale.wStation = 1;
  // Window 20 is not in the open list, so the purge drops this record. Without it the poll queue
  // would be empty from the start and the purge would have nothing to remove.
  PlcRequestQueuePut(stale);
  // The purge empties the poll queue; its scheduler pass reads window 11 first.
  PollRestartAtWindow(11);
  ASSERT_EQ(sent.size(), 1u);
  // Address 2 is window 11's read; address 1 would mean that polling still began at window 10.
  EXPECT_EQ(sent[0].nAddress, 2);
}

TEST_F(PollListTest, RegistrationByObjectType) {
  Parameters({{17, 1}, {82, 0}});
  PlcMaxReadWords()[kPlcWords] = 1000;
  // Toggle switch: two bit reads, the second owned with bit 31.
  TestObject& toggle = AddObject(10, 10, 8, kPlcWords, 100, 3);
  SetAddress(toggle, 14, kPlcWords, 200, 4);
  // PLC control action 6: a word read of 4 words keeping the BCD flag.
  TestObject& control = AddObject(10, 30, 0, kPlcWords, 300, 0x81);
  reinterpret_cast<BYTE*>(control.Record())[kObjectRecordHeadSize + 2 * sizeof(PlcAddressRef)] = 6;
  // Alarm scan in word mode (flag bit 3).
  TestObject& scan = AddObject(10, 29, 0, kPlcWords, 400, 2);
  reinterpret_cast<BYTE*>(scan.Record())[kObjectRecordHeadSize + sizeof(PlcAddressRef)] = 0x08;
  // Alarm bar: no read.
  AddObject(10, 21, 8, kPlcWords, 500, 1, kVariantAlarmBar);
  RegisterWindowReads(10, POOL_BASE_WINDOW);

  std::vector<std::array<INT, 4>> nodes;   // {access, address, count, owner}
  const WindowPollLists& lists = windows[10].lists;
  for (const PlcRequest* r = lists.pPlcFirst; r; r = r->pNext) {
    const PollAddressNode* n = r->pFirstNode;
    for (INT i = 0; n && i < r->nNodeCount; ++i, n = n->pNext) nodes.push_back({r->bAccess, n->nAddress, n->nCount, n->nOwner});
  }
  // Sorting frees the check from the order of the ranges, which depends on registration.
  std::sort(nodes.begin(), nodes.end());
  // The toggle is object 0: its nodes carry the bit numbers 3 and 4, and the owner with bit 31 set
  // tells its second address from the first. The control's count byte of 0x81 becomes a read of 4
  // words, and the scan reads 2. Object 3, the alarm bar, must not appear.
  EXPECT_EQ(nodes, (std::vector<std::array<INT, 4>>{
                       {0, 100, 3, 0}, {0, 200, 4, INT(0x80000000u)}, {1, 300, 4, 1}, {1, 400, 2, 2}}));
  EXPECT_EQ(ObjectAddressAt(toggle.Record(), 8)->wStation, 1);
}

}  // namespace
