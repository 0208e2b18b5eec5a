// The address viewer's table of every PLC in the PLC type file with all its
// address types, read once in place, and the texts of the list's rows.
#pragma once

#include <array>
#include <string>

#include "formats/plctypeline.h"
#include "platform/base/types.h"

namespace hmi::adlon {

inline constexpr int kMaxPlcs = 100;
inline constexpr int kMaxAddressTypes = 90;
inline constexpr std::size_t kPlcNameSize = 100;       // 99 characters and the zero
inline constexpr std::size_t kDisplayNameSize = 32;    // 31 characters and the zero

enum Location : BYTE { kLocationHmi = 0, kLocationPlc = 1 };

struct AddressTypeEntry {
  char displayName[kDisplayNameSize] = {};
  plctype::PlcAddressRow record;
  BYTE location = kLocationPlc;  // from the type id, never from the file
};

struct PlcEntry {
  int addressTypeCount = 0;
  int plcId = 0;
  char plcName[kPlcNameSize] = {};
  std::array<AddressTypeEntry, kMaxAddressTypes> types;
};

// What reading left out because a table was full.
struct TableOverflow {
  int plcsSkipped = 0;   // PLC blocks after the 100th
  int rowsSkipped = 0;   // rows past the 90th of a block
  BOOL Any() const { return plcsSkipped > 0 || rowsSkipped > 0; }
};

struct PlcTable {
  int plcCount = 0;
  std::array<PlcEntry, kMaxPlcs> plcs;
  TableOverflow overflow;
};

// Panel-memory type ids; every other id is a PLC address type.
BYTE LocationOfType(int typeId);

// Reads the PLC type file at path (the name matched without regard to case)
// into table; FALSE when it cannot be opened (the table stays empty).
// Blocks past the table's capacities are counted in table.overflow, never stored.
BOOL LoadPlcTypeFile(const char* path, PlcTable& table);
// The same over text already in memory (each line ended by LF or CR LF).
void ParsePlcTypeText(std::string_view text, PlcTable& table);

// Column texts of an address-type row: "Bit/Word", "Addressing Format", "Max", "Min".
std::string BitWordText(const AddressTypeEntry& entry);
std::string FormatText(const AddressTypeEntry& entry);
std::string MaxText(const AddressTypeEntry& entry);
std::string MinText(const AddressTypeEntry& entry);

}  // namespace hmi::adlon
