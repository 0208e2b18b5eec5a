/*
 * Checks the panel's memory areas, which are local bits and words, recipe cells and served memory,
 * and the hook that reacts to writes at system addresses. The memory tests write through one
 * accessor and read through another, which makes stored layout, byte order and range limits
 * visible. The hook tests store a value first and then call SystemAddressWrite, because for words
 * the hook is given no value and has to find it in memory. Its effects are read from the screen
 * manager's record, the fake link and the drained message rings.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/panelmemory.h"
#include "formats/systemparameters.h"
#include "tests/emulator/kernel/panelfixture.h"

namespace sp = hmi::sysparam;

namespace {

using PanelMemoryTest = PanelFixture;

// Tells which local bits are 1 after a reset. The last range holds 256 bits, one per station: bit
// 9100 + n belongs to station n, as the bit hook test shows.
bool ResetBitIsSet(INT bit) {
  return (bit >= 9000 && bit <= 9009) || bit == 9020 || bit == 9030 || (bit >= 9100 && bit <= 9355);
}

TEST_F(PanelMemoryTest, ResetValues) {
  for (INT bit = 0; bit < kLocalBitCount; ++bit) ASSERT_EQ(LocalGetBit(bit), ResetBitIsSet(bit) ? 1 : 0) << bit;
  for (INT word = 0; word < kLocalWordCount; ++word) ASSERT_EQ(LocalReadWord(word), word == 9008 ? 127 : 0) << word;
  EXPECT_EQ(w_stScreenManager.w_bLanguage, 0);
}

TEST_F(PanelMemoryTest, ByteOrderOfWordsAndDoubleWords) {
  struct Case {
    DWORD flag;
    WORD peekOf1234;
    DWORD peekLowOfDword;   // words n, n+1 as stored after LocalWriteDword(n, 0x12345678)
    DWORD peekHighOfDword;
  };
  // With flag 0 a double word is stored low word first, 0x5678 then 0x1234. With flag 1 its four
  // bytes are reversed as a whole, so the words are 0x3412 and 0x7856, not two words swapped each
  // in its place.
  for (const Case& c : {Case{0, 0x1234, 0x5678, 0x1234}, Case{1, 0x3412, 0x3412, 0x7856}}) {
    // The fixture registered the address of this variable, so the assignment takes effect on the
    // next access without another call.
    byteOrder = c.flag;
    LocalWriteWord(100, 0x1234);
    EXPECT_EQ(LocalReadWord(100), 0x1234);
    EXPECT_EQ(LocalPeekWord(100), c.peekOf1234);
    LocalWriteDword(200, 0x12345678);
    EXPECT_EQ(LocalReadDword(200), 0x12345678u);
    EXPECT_EQ(LocalPeekWord(200), c.peekLowOfDword);
    EXPECT_EQ(LocalPeekWord(201), c.peekHighOfDword);
    // Poke and Peek leave the byte order alone, so the value is the same in both cases.
    LocalPokeWord(300, 0x0102);
    EXPECT_EQ(LocalPeekWord(300), 0x0102);
    const BYTE bytes[] = {0x11, 0x22, 0x33};
    // Block writes follow the flag as well: 11 22 becomes 0x2211 or 0x1122. The odd third byte
    // lands in the low byte of the next word either way, and the check masks off the other half of
    // that word.
    LocalWriteBytes(400, bytes, 3);
    EXPECT_EQ(LocalPeekWord(400), c.flag ? 0x1122 : 0x2211);
    EXPECT_EQ(LocalPeekWord(401) & 0xFF, 0x33);
    // The BCD read takes each hex digit as a decimal one, so 0x1234 becomes 1234, after the byte
    // order has been undone.
    LocalWriteWord(500, 0x1234);
    EXPECT_EQ(LocalReadWordBcd(500), 1234);
  }
}

TEST_F(PanelMemoryTest, RecipeCellLayout) {
  RecipeStoreWord(7, 0x8123);
  // A recipe word fills a cell of four bytes: low byte, high byte, high byte again, then a fill
  // byte. The fill is FF for 0x8123, whose top bit is set, and 00 for 0x1234.
  const BYTE* cell = RecipeMemoryBytes() + 7 * 4;
  EXPECT_EQ(std::vector<BYTE>(cell, cell + 4), (std::vector<BYTE>{0x23, 0x81, 0x81, 0xFF}));
  EXPECT_EQ(RecipeFetchWord(7), 0x8123);
  RecipeStoreWord(8, 0x1234);
  EXPECT_EQ(RecipeMemoryBytes()[8 * 4 + 3], 0x00);

  // A double word takes two neighbouring cells, low word first.
  RecipeStoreDword(10, 0x12345678);
  EXPECT_EQ(RecipeFetchWord(10), 0x5678);
  EXPECT_EQ(RecipeFetchWord(11), 0x1234);
  EXPECT_EQ(RecipeFetchDword(10), 0x12345678u);

  // Read and Write apply the byte order, Store and Fetch do not. That is why 0x1234 written here
  // is fetched as 0x3412, and the double word 0x12345678 as 0x78563412.
  byteOrder = 1;
  RecipeWriteWord(20, 0x1234);
  EXPECT_EQ(RecipeFetchWord(20), 0x3412);
  EXPECT_EQ(RecipeReadWord(20), 0x1234);
  RecipeWriteDword(30, 0x12345678);
  EXPECT_EQ(RecipeReadDword(30), 0x12345678u);
  EXPECT_EQ(RecipeFetchDword(30), 0x78563412u);
  RecipeWriteWord(40, 0x0012);
  EXPECT_EQ(RecipeReadWordBcd(40), 12);
  RecipeSetBit(41, 3, 1);
  RecipeSetBit(41, 35, 1);   // bit 35 is bit 3 again
  EXPECT_EQ(RecipeReadWord(41), 0x0008);
  RecipeSetBit(41, 3, 0);
  EXPECT_EQ(RecipeReadWord(41), 0);
}

TEST_F(PanelMemoryTest, ShortRecipeFileZeroesTheRest) {
  KernelFilesOpen();
  // Old values in cell 2 and in the last cell show whether loading clears what the file does not
  // cover.
  RecipeStoreWord(2, 0x7777);
  RecipeStoreWord(65535, 0x7777);
  std::FILE* file = GetRecipeFile();
  ASSERT_NE(file, nullptr);
  // Ten bytes fill cells 0 and 1 and leave two bytes for cell 2.
  const BYTE bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
  // Without the flush the bytes may still sit in the stream's buffer, and C also requires a flush
  // or a reposition between writing to a stream and reading from it.
  std::fflush(file);
  RecipeMemoryLoad();
  // Fetching takes bytes 0 and 2 of a cell and ignores bytes 1 and 3: 1, 2, 3, 4 gives 0x0301, and
  // 5, 6, 7, 8 gives 0x0705.
  EXPECT_EQ(RecipeFetchWord(0), 0x0301);
  EXPECT_EQ(RecipeFetchWord(1), 0x0705);
  EXPECT_EQ(RecipeFetchWord(2), 0);           // the cut cell is cleared whole
  EXPECT_EQ(RecipeMemoryBytes()[9], 0);
  EXPECT_EQ(RecipeFetchWord(65535), 0);
}

TEST_F(PanelMemoryTest, AddressesOutsideTheAreasAreRefused) {
  // 70000 does not fit in 16 bits and would turn into 4464 if it were cut, so the range check has
  // to see the full value.
  for (INT word : {-1, kLocalWordCount, 70000}) {
    LocalWriteWord(word, 5);
    LocalPokeWord(word, 5);
    EXPECT_EQ(LocalReadWord(word), 0);
  }
  EXPECT_EQ(LocalWordAddress(-1), nullptr);
  EXPECT_EQ(LocalWordAddress(SHORT(kLocalWordCount)), nullptr);
  LocalWriteDword(kLocalWordCount - 1, 0xFFFFFFFF);   // would reach one word past the end
  // The double word is refused as a whole: the half that would still fit is not written either.
  EXPECT_EQ(LocalReadWord(kLocalWordCount - 1), 0);
  EXPECT_EQ(LocalReadDword(kLocalWordCount - 1), 0u);
  LocalSetBit(kLocalBitCount, 1);
  LocalSetBit(-1, 1);
  EXPECT_EQ(LocalGetBit(kLocalBitCount), 0);
  EXPECT_EQ(LocalBitByteAddress(kLocalBitBytes), nullptr);
  // A block write stops at the end of the word area.
  const BYTE block[6] = {1, 1, 2, 2, 3, 3};
  // Unlike the double word above, a block is clipped: the first of its three words is stored and
  // the other two are dropped.
  LocalWriteBytes(kLocalWordCount - 1, block, 6);
  EXPECT_EQ(LocalPeekWord(kLocalWordCount - 1), 0x0101);
  for (INT word : {-1, kRecipeWordCount}) {
    RecipeStoreWord(word, 1);
    EXPECT_EQ(RecipeFetchWord(word), 0);
  }
  // Both halves of 0x10001 are 1, so a partial store would show whichever half it wrote.
  RecipeStoreDword(kRecipeWordCount - 1, 0x10001);
  EXPECT_EQ(RecipeFetchWord(kRecipeWordCount - 1), 0);
}

TEST_F(PanelMemoryTest, ServedMemoryFollowsTheParameters) {
  // The parameters must be in place before ServedMemoryInit, which sizes the areas from them: 10
  // words, and 64 / 16 = 4 words of bits.
  SetSystemParameterWord(sp::kServedWords, 10);
  SetSystemParameterWord(sp::kServedBits, 64);
  ServedMemoryInit();
  EXPECT_EQ(MemoryWords(MemoryArea::ServedWords).size(), 10u);
  EXPECT_EQ(MemoryWords(MemoryArea::ServedBits).size(), 4u);
  ServedSetBit(17, 1);
  // Bit 17 is bit 1 of byte 2, since 17 = 2 * 8 + 1, hence 0x02.
  EXPECT_EQ(*ServedBitByteAddress(2), 0x02);
  ServedSetBit(64, 1);   // past the bit area
  EXPECT_EQ(ServedBitByteAddress(8), nullptr);
  const BYTE data[4] = {1, 2, 3, 4};
  // Four bytes are two words, and word 9 is the last of ten, so the first word is stored as 0x0201
  // and the second is dropped.
  ServedWriteWords(9, data, 4);
  EXPECT_EQ(*ServedWordAddress(9), 0x0201);
  EXPECT_EQ(ServedWordAddress(10), nullptr);
}

// ---- The write hook -----------------------------------------------------------

class SystemAddressTest : public PanelFixture {
 protected:
  // The first argument of SystemAddressWrite is 1 for words and 0 for bits.
  void WriteWord(INT address, WORD value) {
    LocalWriteWord(address, value);
    SystemAddressWrite(1, address, nullptr);
  }
  void WriteBit(INT address, BYTE value) {
    LocalSetBit(address, value);
    SystemAddressWrite(0, address, &value);
  }
};

TEST_F(SystemAddressTest, PasswordEntryAndUserLevel) {
  SetSystemParameterDword(sp::kPasswordLevel0, 111);
  SetSystemParameterDword(sp::kPasswordLevel1, 222);
  SetSystemParameterDword(sp::kPasswordLevel2, 333);
  // 222 is the password of level 1. A match sets the level, copies it to word 9042 and clears the
  // entry.
  LocalWriteDword(9040, 222);
  SystemAddressWrite(1, 9040, nullptr);
  EXPECT_EQ(w_stScreenManager.w_bUserLevel, 1);
  EXPECT_EQ(LocalReadWord(9042), 1);
  EXPECT_EQ(LocalReadDword(9040), 0u);

  LocalWriteDword(9040, 999);   // no match: level and entry stay
  SystemAddressWrite(1, 9040, nullptr);
  EXPECT_EQ(w_stScreenManager.w_bUserLevel, 1);
  EXPECT_EQ(LocalReadDword(9040), 999u);
  EXPECT_EQ(LocalReadWord(9042), 1);

  WriteWord(9043, 2);   // not below the current level
  EXPECT_EQ(w_stScreenManager.w_bUserLevel, 1);
  WriteWord(9043, 0);
  EXPECT_EQ(w_stScreenManager.w_bUserLevel, 0);
  EXPECT_EQ(LocalReadWord(9042), 0);
}

TEST_F(SystemAddressTest, WordHooksSetKernelState) {
  WriteWord(9006, 2);
  WriteWord(9007, 1);
  WriteWord(9008, 44);
  EXPECT_EQ(w_stScreenManager.w_wWhiteboardPenMode, 2);
  EXPECT_EQ(w_stScreenManager.w_wWhiteboardPenSize, 1);
  EXPECT_EQ(w_stScreenManager.w_wWhiteboardPenColor, 44);
  WriteWord(9044, 0x0301);
  EXPECT_EQ(w_stScreenManager.w_bCountPendingWrites, 1);
  WriteWord(9045, 4);
  EXPECT_EQ(link.cycleDivider, 5);
  // The word is taken as signed: 0xFFFE is -2, which gives 0xFFFFFFFE in the 32-bit counter.
  WriteWord(9034, 0xFFFE);
  EXPECT_EQ(Get100msCounter(), 0xFFFFFFFEu);
  WriteWord(9000, 3);
  EXPECT_EQ(link.CountOf("PollListReindexAll"), 1);
  WriteWord(9100, 12);
  // Word 9101 does not name a window. Writing it reindexes the window held in 9100 again, so 12
  // appears twice and 7 not at all.
  WriteWord(9101, 7);
  EXPECT_EQ(link.reindexedWindows, (std::vector<std::pair<INT, INT>>{{1, 12}, {1, 12}}));
  WriteWord(9120, 77);
  EXPECT_EQ(link.notifications, (std::vector<std::vector<INT>>{{10010, 0, 77}}));
  WriteWord(9130, 2);
  EXPECT_EQ(w_stScreenManager.w_bLanguage, 2);
  WriteWord(9005, 9);   // no hook
  EXPECT_TRUE(Drain().empty());
}

TEST_F(SystemAddressTest, BitHooks) {
  WriteBit(9022, 1);
  EXPECT_EQ(w_stScreenManager.w_wWhiteboardPenMode, 2);
  WriteBit(9021, 0);   // writing 0 selects nothing
  EXPECT_EQ(w_stScreenManager.w_wWhiteboardPenMode, 2);
  // A non-zero value other than 1 works as well: 5 still selects size 1.
  WriteBit(9031, 5);
  EXPECT_EQ(w_stScreenManager.w_wWhiteboardPenSize, 1);
  WriteBit(9054, 1);
  EXPECT_EQ(w_stScreenManager.w_bNoWindowWriteCount, 1);

  // Writing 0 enables nothing, so the station list holds one entry for each write of 1: 9150 -
  // 9100 = 50 and 9300 - 9100 = 200.
  WriteBit(9150, 0);
  WriteBit(9150, 1);
  WriteBit(9300, 1);
  EXPECT_EQ(link.enabledStations, (std::vector<INT>{50, 200}));

  INT cleared = 0;
  // The service is a plain function pointer and its lambda cannot capture, so the local counter is
  // reached through this static, set anew on each run.
  static INT* s_pCleared = nullptr;
  s_pCleared = &cleared;
  g_stKernelServices.pfnAlarmHistoryClear = [] { ++*s_pCleared; };
  WriteBit(9090, 1);
  EXPECT_EQ(cleared, 1);
  // The hook puts the bit back to 0 once the command has been carried out; bits 9044 and 9045
  // below behave the same way.
  EXPECT_EQ(LocalGetBit(9090), 0);

  WriteBit(9044, 1);
  WriteBit(9045, 1);
  EXPECT_EQ(LocalGetBit(9044), 0);
  EXPECT_EQ(LocalGetBit(9045), 0);
  EXPECT_EQ(Drain(), (std::vector<RingMessage>{{false, {100003, 0, 0, 0}}, {false, {100002, 0, 0, 0}}}));
}

TEST_F(SystemAddressTest, PrintHold) {
  WriteBit(9017, 1);   // no printer: nothing
  EXPECT_FALSE(IsPrintingHeld());
  EXPECT_TRUE(Drain().empty());
  SetSystemParameterByte(sp::kPrinterType, 1);
  // Set beforehand to show that holding the print clears it.
  LocalSetBit(9016, 1);
  WriteBit(9017, 1);
  EXPECT_TRUE(IsPrintingHeld());
  EXPECT_EQ(LocalGetBit(9016), 0);
  WriteBit(9017, 0);
  EXPECT_FALSE(IsPrintingHeld());
  // Drain empties the priority ring first, so the position of the 'N' message here says nothing
  // about when it was posted.
  EXPECT_EQ(Drain(), (std::vector<RingMessage>{{true, {7, 0, 'N', 0}},
                                               {false, {100000, 0, 0, 0}},
                                               {false, {100000, 0, 0, 0}}}));
}

TEST_F(SystemAddressTest, TaskBarSwitches) {
  struct Button {
    INT window;
    INT index;
    BOOL hidden;
  };
  // Entry 0 is the page and entry 1 the bar. Nothing updates these flags, so the page counts as
  // shown and the bar as hidden throughout the test, whatever messages are posted.
  static Button s_buttons[2] = {{2, 0, FALSE}, {2, 1, TRUE}};
  g_stKernelServices.pfnFindTaskButton = [](INT which, INT* window, INT* index, BOOL* hidden) -> BOOL {
    *window = s_buttons[which].window;
    *index = s_buttons[which].index;
    *hidden = s_buttons[which].hidden;
    return TRUE;
  };
  WriteBit(9040, 1);   // no task bar: nothing
  EXPECT_TRUE(Drain().empty());
  SetSystemParameterByte(sp::kTaskBar, 1);
  WriteBit(9040, 1);   // page shown: hide it
  WriteBit(9041, 1);   // bar already hidden: nothing
  WriteBit(9042, 1);
  EXPECT_EQ(Drain(), (std::vector<RingMessage>{{true, {2, 0, OE_TASKPAGE_HIDDEN, 0}}, {false, {2, 1, 67, 0}}}));
  // Writing 0 while the bar is hidden sends button 1 the event that 9040 sent button 0, and posts
  // 68 where 9042 posted 67.
  WriteBit(9043, 0);
  EXPECT_EQ(Drain(), (std::vector<RingMessage>{{true, {2, 1, OE_TASKPAGE_HIDDEN, 0}}, {false, {2, 1, 68, 0}}}));
}

}  // namespace
