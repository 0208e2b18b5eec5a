/*
 * Keeps the recipe and battery files open between KernelFilesOpen and KernelFilesClose, and fills
 * BatteryMemory from the battery file at open. Each slot remembers the path found at open, and
 * WriteKernelFile replaces the file at that path, then swaps the slot's handle for one on the new
 * content.
 */
#include "emulator/kernel/kernelfiles.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "platform/base/wholefile.h"

BYTE BatteryMemory[kBatteryMemorySize];

namespace {

struct KernelFileSlot {
  const char* name;
  std::FILE* file = nullptr;
  std::string path;
};

KernelFileSlot s_recipe{kRecipeFileName};
KernelFileSlot s_battery{kBatteryFileName};

KernelFileSlot& SlotOf(KernelFile which) { return which == KernelFile::kRecipe ? s_recipe : s_battery; }

// "r+b" has to be tried first because it keeps existing content, while "w+b" empties the file it
// opens.
std::FILE* OpenOrCreate(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  return file ? file : std::fopen(path.c_str(), "w+b");
}

void OpenSlot(KernelFileSlot& slot) {
  std::error_code error;
  // Made absolute now, so a later change of working directory cannot send a write to another
  // folder.
  const std::filesystem::path absolute = std::filesystem::absolute(slot.name, error);
  slot.path = error ? std::string(slot.name) : absolute.string();
  slot.file = OpenOrCreate(slot.path);
}

}  // namespace

void KernelFilesOpen() {
  // A repeated open would otherwise leak the handles still held in the slots.
  KernelFilesClose();
  OpenSlot(s_recipe);
  OpenSlot(s_battery);
  std::memset(BatteryMemory, 0, sizeof BatteryMemory);
  if (s_battery.file) {
    std::rewind(s_battery.file);
    (void)std::fread(BatteryMemory, 1, sizeof BatteryMemory, s_battery.file);
  }
}

void KernelFilesClose() {
  for (KernelFileSlot* slot : {&s_recipe, &s_battery}) {
    if (slot->file) std::fclose(slot->file);
    slot->file = nullptr;
  }
}

std::FILE* GetRecipeFile() { return s_recipe.file; }
std::FILE* GetBatteryFile() { return s_battery.file; }

const std::string& KernelFilePath(KernelFile which) {
  KernelFileSlot& slot = SlotOf(which);
  // Before the first open the slot has no path yet, so the bare file name stands in.
  if (slot.path.empty()) slot.path = slot.name;
  return slot.path;
}

bool WriteKernelFile(KernelFile which, const void* bytes, size_t size) {
  KernelFileSlot& slot = SlotOf(which);
  if (!slot.file) return false;
  const std::string& path = KernelFilePath(which);
  if (!hmi::WriteWholeFileAtomic(path, std::string_view(static_cast<const char*>(bytes), size))) return false;
  // The kept handle follows the file to its new content.
  if (std::FILE* fresh = std::fopen(path.c_str(), "r+b")) {
    // The old handle goes only once the new one exists, so a failed reopen never leaves the slot
    // null.
    std::fclose(slot.file);
    slot.file = fresh;
  }
  return true;
}
