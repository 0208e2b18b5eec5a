// The largest addresses an object file can hold (31 bits in the standard
// address mode) through the index registers of writes and of window lists and
// through the off-line memory (the poll blocks they make are in
// polllist_test.cpp): an index register moves an address at most to the
// largest, and the off-line memory answers what lies beyond its words with
// zeros. An address arithmetic that overflows stops these tests in the
// sanitizer build.
#include <vector>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/plctypetable.h"
#include "tests/emulator/comm/linkfixture.h"

namespace {

constexpr INT kTop = 0x7FFFFFFF;
constexpr WORD kWordLampType = 7;

class LargeAddressTest : public LinkFixture {
 protected:
  void Word(INT window, DWORD address, BYTE count, BYTE deviceType) {
    AddObject(window, kWordLampType, 8, deviceType, address, count);
  }
};

TEST_F(LargeAddressTest, IndexRegistersStopAtTheLargestAddress) {
  Parameters({{17, 1}});
  localWords[9000] = 0xFFFF;
  localWords[9100] = 1;    // window 1's writes and reads are offset
  localWords[9101] = 0xFFFF;
  const struct {
    BYTE deviceType;
    INT address;
    INT expected;
  } writes[] = {
      {121, 0x7FFFFFF0, kTop}, {121, kTop, kTop}, {121, 0x10000000, 0x1000FFFF},
      {kPlcWords, 0x7FFFFFF0, kTop}, {kPlcWords, kTop, kTop}, {kPlcWords, 0x40000000, 0x4000FFFF},
  };
  for (const auto& w : writes) {
    PlcCommandQueuePut(Write(w.deviceType, w.address, 1, 1), 2, 0);
    const PlcRequest taken = w.deviceType == 121 ? TakeInternalRequest() : TakeNextRequest();
    EXPECT_EQ(taken.nAddress, w.expected) << int(w.deviceType) << " at " << w.address;
    EXPECT_EQ(taken.nBaseAddress, w.address) << int(w.deviceType) << " at " << w.address;
  }

  Word(1, 0x7FFFFFF0, 4, kPlcWords);
  Word(1, 0x7FFFFFF0, 4, 121);
  RegisterWindowReads(1, POOL_BASE_WINDOW);
  PollListReindexAll();
  const WindowPollLists& lists = windows[1].lists;
  ASSERT_TRUE(lists.pPlcFirst && lists.pInternalFirst);
  EXPECT_EQ(lists.pPlcFirst->nAddress, kTop);
  EXPECT_EQ(lists.pInternalFirst->nAddress, kTop);
}

// Reads and writes beyond the simulated words answer zeros and write nothing.
TEST_F(LargeAddressTest, OfflineMemoryBeyondItsWordsIsLeftAlone) {
  std::vector<WORD> memory(16, 0xAAAA);
  const INT typesBefore = g_nAddressTypeCount;
  AddressTypeRecord record;
  record.typeId = kPlcWords;
  record.pSimulated = memory.data();
  record.nSimulatedSize = INT(memory.size());
  g_astAddressTypes[0] = record;
  g_nAddressTypeCount = 1;
  g_bOfflineSimulation = 1;

  WORD values[32];
  for (WORD& v : values) v = 0x5555;
  for (INT address : {0x10000000, 0x40000000, 0x7FFFFFF0, kTop}) {
    PlcRequest read;
    read.bAccess = 1;
    read.bDeviceType = kPlcWords;
    read.nAddress = address;
    read.nCount = 32;
    SetCurrentRequest(read);
    SendPlcRequest();
    EXPECT_EQ(g_stLinkState.nReplyWords, 32) << address;
    EXPECT_EQ(std::vector<WORD>(g_stLinkState.awReplyData, g_stLinkState.awReplyData + 32), std::vector<WORD>(32, 0))
        << address;

    PlcRequest write = Write(kPlcWords, address, 32);
    write.pData = reinterpret_cast<BYTE*>(values);
    SetCurrentRequest(write);
    SendPlcRequest();
    EXPECT_EQ(memory, std::vector<WORD>(16, 0xAAAA)) << address;
  }
  // A write across the end of the words takes the ones there are.
  PlcRequest across = Write(kPlcWords, 14, 32);
  across.pData = reinterpret_cast<BYTE*>(values);
  SetCurrentRequest(across);
  SendPlcRequest();
  EXPECT_EQ((std::vector<WORD>(memory.begin() + 13, memory.end())), (std::vector<WORD>{0xAAAA, 0x5555, 0x5555}));

  g_bOfflineSimulation = 0;
  InstallDriverDispatch();   // no off-line reply left counting down
  g_nAddressTypeCount = typesBefore;
  g_astAddressTypes[0] = AddressTypeRecord{};
}

}  // namespace
