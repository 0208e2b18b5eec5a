#include "emulator/kernel/memorypool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/screenmanager.h"

namespace {

constexpr DWORD kPopupPoolSize = 350000;
constexpr DWORD kGeneralPoolSize = 220000;
constexpr DWORD kFastSelectPoolSize = 100000;

struct PoolTableEntry {
  DWORD dwSize = 0;
  std::unique_ptr<BYTE[]> pbBlock;
  DWORD dwBlockSize = 0;   // bytes of pbBlock, kept for the next init
  MemoryPool stPool;
};

struct PopupSlot {
  BYTE bUsed = 0;
  INT nPool = 0;
};

PoolTableEntry s_aPools[kPoolCount];
PopupSlot s_aSlots[kPopupSlotCount];
INT s_nPopupSlots = 0;  // S as clamped by PoolInit
const MemoryPool s_stNoPool;

INT ClampPopupSlots(INT popupSlots) {
  return std::clamp(popupSlots, 0, kPopupSlotCount);
}

bool IsPool(INT pool) {
  return pool >= 0 && pool < kPoolCount;
}

}  // namespace

DWORD PoolSizeFor(INT pool, INT popupSlots, INT taskBar) {
  const INT s = ClampPopupSlots(popupSlots);
  const bool bTaskBar = taskBar == 1;
  switch (pool) {
    case 1:
      // Popup memory the project does not use, and the fast-select pool when
      // there is no task bar, go to the general pool.
      return kGeneralPoolSize + kPopupPoolSize * DWORD(kPopupSlotCount - s) +
             (bTaskBar ? 0 : kFastSelectPoolSize);
    case 2: return 307200;
    case 3: return 3100;
    case 4: return 10000;
    case 5: return 400000;
    case 12: return 30000;
    case 13: return bTaskBar ? kFastSelectPoolSize : 0;
    case 14: return 30000;
    case 15: return 100000;
    default:
      if (pool >= kFirstPopupPool && pool < kFirstPopupPool + kPopupSlotCount)
        return pool - kFirstPopupPool < s ? kPopupPoolSize : 0;
      return 0;
  }
}

void PoolInit(INT popupSlots, INT taskBar) {
  s_nPopupSlots = ClampPopupSlots(popupSlots);
  for (INT pool = 0; pool < kPoolCount; ++pool)
    s_aPools[pool].dwSize = PoolSizeFor(pool, popupSlots, taskBar);
  PoolAllocateAll();
}

void PoolAllocateAll() {
  for (INT pool = kPoolCount - 1; pool >= 0; --pool) {
    PoolTableEntry& entry = s_aPools[pool];
    // A pool of size 0 still gets a block, so its descriptor names real memory.
    // A new init of the same size (a restart) fills the block it has again;
    // blocks keep their exact size, so nothing can run past a pool unseen.
    const DWORD bytes = std::max<DWORD>(entry.dwSize, 1);
    if (!entry.pbBlock || entry.dwBlockSize != bytes) {
      entry.pbBlock = std::make_unique_for_overwrite<BYTE[]>(bytes);
      entry.dwBlockSize = bytes;
    }
    std::memset(entry.pbBlock.get(), kPoolFill, entry.dwSize);
    entry.stPool.pbBase = entry.pbBlock.get();
    entry.stPool.pbCurrent = entry.stPool.pbBase;
    entry.stPool.pbEnd = entry.stPool.pbBase + entry.dwSize;
  }
  WindowPoolSlotsReset();
}

void PoolFreeAll() {
  for (PoolTableEntry& entry : s_aPools) entry = PoolTableEntry{};
}

BYTE* PoolAlloc(INT pool, INT size) {
  if (!IsPool(pool) || size < 0) return nullptr;
  MemoryPool& p = s_aPools[pool].stPool;
  if (!p.pbBase) return nullptr;
  const size_t rounded = (size_t(size) + 3) & ~size_t(3);
  if (rounded > size_t(p.pbEnd - p.pbCurrent)) {
    // Never hand out memory beyond the end; the message halts the kernel.
    RaiseSystemMessage(10004, 10000 + pool);
    return nullptr;
  }
  BYTE* block = p.pbCurrent;
  p.pbCurrent += rounded;
  return block;
}

BYTE* PoolAllocAligned(INT pool, INT size, INT alignment) {
  if (size < 0 || alignment < 4 || (alignment & (alignment - 1)) != 0) return nullptr;
  if (size > INT(0x7FFFFFFF) - alignment) return nullptr;
  BYTE* raw = PoolAlloc(pool, size + alignment - 4);
  if (!raw) return nullptr;
  const std::uintptr_t a = std::uintptr_t(alignment);
  return reinterpret_cast<BYTE*>((reinterpret_cast<std::uintptr_t>(raw) + a - 1) & ~(a - 1));
}

void PoolReset(INT pool) {
  if (!IsPool(pool)) return;
  MemoryPool& p = s_aPools[pool].stPool;
  p.pbCurrent = p.pbBase;
}

DWORD PoolFreeBytes(INT pool) {
  if (!IsPool(pool)) return 0;
  const MemoryPool& p = s_aPools[pool].stPool;
  return DWORD(p.pbEnd - p.pbCurrent);
}

DWORD PoolSize(INT pool) {
  return IsPool(pool) ? s_aPools[pool].dwSize : 0;
}

const MemoryPool& GetMemoryPool(INT pool) {
  return IsPool(pool) ? s_aPools[pool].stPool : s_stNoPool;
}

INT AllocWindowPoolSlot() {
  for (INT i = 0; i < s_nPopupSlots; ++i) {
    if (!s_aSlots[i].bUsed) {
      s_aSlots[i].bUsed = 1;
      return s_aSlots[i].nPool;
    }
  }
  return 0;
}

void FreeWindowPoolSlot(INT pool) {
  for (PopupSlot& slot : s_aSlots)
    if (slot.nPool == pool) slot.bUsed = 0;
}

void WindowPoolSlotsReset() {
  for (INT i = 0; i < kPopupSlotCount; ++i) s_aSlots[i] = PopupSlot{0, kFirstPopupPool + i};
}

void CheckMemoryPools() {
  if (!KernelRunning) return;
  // Allocated blocks are never cleared, but the free part of a pool must still
  // hold the fill: anything else was written past a block's end.
  for (const PoolTableEntry& entry : s_aPools) {
    const MemoryPool& p = entry.stPool;
    if (!p.pbBase) continue;
    if (std::find_if(p.pbCurrent, p.pbEnd, [](BYTE b) { return b != kPoolFill; }) != p.pbEnd) {
      RaiseSystemMessage(10028, 10028);
      DebugWizardDump();
      return;
    }
  }
}

void DebugWizardDump() {
  KernelHost& host = Host();
  if (!host.IsDebugFileOpen()) return;
  static const char* const kLines[] = {
      "*****************************************************************",
      "***\t\t\t\t\tArvelon Debug Wizard\t\t\t\t   ***",
      "*****************************************************************",
      "\n\n",
      "NOTE:This file record debug information,Please e-mail this file to "
      "support@arvelon.example\n",
      "\n\n",
      "\n   ---   Following is the all system information   ---\n",
      "\n\n",
      "\n\n#Screen Manager:\n",
  };
  for (const char* line : kLines) host.WriteDebugFile(line, std::strlen(line));
  // The screen manager's fields: 32-bit ones as they are, bytes sign-extended.
  const ScreenManager& m = w_stScreenManager;
  const struct {
    const char* name;
    INT value;
  } fields[] = {
      {"w_dwWindowPatternId", m.w_dwWindowPatternId},
      {"w_dwCommonPageEnable", m.w_dwCommonPageEnable},
      {"w_dwBaseWindow", m.w_dwBaseWindow},
      {"w_dwCommonPage", m.w_dwCommonPage},
      {"w_wScreenWindowNumber", m.w_wScreenWindowNumber},
      {"w_wDirtyRectangleNumber", m.w_wDirtyRectangleNumber},
      {"w_bFirstDrawWindow", static_cast<signed char>(m.w_bFirstDrawWindow)},
      {"w_bShowWindowMode", static_cast<signed char>(m.w_bShowWindowMode)},
      {"w_bSystemWindowNumber", m.w_bSystemWindowNumber},
      {"w_bCommonTopMostWindowNumber", m.w_bCommonTopMostWindowNumber},
      {"w_dwDisableChangePage", static_cast<signed char>(m.w_dwDisableChangePage)},
  };
  for (const auto& field : fields) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, "\nw_stScreenManager.%s=0x%x", field.name, unsigned(field.value));
    host.WriteDebugFile(line, size_t(std::clamp(n, 0, int(sizeof line) - 1)));
  }
}
