// Memory for many small blocks of a few sizes (the objects of a project and
// their records): each size, rounded up to 16 bytes, is carved from slabs of
// 2 MB of its own, aligned to their size, so a block finds its slab from its
// address. The first slab of a size uses only 256 KB of small pages; the
// next ones ask for huge pages (one page fault for 2 MB where 4 KB pages take
// 512, and a fresh process pays dearly for each); a slab whose blocks are all
// freed goes back to the system, except the last of its size. SlabAllocate
// takes blocks above kLargestSlabBlock, and every block in sanitizer builds
// (so the checkers see each one and the leak checker the pointers they
// hold), from operator new. Safe to use from any thread.
#pragma once

#include <cstddef>
#include <mutex>

namespace hmi {

inline constexpr size_t kLargestSlabBlock = 4096;

// The slabs of one pool; the functions below use the program's one pool.
class SlabPool {
 public:
  static constexpr size_t kSlabBytes = size_t(2) << 20;
  static constexpr size_t kGrain = 16;

  SlabPool() = default;
  // Frees every slab; blocks still held go with them.
  ~SlabPool();
  SlabPool(const SlabPool&) = delete;
  SlabPool& operator=(const SlabPool&) = delete;

  // bytes from 1 to kLargestSlabBlock.
  void* Allocate(size_t bytes);
  // p from Allocate of the same bytes.
  void Free(void* p, size_t bytes) noexcept;
  size_t SlabCount() const;
  // Gives the system back the pages of each slab's part never handed out
  // (rounded to small pages): a huge page holds 2 MB resident however little
  // of it a size has used. Those pages come back, as small pages, when
  // blocks are taken from there. For after a burst of allocations (a project
  // read in).
  void TrimUnused();

 private:
  struct Slab;
  struct SizeClass {
    Slab* withRoom = nullptr;   // slabs with a free or unused block
    size_t slabs = 0;
  };
  static constexpr size_t kClasses = kLargestSlabBlock / kGrain;
  Slab* NewSlab(bool huge);
  static void Link(SizeClass& k, Slab* s);
  static void Unlink(SizeClass& k, Slab* s);

  mutable std::mutex mutex_;
  SizeClass classes_[kClasses]{};
  Slab* held_ = nullptr;   // every slab, linked through their heads
  size_t slabCount_ = 0;
};

void* SlabAllocate(size_t bytes);
// p from SlabAllocate (or null); bytes as asked there.
void SlabFree(void* p, size_t bytes) noexcept;
// TrimUnused on the program's pool.
void SlabTrim();

// A standard allocator over the slabs, for the containers objects hold.
template <class T>
struct SlabAllocator {
  using value_type = T;
  SlabAllocator() = default;
  template <class U>
  SlabAllocator(const SlabAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(SlabAllocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { SlabFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SlabAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const SlabAllocator<U>&) const noexcept { return false; }
};

}  // namespace hmi
