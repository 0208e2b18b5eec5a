// The kernel's 16 memory pools. Every table, ring, window record and object
// record is carved from a pool by a bump allocator and never freed one by
// one; a pool is emptied as a whole when the window or job owning it goes.
// Six pools are popup slots that the window services take and give back.
#pragma once

#include "platform/base/types.h"

inline constexpr INT kPoolCount = 16;
inline constexpr INT kPopupSlotCount = 6;
inline constexpr INT kFirstPopupPool = 6;
inline constexpr BYTE kPoolFill = 0xFF;

// Pool numbers with a fixed job.
enum PoolNumber : INT {
  POOL_GENERAL = 1,
  POOL_SCRATCH = 2,
  POOL_PATTERN = 3,
  POOL_DIRTY_RECTS = 4,
  POOL_BASE_WINDOW = 5,
  POOL_SYSTEM_MESSAGE = 12,
  POOL_FAST_SELECT = 13,
  POOL_COMMON_WINDOW = 14,
  POOL_INSPECTION = 15,
};

struct MemoryPool {
  BYTE* pbBase = nullptr;
  BYTE* pbCurrent = nullptr;   // the next free byte
  BYTE* pbEnd = nullptr;       // base + size
};

// Sizes for S popup slots (system parameter +51) and task-bar switch T (+18).
DWORD PoolSizeFor(INT pool, INT popupSlots, INT taskBar);

// Sizes, allocates (filled with 0xFF) and describes all 16 pools.
void PoolInit(INT popupSlots, INT taskBar);
void PoolAllocateAll();
void PoolFreeAll();

// A block of size rounded up to 4, or null when the pool cannot give it (an
// exhausted pool raises system message 10004 with 10000 + pool). Callers check.
BYTE* PoolAlloc(INT pool, INT size);
// The same, aligned for records that hold pointers.
BYTE* PoolAllocAligned(INT pool, INT size, INT alignment);

void PoolReset(INT pool);
DWORD PoolFreeBytes(INT pool);
DWORD PoolSize(INT pool);
const MemoryPool& GetMemoryPool(INT pool);

INT AllocWindowPoolSlot();
void FreeWindowPoolSlot(INT pool);
void WindowPoolSlotsReset();

void CheckMemoryPools();
void DebugWizardDump();
