#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/base/slabpool.h"

namespace {

using hmi::SlabPool;

// Blocks of one size fill a slab and then the next; freed blocks are handed
// out again; a slab whose blocks are all freed goes, but not the last one of
// its size; sizes never share a slab.
TEST(SlabPoolTest, BlocksFillSlabsAndEmptySlabsGo) {
  SlabPool pool;
  constexpr size_t kBytes = 1000;   // 1008 a block
  // The first slab holds 256 KB, the next one 2 MB.
  const size_t perSlab = ((size_t(256) << 10) - 128) / 1008;
  std::vector<void*> blocks;
  for (size_t i = 0; i < perSlab + 10; ++i) {
    void* p = pool.Allocate(kBytes);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(p, int(i), kBytes);
    blocks.push_back(p);
  }
  EXPECT_EQ(pool.SlabCount(), 2u);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size()) << "no block twice";
  for (size_t i = 0; i < blocks.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[kBytes - 1], static_cast<unsigned char>(i)) << i;

  void* small = pool.Allocate(24);
  EXPECT_EQ(pool.SlabCount(), 3u) << "another size, another slab";

  // A freed block comes back before unused ones.
  pool.Free(blocks[5], kBytes);
  EXPECT_EQ(pool.Allocate(kBytes), blocks[5]);

  // Emptying the second slab lets it go; emptying the first keeps it.
  for (size_t i = perSlab; i < blocks.size(); ++i) pool.Free(blocks[i], kBytes);
  EXPECT_EQ(pool.SlabCount(), 2u);
  for (size_t i = 0; i < perSlab; ++i) pool.Free(blocks[i], kBytes);
  EXPECT_EQ(pool.SlabCount(), 2u);
  void* again = pool.Allocate(kBytes);
  EXPECT_EQ(pool.SlabCount(), 2u) << "the kept slab serves again";
  pool.Free(again, kBytes);
  pool.Free(small, 24);
}

// The program's pool behind SlabAllocate, as objects and list nodes use it
// (operator new in sanitizer builds); blocks above the largest slab block
// always come from operator new.
TEST(SlabPoolTest, ProgramPoolServesAnySize) {
  std::vector<std::pair<void*, size_t>> blocks;
  for (size_t bytes : {size_t(0), size_t(1), size_t(16), size_t(17), size_t(720), hmi::kLargestSlabBlock,
                       hmi::kLargestSlabBlock + 1, size_t(100000)}) {
    void* p = hmi::SlabAllocate(bytes);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, bytes);
    blocks.emplace_back(p, bytes);
  }
  for (auto [p, bytes] : blocks) hmi::SlabFree(p, bytes);
  hmi::SlabFree(nullptr, 8);

  std::vector<int, hmi::SlabAllocator<int>> values;
  for (int i = 0; i < 1000; ++i) values.push_back(i);
  EXPECT_EQ(values[999], 999);
}

}  // namespace
