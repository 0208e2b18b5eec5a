/*
 * Checks how the kernel's memory is divided into numbered pools and handed out. PoolInit sizes the
 * pools from the popup-slot count and the task-bar setting, PoolAlloc then takes blocks from the
 * front of a pool, and PoolReset makes the whole pool available again. Popup slots are handed out
 * separately, as the numbers of pools 6 to 11. Refusals and damage are observed through the system
 * messages the fixture records.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "tests/emulator/kernel/kernelfixture.h"

namespace {

class MemoryPoolTest : public KernelFixture {};

// One PoolInit call, with s as the popup-slot count and t as the task-bar setting, and the pool
// sizes it must lead to.
struct SizeCase {
  INT s;
  INT t;
  DWORD general;
  std::vector<DWORD> popups;  // pools 6 to 11
  DWORD fastSelect;
};

TEST_F(MemoryPoolTest, SizesFollowPopupSlotsAndTaskBar) {
  const DWORD k = 350000;
  // The general pool starts at 220000 and gains 350000 for each unused popup slot and 100000 when
  // there is no task bar. For {2, 0} that is 220000 + 4 * 350000 + 100000 = 1720000.
  const std::vector<SizeCase> cases = {
      {6, 1, 220000, {k, k, k, k, k, k}, 100000},
      {2, 0, 220000 + 4 * k + 100000, {k, k, 0, 0, 0, 0}, 0},
      {0, 1, 220000 + 6 * k, {0, 0, 0, 0, 0, 0}, 100000},
      {9, 1, 220000, {k, k, k, k, k, k}, 100000},          // above 6 counts as 6
      {-3, 1, 220000 + 6 * k, {0, 0, 0, 0, 0, 0}, 100000},  // below 0 counts as 0
      {3, 2, 220000 + 3 * k + 100000, {k, k, k, 0, 0, 0}, 0},  // only 1 means a task bar
  };
  for (const SizeCase& c : cases) {
    PoolInit(c.s, c.t);
    SCOPED_TRACE(testing::Message() << "S=" << c.s << " T=" << c.t);
    EXPECT_EQ(PoolSize(0), 0u);
    EXPECT_EQ(PoolSize(1), c.general);
    for (INT i = 0; i < 6; ++i) EXPECT_EQ(PoolSize(6 + i), c.popups[size_t(i)]);
    EXPECT_EQ(PoolSize(13), c.fastSelect);
    EXPECT_EQ(PoolSize(2), 307200u);
    EXPECT_EQ(PoolSize(3), 3100u);
    EXPECT_EQ(PoolSize(4), 10000u);
    EXPECT_EQ(PoolSize(5), 400000u);
    EXPECT_EQ(PoolSize(12), 30000u);
    EXPECT_EQ(PoolSize(14), 30000u);
    EXPECT_EQ(PoolSize(15), 100000u);
    // Popup memory the project does not use goes to the general pool.
    DWORD shared = PoolSize(1);
    for (INT i = 6; i < 12; ++i) shared += PoolSize(i);
    EXPECT_EQ(shared, 220000 + 6 * k + (c.t == 1 ? 0 : 100000));
  }
}

TEST_F(MemoryPoolTest, FreshPoolsHoldTheFill) {
  PoolInit(1, 1);
  for (INT pool = 0; pool < kPoolCount; ++pool) {
    const MemoryPool& p = GetMemoryPool(pool);
    ASSERT_NE(p.pbBase, nullptr);
    EXPECT_EQ(DWORD(p.pbEnd - p.pbBase), PoolSize(pool));
    // Samples one byte in 997 instead of reading whole pools. An empty pool skips the loop but
    // must still have a base address.
    for (const BYTE* b = p.pbBase; b < p.pbEnd; b += 997) ASSERT_EQ(*b, kPoolFill);
  }
}

TEST_F(MemoryPoolTest, AllocationRoundsToFourBytes) {
  PoolInit(6, 1);
  const BYTE* base = GetMemoryPool(3).pbBase;
  // Sizes round up to a multiple of four: 1 takes 4 bytes and 5 takes 8, so the last block starts
  // at 12 and ends at 16. A request for 0 returns the next free address without moving it, which
  // is why two in a row give the same pointer.
  EXPECT_EQ(PoolAlloc(3, 1), base);
  EXPECT_EQ(PoolAlloc(3, 0), base + 4);
  EXPECT_EQ(PoolAlloc(3, 0), base + 4);
  EXPECT_EQ(PoolAlloc(3, 5), base + 4);
  EXPECT_EQ(PoolAlloc(3, 4), base + 12);
  EXPECT_EQ(PoolFreeBytes(3), 3100u - 16);
  // Pointer-holding records can ask for their alignment.
  BYTE* aligned = PoolAllocAligned(3, 24, 8);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 8, 0u);
}

TEST_F(MemoryPoolTest, ExhaustedPoolRaisesAndGivesNothing) {
  PoolInit(6, 1);
  ASSERT_NE(PoolAlloc(3, 3000), nullptr);
  ASSERT_NE(PoolAlloc(3, 100), nullptr);  // exactly to the end
  EXPECT_EQ(PoolFreeBytes(3), 0u);
  EXPECT_EQ(PoolAlloc(3, 1), nullptr);
  // The second number is 10000 plus the pool number, here 3. The cases for pools 1 and 13 follow
  // the same pattern.
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10004, 10003}}));
  EXPECT_EQ(PoolFreeBytes(3), 0u);

  raised.clear();
  // Rounding INT_MAX up to a multiple of four no longer fits in an INT. The request must fail like
  // any other that is too large and take nothing from the pool.
  EXPECT_EQ(PoolAlloc(1, INT_MAX), nullptr);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10004, 10001}}));
  EXPECT_EQ(PoolFreeBytes(1), PoolSize(1));
}

TEST_F(MemoryPoolTest, EmptyPoolGivesOnlyZeroBytes) {
  // Without a task bar pool 13 has size 0, so a request for 0 bytes is the only one it can meet.
  PoolInit(2, 0);
  EXPECT_NE(PoolAlloc(13, 0), nullptr);
  EXPECT_EQ(PoolAlloc(13, 4), nullptr);
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10004, 10013}}));
}

TEST_F(MemoryPoolTest, BadRequestsAreRefused) {
  PoolInit(6, 1);
  EXPECT_EQ(PoolAlloc(2, -4), nullptr);
  EXPECT_EQ(PoolAlloc(-1, 4), nullptr);
  EXPECT_EQ(PoolAlloc(kPoolCount, 4), nullptr);
  EXPECT_EQ(PoolFreeBytes(2), PoolSize(2));
  EXPECT_EQ(PoolFreeBytes(kPoolCount), 0u);
  // Negative sizes and pool numbers out of range return null without a system message, unlike an
  // exhausted pool.
  EXPECT_TRUE(raised.empty());
}

TEST_F(MemoryPoolTest, ResetEmptiesThePoolButKeepsItsBytes) {
  PoolInit(6, 1);
  BYTE* first = PoolAlloc(5, 8);
  first[0] = 0x12;
  PoolReset(5);
  EXPECT_EQ(PoolFreeBytes(5), PoolSize(5));
  // The same address with the old byte still in it shows that a reset only rewinds the pool and
  // does not write the fill again.
  EXPECT_EQ(PoolAlloc(5, 8), first);
  EXPECT_EQ(first[0], 0x12);
}

TEST_F(MemoryPoolTest, PopupSlots) {
  PoolInit(2, 0);
  EXPECT_EQ(AllocWindowPoolSlot(), 6);
  EXPECT_EQ(AllocWindowPoolSlot(), 7);
  // 0 means that no slot is left. It cannot be mistaken for a slot, since those start at 6.
  EXPECT_EQ(AllocWindowPoolSlot(), 0);
  FreeWindowPoolSlot(6);
  EXPECT_EQ(AllocWindowPoolSlot(), 6);

  PoolInit(0, 1);
  EXPECT_EQ(AllocWindowPoolSlot(), 0);

  PoolInit(6, 1);
  // Slots 6 and 7 were still taken before the PoolInit calls above, so getting 6 first shows that
  // PoolInit also releases the slots.
  for (INT pool = 6; pool < 12; ++pool) EXPECT_EQ(AllocWindowPoolSlot(), pool);
  EXPECT_EQ(AllocWindowPoolSlot(), 0);
  WindowPoolSlotsReset();
  EXPECT_EQ(AllocWindowPoolSlot(), 6);
}

TEST_F(MemoryPoolTest, CheckFindsWritesPastTheAllocatedPart) {
  PoolInit(6, 1);
  BYTE* block = PoolAlloc(4, 8);
  block[0] = 0;  // inside a block: fine
  KernelRunning = 1;
  host.debugFileOpen = true;
  ScreenManagerInit();
  CheckMemoryPools();
  EXPECT_TRUE(raised.empty());

  // The block covers offsets 0 to 7, so offset 9 lies in the part that should still hold the fill.
  block[9] = 0;  // past the block, in the free part
  CheckMemoryPools();
  EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10028, 10028}}));
  EXPECT_EQ(host.debugFile.rfind("*****************************************************************", 0), 0u);
  EXPECT_NE(host.debugFile.find("#Screen Manager:"), std::string::npos);
  // The screen manager's fields close the dump, bytes sign-extended.
  EXPECT_NE(host.debugFile.find("\nw_stScreenManager.w_dwWindowPatternId=0x1e240"), std::string::npos);
  EXPECT_NE(host.debugFile.find("\nw_stScreenManager.w_dwCommonPage=0xffffffff"), std::string::npos);
  const std::string last = "\nw_stScreenManager.w_dwDisableChangePage=0x0";
  // Comparing the tail of the file also proves that nothing is written after this field.
  EXPECT_EQ(host.debugFile.substr(host.debugFile.size() - last.size()), last);

  // Not running: no check. A closed debug file gets nothing.
  raised.clear();
  KernelRunning = 0;
  CheckMemoryPools();
  EXPECT_TRUE(raised.empty());
  KernelRunning = 1;
  host.debugFileOpen = false;
  host.debugFile.clear();
  // The damaged byte is still there, so the message is raised again even though the closed file
  // receives no dump.
  CheckMemoryPools();
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_TRUE(host.debugFile.empty());
}

}  // namespace
