#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/base/slabpool.h"

namespace {

using hmi::SlabPool;

constexpr size_t kBytes = 1000;  // 1008 a block
// Blocks of 1008 bytes the first slab of a size holds (256 KB); the next ones hold 2 MB.
const size_t kFirstSlabBlocks = ((size_t(256) << 10) - 128) / 1008;

// n more blocks of kBytes, block i filled with the byte i.
void TakeBlocks(SlabPool& pool, std::vector<void*>& blocks, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    void* p = pool.Allocate(kBytes);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(p, int(blocks.size()), kBytes);
    blocks.push_back(p);
  }
}

// Each block still holds its byte.
void ExpectBlocksKept(const std::vector<void*>& blocks) {
  for (size_t i = 0; i < blocks.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char*>(blocks[i])[kBytes - 1], static_cast<unsigned char>(i)) << i;
}

// Blocks of one size fill a slab and then the next; freed blocks are handed
// out again; a slab whose blocks are all freed goes, but not the last one of
// its size; sizes never share a slab.
TEST(SlabPoolTest, BlocksFillSlabsAndEmptySlabsGo) {
  SlabPool pool;
  const size_t perSlab = kFirstSlabBlocks;
  std::vector<void*> blocks;
  TakeBlocks(pool, blocks, perSlab + 10);
  EXPECT_EQ(pool.SlabCount(), 2u);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size()) << "no block twice";
  ExpectBlocksKept(blocks);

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

// Trimming gives back the pages of a slab never handed out, and keeps those
// of blocks handed out; blocks taken after it come from the given-back pages
// and hold what is written to them.
TEST(SlabPoolTest, TrimGivesBackTheUnusedTailOfASlab) {
  SlabPool pool;
  std::vector<void*> blocks;
  TakeBlocks(pool, blocks, kFirstSlabBlocks + 100);
  auto* slab = reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(blocks.back()) & ~(SlabPool::kSlabBytes - 1));
  // Touch the whole second slab as a huge page would make it resident.
  const long page = sysconf(_SC_PAGESIZE);
  std::vector<unsigned char> resident(SlabPool::kSlabBytes / size_t(page));
  auto residentPages = [&](size_t from, size_t to) {
    EXPECT_EQ(mincore(slab, SlabPool::kSlabBytes, resident.data()), 0);
    size_t n = 0;
    for (size_t i = from / size_t(page); i < to / size_t(page); ++i) n += resident[i] & 1;
    return n;
  };
  for (size_t at = 200 * 1008; at < SlabPool::kSlabBytes; at += size_t(page)) slab[at] = 1;
  const size_t used = reinterpret_cast<unsigned char*>(blocks.back()) + kBytes - slab;
  const size_t tailFrom = (used + size_t(page) - 1) / size_t(page) * size_t(page) + size_t(page);
  ASSERT_EQ(residentPages(tailFrom, SlabPool::kSlabBytes), (SlabPool::kSlabBytes - tailFrom) / size_t(page));

  pool.TrimUnused();
  EXPECT_EQ(residentPages(tailFrom, SlabPool::kSlabBytes), 0u) << "the tail is given back";
  ExpectBlocksKept(blocks);
  TakeBlocks(pool, blocks, 1000);
  ExpectBlocksKept(blocks);
  for (void* p : blocks) pool.Free(p, kBytes);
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
