#include "platform/base/slabpool.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace hmi {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainBlocks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainBlocks = true;
#else
constexpr bool kPlainBlocks = false;
#endif
#else
constexpr bool kPlainBlocks = false;
#endif

constexpr size_t kHeaderBytes = 128;
// The first slab of a size uses this much of its 2 MB, in small pages.
constexpr size_t kSmallSlabBytes = size_t(256) << 10;

size_t ClassOf(size_t bytes) { return (bytes + SlabPool::kGrain - 1) / SlabPool::kGrain - 1; }

// Never destroyed: objects freed by static destructors still find it.
SlabPool& ProgramPool() {
  static SlabPool* pool = new SlabPool;
  return *pool;
}

}  // namespace

// The head of a slab, at its start; its blocks follow.
struct SlabPool::Slab {
  Slab* next;       // in its size's list of slabs with room
  Slab* prev;
  Slab* nextHeld;   // every slab of the pool
  Slab* prevHeld;
  void* free;       // freed blocks, each holding the next
  char* unused;     // the first block never handed out
  char* end;
  size_t live;      // blocks handed out and not freed
  bool withRoom;    // in the list
};
static_assert(kHeaderBytes % SlabPool::kGrain == 0);

SlabPool::~SlabPool() {
  for (Slab* s = held_; s;) {
    Slab* next = s->nextHeld;
    munmap(s, kSlabBytes);
    s = next;
  }
}

void SlabPool::Link(SizeClass& k, Slab* s) {
  s->prev = nullptr;
  s->next = k.withRoom;
  if (k.withRoom) k.withRoom->prev = s;
  k.withRoom = s;
  s->withRoom = true;
}

void SlabPool::Unlink(SizeClass& k, Slab* s) {
  if (s->prev) s->prev->next = s->next;
  else k.withRoom = s->next;
  if (s->next) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
  s->withRoom = false;
}

SlabPool::Slab* SlabPool::NewSlab(bool huge) {
  static_assert(sizeof(Slab) <= kHeaderBytes);
  // Twice the size, then the aligned middle is kept.
  void* raw = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (start + 2 * kSlabBytes > aligned + kSlabBytes)
    munmap(reinterpret_cast<void*>(aligned + kSlabBytes), start + 2 * kSlabBytes - aligned - kSlabBytes);
  auto* slab = reinterpret_cast<Slab*>(aligned);
  if (huge) madvise(slab, kSlabBytes, MADV_HUGEPAGE);  // a hint only
  *slab = Slab{};
  slab->unused = reinterpret_cast<char*>(aligned) + kHeaderBytes;
  slab->end = reinterpret_cast<char*>(aligned) + (huge ? kSlabBytes : kSmallSlabBytes);
  slab->nextHeld = held_;
  if (held_) held_->prevHeld = slab;
  held_ = slab;
  ++slabCount_;
  return slab;
}

void* SlabPool::Allocate(size_t bytes) {
  const size_t c = ClassOf(bytes);
  const size_t size = (c + 1) * kGrain;
  std::lock_guard lock(mutex_);
  SizeClass& k = classes_[c];
  Slab* s = k.withRoom;
  if (!s) {
    // The first slab of a size keeps small pages and uses only its first
    // 256 KB: a small project takes little memory of each size.
    s = NewSlab(k.slabs > 0);
    if (!s) throw std::bad_alloc();
    ++k.slabs;
    Link(k, s);
  }
  void* p;
  if (s->free) {
    p = s->free;
    s->free = *static_cast<void**>(p);
  } else {
    p = s->unused;
    s->unused += size;
  }
  ++s->live;
  if (!s->free && s->unused + size > s->end) Unlink(k, s);
  return p;
}

void SlabPool::Free(void* p, size_t bytes) noexcept {
  auto* s = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~(kSlabBytes - 1));
  std::lock_guard lock(mutex_);
  SizeClass& k = classes_[ClassOf(bytes)];
  if (--s->live == 0 && k.slabs > 1) {
    if (s->withRoom) Unlink(k, s);
    if (s->prevHeld) s->prevHeld->nextHeld = s->nextHeld;
    else held_ = s->nextHeld;
    if (s->nextHeld) s->nextHeld->prevHeld = s->prevHeld;
    munmap(s, kSlabBytes);
    --k.slabs;
    --slabCount_;
    return;
  }
  *static_cast<void**>(p) = s->free;
  s->free = p;
  if (!s->withRoom) Link(k, s);
}

void SlabPool::TrimUnused() {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  std::lock_guard lock(mutex_);
  for (Slab* s = held_; s; s = s->nextHeld) {
    const uintptr_t from = (reinterpret_cast<uintptr_t>(s->unused) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(s->end);
    if (from >= to) continue;
    // Small pages from here on, or the system may gather them into a huge page again.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_NOHUGEPAGE);
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }
}

size_t SlabPool::SlabCount() const {
  std::lock_guard lock(mutex_);
  return slabCount_;
}

void* SlabAllocate(size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (kPlainBlocks || bytes > kLargestSlabBlock) return ::operator new(bytes);
  return ProgramPool().Allocate(bytes);
}

void SlabFree(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes == 0) bytes = 1;
  if (kPlainBlocks || bytes > kLargestSlabBlock) {
    ::operator delete(p);
    return;
  }
  ProgramPool().Free(p, bytes);
}

void SlabTrim() {
  if (!kPlainBlocks) ProgramPool().TrimUnused();
}

}  // namespace hmi
