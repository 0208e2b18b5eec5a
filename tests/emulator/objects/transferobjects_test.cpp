// Recipe transfer and data transfer objects over the recording link with the
// real data arrival: recipe blocks cut by the link's limits and advanced one
// request per write-back, the panel-wide busy flag and its local bits; data
// transfers in word and bit mode, their periodic reads and the messages of
// blocks longer than one request may carry.
#include <gtest/gtest.h>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/polllist.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/transferobjects.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace sp = hmi::sysparam;

namespace {

// Builds a recipe object's body whose touch rectangle runs from `left` to `left` + 50 and from 10
// to 40 vertically. Touch(20, 20) therefore hits an object at the default position, and Touch(120,
// 20) one built with `left` 100. Mode 0 sends recipe memory to the PLC and mode 1 reads the PLC
// into it.
std::vector<BYTE> Recipe(BYTE mode, SHORT count, DWORD address = 300, WORD left = 10) {
  std::vector<BYTE> body(24, 0);
  hmi::PutLE16(&body[0], left);
  hmi::PutLE16(&body[2], 10);
  hmi::PutLE16(&body[4], WORD(left + 50));
  hmi::PutLE16(&body[6], 40);
  body[8] = kWords;
  hmi::PutLE32(&body[10], address);
  body[14] = mode;
  hmi::PutLE16(&body[16], WORD(count));
  for (size_t at : {18u, 20u, 22u}) hmi::PutLE16(&body[at], 0xFFFF);
  return body;
}

// A data transfer from `source` (word count or first bit) to `destination`
// (word count with the BCD flag, or first bit).
std::vector<BYTE> Data(BYTE mode, BYTE device, BYTE source, DWORD from, BYTE destination, DWORD to, BYTE bits = 0,
                       BYTE period = 5) {
  std::vector<BYTE> body(16, 0);
  // The one device byte is stored for both ends, so a transfer built here cannot go between two
  // device types. The default period of 5 is what the Ticks(5) calls in the tests wait for.
  body[0] = device;
  body[1] = source;
  hmi::PutLE32(&body[2], from);
  body[6] = device;
  body[7] = destination;
  hmi::PutLE32(&body[8], to);
  body[12] = mode;
  body[13] = bits;
  body[14] = period;
  return body;
}

// Drives the objects by touch or by timer and looks at what they put on the link. A request stays
// in link.queued after it is answered, so an index keeps naming the same request and the size
// counts the requests made so far.
class TransferTest : public PlcObjectFixture {
 protected:
  // Starts the panel with `records` in the base window, the link connected
  // and its limits set: reads of `readLimit` words (bit devices: `bitReadLimit`),
  // writes of `writeLimit`.
  void Begin(const std::vector<std::pair<std::string, std::vector<BYTE>>>& records, INT writeLimit = 32,
             INT readLimit = 32, INT bitReadLimit = 32) {
    Start(records, [](ObjectFileBuilder& b) { b.SetParam8(sp::kBuzzer, 1); });
    SetPlcConnected();
    // The limits can only be set once Start has loaded the window, so a read requested during the
    // load was still judged by the earlier limits. A test of the read limits must drop that read
    // first.
    PlcMaxReadWords()[kWords] = readLimit;
    PlcMaxReadWords()[kBits] = bitReadLimit;
    PlcMaxWriteWords()[kWords] = writeLimit;
    PlcMaxWriteWords()[kBits] = writeLimit;
    Pump();
  }

  const PlcRequest& Queued(size_t which) const { return link.queued.at(which).stRequest; }
  // Reads one little-endian word of a write's payload. The offset is not checked against the
  // payload's length, so ask only for words that the request carries.
  WORD QueuedWord(size_t which, size_t word) const {
    return WORD(hmi::GetLE16(link.queued.at(which).abData.data() + 2 * word));
  }
  // Keeps the order in which the messages were raised and drops their parameters.
  std::vector<INT> Messages() const {
    std::vector<INT> codes;
    for (const auto& [code, param] : raised) codes.push_back(code);
    return codes;
  }
};

TEST_F(TransferTest, RecipeToPlcGoesOutInChunksOfTheWriteLimitOnePerWriteBack) {
  Begin({{"RP", Recipe(0, 100)}});
  // The index is the block's first word in recipe memory: words 50 to 149 are sent, and they hold
  // 500 to 599.
  LocalWriteWord(kLocalRecipeIndex, 50);
  for (INT i = 0; i < 100; ++i) RecipeStoreWord(50 + i, 500 + i);
  Touch(20, 20);
  EXPECT_EQ(LocalGetBit(kLocalRecipeRunning), 1);
  EXPECT_EQ(LocalGetBit(kLocalRecipeToPlc), 1);
  EXPECT_TRUE(IsRecipeTransferBusy());
  EXPECT_EQ(WriteCount(), 1);
  // 100 words under a write limit of 32 make three full chunks, 96 words, and a last one of 4.
  const INT sizes[] = {32, 32, 32, 4};
  for (size_t chunk = 0; chunk < 4; ++chunk) {
    // Exactly one more request than has been answered: the next chunk is queued by the write-back
    // of the one before. The fourth starts at 300 + 96 = 396.
    ASSERT_EQ(link.queued.size(), chunk + 1);
    // Bit 0 of bKind tells a write from a read; the read test below expects it clear.
    EXPECT_EQ(Queued(chunk).bKind & 1, 1);
    EXPECT_EQ(Queued(chunk).nAddress, 300 + 32 * INT(chunk));
    EXPECT_EQ(Queued(chunk).nCount, sizes[chunk]);
    for (INT i = 0; i < sizes[chunk]; ++i) EXPECT_EQ(QueuedWord(chunk, size_t(i)), 500 + 32 * INT(chunk) + i);
    AnswerWrite(chunk);
  }
  EXPECT_EQ(link.queued.size(), 4u);
  EXPECT_EQ(LocalGetBit(kLocalRecipeRunning), 0);
  EXPECT_EQ(LocalGetBit(kLocalRecipeToPlc), 0);
  EXPECT_FALSE(IsRecipeTransferBusy());
  EXPECT_EQ(WriteCount(), 0);
}

TEST_F(TransferTest, RecipeFromPlcReadsInChunksOfTheReadLimit) {
  // The write limit of 8 differs from the read limit of 32, so a first chunk of 32 shows that
  // reads are cut by their own limit. The 40 words split into 32 and 8.
  Begin({{"RP", Recipe(1, 40)}}, 8);
  for (INT i = 0; i < 40; ++i) link.plc[{kWords, 300 + i}] = WORD(700 + i);
  Touch(20, 20);
  EXPECT_EQ(LocalGetBit(kLocalRecipeFromPlc), 1);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).bKind & 1, 0);
  EXPECT_EQ(Queued(0).nCount, 32);
  link.AnswerQueuedRead(0);
  Pump();
  ASSERT_EQ(link.queued.size(), 2u);
  EXPECT_EQ(Queued(1).nAddress, 332);
  EXPECT_EQ(Queued(1).nCount, 8);
  link.AnswerQueuedRead(1);
  Pump();
  for (INT i = 0; i < 40; ++i) EXPECT_EQ(RecipeFetchWord(i), 700 + i) << i;
  // The word after the block keeps its zero, so the second chunk did not run over the 40 words.
  EXPECT_EQ(RecipeFetchWord(40), 0);
  EXPECT_EQ(LocalGetBit(kLocalRecipeFromPlc), 0);
  EXPECT_FALSE(IsRecipeTransferBusy());
}

TEST_F(TransferTest, ASecondRecipeTransferIsRejectedWhileOneRuns) {
  Begin({{"RP", Recipe(1, 10)}, {"RP", Recipe(0, 10, 400, 100)}});
  Touch(20, 20);
  Release(20, 20);
  // Drops the tones of the accepted touch, so that the first tone found below belongs to the
  // second object.
  host.tones.clear();
  ASSERT_EQ(link.queued.size(), 1u);
  Touch(120, 20);
  EXPECT_EQ(link.queued.size(), 1u);
  ASSERT_FALSE(host.tones.empty());
  EXPECT_EQ(host.tones.front().second, 20);   // the reject tone
  link.AnswerQueuedRead(0);
  Pump();
  EXPECT_FALSE(IsRecipeTransferBusy());
}

TEST_F(TransferTest, ARecipeBlockStaysInsideRecipeMemory) {
  Begin({{"RP", Recipe(0, 100)}});
  // Recipe memory ends at word 65535, so only 65536 - 65530 = 6 of the 100 words fit. The rest is
  // dropped instead of wrapping round to word 0, and the write-back of those 6 ends the transfer.
  LocalWriteWord(kLocalRecipeIndex, WORD(65530));
  Touch(20, 20);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).nCount, 6);
  AnswerWrite(0);
  EXPECT_EQ(link.queued.size(), 1u);
  EXPECT_FALSE(IsRecipeTransferBusy());
}

TEST_F(TransferTest, BitModeWritesEachSourceBitToConsecutiveDestinationBits) {
  link.plc[{kBits, 400}] = 0x8000;   // bit 15 set, bit 14 clear
  link.plc[{kBits, 401}] = 0x0001;   // bit 0 set, bit 1 clear
  Begin({{"DF", Data(0, kBits, 14, 400, 14, 500, 4)}});
  ASSERT_NE(g_stPollCursor.pUrgentHead, nullptr);
  EXPECT_EQ(g_stPollCursor.pUrgentHead->nAddress, 400);
  // Four bits from bit 14 are bits 14 and 15 of word 400 and bits 0 and 1 of word 401, so the read
  // has to cover two words.
  EXPECT_EQ(g_stPollCursor.pUrgentHead->nCount, 2);
  link.AnswerUrgentReads();
  Pump();
  ASSERT_EQ(link.queued.size(), 4u);
  const INT address[] = {500, 500, 501, 501};
  const INT bit[] = {14, 15, 0, 1};
  const WORD value[] = {0, 1, 1, 0};
  for (size_t i = 0; i < 4; ++i) {
    // For a single-bit write nCount carries the bit number, not a length, and the payload's first
    // word is the bit's value. The destination crosses from word 500 to 501 after bit 15, as the
    // source does.
    EXPECT_EQ(Queued(i).bAccess, 0);
    EXPECT_EQ(Queued(i).nAddress, address[i]) << i;
    EXPECT_EQ(Queued(i).nCount, bit[i]) << i;
    EXPECT_EQ(QueuedWord(i, 0), value[i]) << i;
  }
  // Idle again at once: the next period reads again.
  Ticks(5);
  EXPECT_NE(g_stPollCursor.pUrgentHead, nullptr);
}

TEST_F(TransferTest, WordModeWaitsForItsWriteAndNeverCopiesPastTheSource) {
  link.plc[{kWords, 400}] = 1234;
  link.plc[{kWords, 401}] = 56;
  // 0x83 is the BCD flag 0x80 plus a count of 3, one word more than the source has. The conversion
  // turns 1234 into 0x1234 and 56 into 0x0056.
  Begin({{"DF", Data(1, kWords, 2, 400, 0x83, 500)}});
  link.AnswerUrgentReads();
  Pump();
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(Queued(0).nCount, 3);
  EXPECT_EQ(QueuedWord(0, 0), 0x1234);
  EXPECT_EQ(QueuedWord(0, 1), 0x0056);
  EXPECT_EQ(QueuedWord(0, 2), 0);   // no third source word
  Ticks(5);
  EXPECT_EQ(g_stPollCursor.pUrgentHead, nullptr);   // busy until the write is answered
  AnswerWrite(0);
  Ticks(5);
  EXPECT_NE(g_stPollCursor.pUrgentHead, nullptr);
}

TEST_F(TransferTest, TransfersEndAtTheLargestAddressOfTheirField) {
  struct Case {
    BYTE multiStation;
    DWORD address;
    bool recipe;   // else four bits from bit 14
    INT items;     // words or bits written, all on the object's link and station
  };
  // Without station addressing the field ends at 0x7FFFFFFF: 0x7FFFFFF0 leaves 16 words, and
  // 0x7FFFFF00 has room for all 100. With it the top byte stays fixed, so 0x05FFFFF8 leaves 8
  // words. A bit transfer that starts at bit 14 of the last word has only bits 14 and 15 left, but
  // one word earlier all four fit.
  const Case cases[] = {
      {0, 0x7FFFFFF0, true, 16},  {1, 0x05FFFFF8, true, 8},  {0, 0x7FFFFF00, true, 100},
      {0, 0x7FFFFFFF, false, 2},  {1, 0x05FFFFFF, false, 2}, {0, 0x7FFFFFFE, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Every case needs a fresh panel, because the items are counted from the first queued request.
    Restart();
    link.plc[{kBits, 400}] = 0x8000;
    link.plc[{kBits, 401}] = 0x0001;
    if (c.recipe) Begin({{"RP", Recipe(0, 100, c.address)}});
    else Begin({{"DF", Data(0, kBits, 14, 400, 14, c.address, 4)}});
    SetSystemParameterByte(sp::kStationAddressing, c.multiStation);
    if (c.recipe) Touch(20, 20);
    link.AnswerUrgentReads();
    Pump();
    INT items = 0;
    // Masks the bits above the address field. They must come out as they went in, or a carry has
    // moved the write to another link or station.
    const DWORD above = c.multiStation ? 0xFF000000u : 0x80000000u;
    // The size is read again on each pass, since answering a recipe write queues the next chunk
    // while the loop runs.
    for (size_t i = 0; i < link.queued.size(); ++i) {
      // A bit request counts as one item, because its nCount is a bit number.
      items += c.recipe ? Queued(i).nCount : 1;
      EXPECT_EQ(DWORD(Queued(i).nAddress) & above, c.address & above) << i;
      if (c.recipe) AnswerWrite(i);
    }
    EXPECT_EQ(items, c.items);
    EXPECT_FALSE(IsRecipeTransferBusy());
  }
}

TEST_F(TransferTest, AWindowOneTransferFromLocalWordsIsAnsweredAtOnce) {
  Start({}, [](ObjectFileBuilder& b) { b.AddWindow(1, 320, 240).Add("DF", Data(1, 8, 2, 700, 2, 500)); });
  SetPlcConnected();
  LocalWriteWord(700, 31);
  LocalWriteWord(701, 32);
  // Taken after the local words are set, so that only requests made by the period itself are
  // counted.
  size_t writes = link.queued.size();
  Ticks(5);
  // The write is queued within the ticks alone: no read had to be answered and nothing pumped,
  // since the source words are local.
  ASSERT_EQ(link.queued.size(), writes + 1);
  EXPECT_EQ(link.queued.back().stRequest.nWindow, 1);
  EXPECT_EQ(link.queued.back().stRequest.nAddress, 500);
  EXPECT_EQ(link.queued.back().stRequest.nCount, 2);
  EXPECT_EQ(LocalPeekWord(700), QueuedWord(writes, 0));   // the words as the memory keeps them
  EXPECT_EQ(LocalPeekWord(701), QueuedWord(writes, 1));
}

TEST_F(TransferTest, BlocksLongerThanOneRequestRaiseTheirMessageEveryPeriod) {
  // Both blocks are over their read limit: 40 words against 32, and 250 bits from bit 15, which
  // reach over (15 + 250) / 16, rounded up, = 17 words against 8. The message parameter is the
  // limit, not the length asked for.
  Begin({{"DF", Data(1, kWords, 40, 400, 1, 500)}, {"DF", Data(0, kBits, 15, 400, 0, 500, 250)}}, 32, 32, 8);
  // Dropped: the read the window load asked for under the link's first limits.
  for (INT urgent = 0; g_stPollCursor.pUrgentHead;) PollNextNode(&urgent);
  raised.clear();
  Ticks(5);
  EXPECT_EQ(Messages(), (std::vector<INT>{kMessageWordReadTooLong, kMessageBitReadTooLong}));
  EXPECT_EQ(raised[0].second, 32);
  EXPECT_EQ(raised[1].second, 8);
  raised.clear();
  Ticks(5);
  EXPECT_EQ(Messages(), (std::vector<INT>{kMessageWordReadTooLong, kMessageBitReadTooLong}));
  EXPECT_EQ(g_stPollCursor.pUrgentHead, nullptr);
  EXPECT_TRUE(link.queued.empty());
}

TEST_F(TransferTest, ADestinationLongerThanOneWriteIsReportedEveryPeriod) {
  // Three words pass the read limit of 32 but not the write limit of 2, so the fault is reported
  // only after the read has arrived.
  Begin({{"DF", Data(1, kWords, 3, 400, 3, 500)}}, 2);
  for (INT period = 0; period < 2; ++period) {
    link.AnswerUrgentReads();
    Pump();
    // The list is not cleared between periods, so it grows by one each time; a transfer left busy
    // by the refused write would not read again and would add nothing.
    ASSERT_EQ(raised.size(), size_t(period + 1));
    EXPECT_EQ(raised.back(), std::make_pair(kMessageWriteTooLong, 2));
    EXPECT_TRUE(link.queued.empty());
    Ticks(5);
  }
}

}  // namespace
