#include "emulator/kernel/kernelfiles.h"

#include <cstring>
#include <initializer_list>

BYTE BatteryMemory[kBatteryMemorySize];

namespace {

std::FILE* s_pRecipeFile = nullptr;
std::FILE* s_pBatteryFile = nullptr;

std::FILE* OpenOrCreate(const char* name) {
  std::FILE* file = std::fopen(name, "r+b");
  return file ? file : std::fopen(name, "w+b");
}

}  // namespace

void KernelFilesOpen() {
  KernelFilesClose();
  s_pRecipeFile = OpenOrCreate(kRecipeFileName);
  s_pBatteryFile = OpenOrCreate(kBatteryFileName);
  std::memset(BatteryMemory, 0, sizeof BatteryMemory);
  if (s_pBatteryFile) {
    std::rewind(s_pBatteryFile);
    (void)std::fread(BatteryMemory, 1, sizeof BatteryMemory, s_pBatteryFile);
  }
}

void KernelFilesClose() {
  for (std::FILE** file : {&s_pRecipeFile, &s_pBatteryFile}) {
    if (*file) std::fclose(*file);
    *file = nullptr;
  }
}

std::FILE* GetRecipeFile() { return s_pRecipeFile; }
std::FILE* GetBatteryFile() { return s_pBatteryFile; }
