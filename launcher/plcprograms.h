// The programs and files that belong to the project's PLC: the download
// driver and the simulator named by the PLC type file's header lines, and
// the outside driver's parts split from its driver package (Drivers\*.pds)
// into Norrel.plb and Norrel.dll, where the emulator loads them.
#pragma once

#include <cstdint>
#include <string>

namespace hmi::launcher {

// The file names the launcher uses in its start directory.
inline constexpr char kPlcTypeFile[] = "PLCTYpe.plb";
inline constexpr char kDriverTextFile[] = "Norrel.plb";
inline constexpr char kDriverLibraryFile[] = "Norrel.dll";
inline constexpr char kExternalDownloadDriver[] = "Kerneldrv.bin";

enum class PlcProgramField { kDriver, kSimulator };

struct PlcProgramLookup {
  bool fileOpened = false;
  std::string name;  // empty when no header line matches
};

// Reads the PLC type file of folder line by line: the first header line whose
// wanted field is not "error" and whose id is plcId gives the name.
PlcProgramLookup FindPlcProgram(const std::string& folder, int plcId, PlcProgramField field);

// The PLC type id at offset 16 of the package at path; -1 when the file
// cannot be read or is shorter than a package header.
std::int64_t ReadDriverPackageId(const std::string& path);

enum class SplitResult {
  kWritten,      // both parts written
  kNoPackage,    // no package of the folder holds the PLC
  kBadName,      // the given name is not a bare "*.pds" name
  kCannotOpen,   // the package does not open
  kDamaged,      // header or parts run past the end of the file
  kCannotWrite,  // an output file could not be written
};

// Splits the package packageName of folder\Drivers (when empty: the first
// package there, in name order, whose id is plcId) into folder\Norrel.plb
// (its PLC type text) and folder\Norrel.dll (its driver library). Both files
// are written through temporary files and replaced together; on any failure
// both are removed, so the emulator never loads the driver of another PLC.
SplitResult SplitDriverPackage(const std::string& folder, int plcId, const std::string& packageName);

// A package name the launcher accepts: a bare file name ending in ".pds"
// (any case), with no folder, drive or "..".
bool IsBarePackageName(const std::string& name);

}  // namespace hmi::launcher
