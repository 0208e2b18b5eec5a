// The recipe memory file and the battery memory file: opened (created when
// missing) in the working directory by KernelInit and kept open for the run;
// the shell writes both back at close.
#pragma once

#include <cstdio>

#include "platform/base/types.h"

inline constexpr const char* kRecipeFileName = "Orvix.rcp";
inline constexpr const char* kBatteryFileName = "Orvix.btm";
inline constexpr DWORD kBatteryMemorySize = 0x20000;

// Battery memory: read whole at init, written back whole at close; no kernel
// routine touches it in between.
extern BYTE BatteryMemory[kBatteryMemorySize];

// Opens both files and reads the battery file into battery memory (a shorter
// file leaves the rest zero).
void KernelFilesOpen();
void KernelFilesClose();

// Null when the file could not be opened or created.
std::FILE* GetRecipeFile();
std::FILE* GetBatteryFile();
