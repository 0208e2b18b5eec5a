// The recipe memory file and the battery memory file: opened (created when
// missing) in the working directory by KernelInit and kept open for the run;
// the shell writes both back at close.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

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

enum class KernelFile { kRecipe, kBattery };

// The file's path in the working directory that KernelFilesOpen found.
const std::string& KernelFilePath(KernelFile which);

// Writes a memory file back whole: the bytes go to a temporary file beside it,
// which takes the old file's place only once it is complete, so a full disk
// or a folder that takes no new file leaves the old file as it was, never a
// torn one. False when a step fails, and when KernelFilesOpen could not open
// the file for writing (a file kept read-only is not replaced).
bool WriteKernelFile(KernelFile which, const void* bytes, size_t size);
