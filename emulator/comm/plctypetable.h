// The address types of the project's PLC, read once from the PLC type file
// (or the outside driver's description file) by the kernel thread before the
// kernel starts: their records in file order, the device-type names the
// monitors show, a zeroed block of simulated memory per PLC device type for
// off-line simulation, and the address text of every form.
#pragma once

#include <span>
#include <string>

#include "formats/addresstype.h"
#include "platform/base/types.h"

using hmi::plctype::AddressTypeRecord;

inline constexpr INT kDeviceNameSlots = 200;
inline constexpr INT kDeviceNameSize = 30;

extern AddressTypeRecord g_astAddressTypes[hmi::plctype::kAddressTypeCapacity];
extern INT g_nAddressTypeCount;
extern char g_aszDeviceTypeNames[kDeviceNameSlots][kDeviceNameSize];

// Fills the tables for the project's PLC type (system parameter u16 at 4)
// from "Norrel.plb" when the project uses the outside driver, else from
// "PLCTYpe.plb", in the current directory. No file or no block of the type:
// an empty table and every name "???".
void LoadPlcTypeFile();

// The first loaded record of the type id's low 8 bits, or null.
AddressTypeRecord* FindAddressType(INT typeId);
// The type's name ("???" when not loaded, "" beyond the table).
const char* DeviceTypeName(INT typeId);
// The simulated words of a device type (empty for types without a block).
std::span<WORD> SimulatedMemory(INT typeId);

// Writes the address text of `record` into `out` (at most outSize - 1 bytes
// and the zero) and returns its length; see hmi::plctype::AddressText for the
// forms. In multi-station mode (system parameter byte 205) types 1 to 7 and
// 9 to 119 get "station#" in front. A null record gives an empty text.
INT FormatPlcAddress(INT form, INT count, const AddressTypeRecord* record, INT address, INT bit, char* out,
                     size_t outSize, INT station);
std::string FormatPlcAddress(INT form, INT count, const AddressTypeRecord* record, INT address, INT bit,
                             INT station);
