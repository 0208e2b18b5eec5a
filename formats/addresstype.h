// One address type (device type) of a PLC as the emulator keeps it from a row
// of the PLC type file, the simulated memory size it asks for, and the text of
// an address in the type's own notation.
#pragma once

#include <string>

#include "formats/plctypeline.h"
#include "platform/base/types.h"

namespace hmi::plctype {

inline constexpr int kAddressTypeCapacity = 28;   // rows kept per PLC
// The largest simulated block of one address type, in words: a row whose
// maximum asks for more (or a negative size) is bounded to it.
inline constexpr INT kMaxSimulatedWords = 1 << 20;

// A row as the emulator keeps it: the row's fields (CPlcTypeLine::ParseAddressRow)
// and, for the PLC's own device types, its zeroed block of simulated memory.
struct AddressTypeRecord : PlcAddressRow {
  INT nSimulatedSize = 0;            // words
  WORD* pSimulated = nullptr;
};

// Words of simulated memory the row asks for (divisions toward zero),
// bounded to 0 .. kMaxSimulatedWords.
INT SimulatedWords(const PlcAddressRow& row);

// The text of `address` (and `bit`) of the row's type without the station
// prefix. Forms: 0 with the bit (word types: with `bit` as a second number),
// 1 "Address:" with `count` words, 2 the address alone, 3 `typeName` and the
// address. An unknown format, bit or size letter gives an empty text.
std::string AddressText(INT form, INT count, const PlcAddressRow& row, INT address, INT bit,
                        const char* typeName);

// Completes AddressText with "station#" when multi-station addressing is on
// and the type id takes a station (1 to 7, 9 to 119).
std::string StationAddressText(const std::string& text, BYTE typeId, bool multiStation, INT station);

}  // namespace hmi::plctype
