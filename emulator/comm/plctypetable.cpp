/*
 * Loads the address types of one PLC from a text table and serves lookups, names, simulated memory
 * and address text from them. LoadPlcTypeFile finds the block whose header matches the project's
 * PLC type and reads its rows into the global tables; the other functions read those tables, so
 * the load has to come first. Records point into memory blocks owned here, and a new load frees
 * these.
 */
#include "emulator/comm/plctypetable.h"

#include <cstring>
#include <memory>
#include <vector>

#include "emulator/comm/polllist.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/plctypefile.h"
#include "formats/plctypeline.h"
#include "formats/systemparameters.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace sp = hmi::sysparam;
using hmi::plctype::CPlcTypeLine;
using hmi::plctype::kAddressTypeCapacity;

AddressTypeRecord g_astAddressTypes[kAddressTypeCapacity];
INT g_nAddressTypeCount = 0;
char g_aszDeviceTypeNames[kDeviceNameSlots][kDeviceNameSize];

namespace {

constexpr size_t kTypeFileLimit = 16u << 20;
constexpr char kUnknownName[] = "???";
constexpr char kPlcTypeFile[] = "PLCTYpe.plb";

// The simulated blocks live until the next load (one per run in the emulator).
std::vector<std::unique_ptr<WORD[]>>& SimulatedBlocks() {
  // Owns the memory behind each record's pSimulated. The blocks are separate heap arrays, so those
  // pointers stay valid while this vector grows.
  static std::vector<std::unique_ptr<WORD[]>> blocks;
  return blocks;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Accepts both line endings. Empty lines inside the text are kept, but a final newline adds no
    // extra line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

void LoadPlcTypeFile() {
  g_nAddressTypeCount = 0;
  // The records are cleared before the blocks are freed, so no table entry is left pointing at
  // freed memory.
  for (AddressTypeRecord& r : g_astAddressTypes) r = AddressTypeRecord{};
  SimulatedBlocks().clear();
  for (auto& name : g_aszDeviceTypeNames) std::strcpy(name, kUnknownName);

  const char* file = SystemParameterByte(sp::kExternalDriver) ? hmi::plctype::kDriverTextFileName : kPlcTypeFile;
  const hmi::FileBytes read = hmi::ReadWholeFile(hmi::ResolvePath(file), kTypeFileLimit);
  if (read.status != hmi::FileBytes::kRead) return;
  const INT plcType = SystemParameterWord(sp::kPlcType);
  const std::vector<std::string> lines = SplitLines(read.bytes);
  size_t i = 0;
  CPlcTypeLine line;
  // Stops at the first header in use with the project's type. If none matches, i ends at the line
  // count and the row loop below does not run.
  for (; i < lines.size(); ++i) {
    line.SetLine(lines[i]);
    line.ParseHeader();
    if (line.GetDriver() != CPlcTypeLine::kUnusedField && line.GetTypeId() == plcType) break;
  }
  for (++i; i < lines.size(); ++i) {
    line.SetLine(lines[i]);
    AddressTypeRecord record;
    int typeId = 0;
    char name[kDeviceNameSize] = {};
    const bool last = line.ParseAddressRow(typeId, name, sizeof name, record) == hmi::plctype::kLastRow;
    // Rows beyond the table's capacity are parsed but dropped, names included; the loop still runs
    // on to the block's last row.
    if (g_nAddressTypeCount < kAddressTypeCapacity) {
      // The answer depends on the network role, so the role must be set before loading. Types the
      // panel serves itself get no block.
      if (IsPlcDeviceType(record.typeId)) {
        record.nSimulatedSize = hmi::plctype::SimulatedWords(record);
        // Two words more than asked and 64 bytes, zeroed, as the panel keeps them.
        auto block = std::make_unique<WORD[]>(size_t(record.nSimulatedSize) + 32);
        record.pSimulated = block.get();
        SimulatedBlocks().push_back(std::move(block));
      }
      // A type id beyond the name slots loses its name only; its record is still stored.
      if (typeId >= 0 && typeId < kDeviceNameSlots) {
        std::memcpy(g_aszDeviceTypeNames[typeId], name, kDeviceNameSize);
      }
      g_astAddressTypes[g_nAddressTypeCount++] = record;
    }
    if (last) break;
  }
}

AddressTypeRecord* FindAddressType(INT typeId) {
  // Both sides are compared as bytes: 0x105 finds the record of type 5. With duplicate ids the
  // first in file order wins.
  for (INT i = 0; i < g_nAddressTypeCount; ++i)
    if (g_astAddressTypes[i].typeId == BYTE(typeId & 0xFF)) return &g_astAddressTypes[i];
  return nullptr;
}

const char* DeviceTypeName(INT typeId) {
  return typeId >= 0 && typeId < kDeviceNameSlots ? g_aszDeviceTypeNames[typeId] : "";
}

std::span<WORD> SimulatedMemory(INT typeId) {
  AddressTypeRecord* r = FindAddressType(typeId);
  if (!r || !r->pSimulated) return {};
  // The span covers the simulated size, not the spare words allocated behind it.
  return {r->pSimulated, size_t(r->nSimulatedSize)};
}

std::string FormatPlcAddress(INT form, INT count, const AddressTypeRecord* record, INT address, INT bit,
                             INT station) {
  if (!record) return {};
  const std::string text =
      hmi::plctype::AddressText(form, count, *record, address, bit, DeviceTypeName(record->typeId));
  return hmi::plctype::StationAddressText(text, record->typeId, SystemParameterByte(sp::kStationAddressing) != 0,
                                          station);
}

INT FormatPlcAddress(INT form, INT count, const AddressTypeRecord* record, INT address, INT bit, char* out,
                     size_t outSize, INT station) {
  if (!out || outSize == 0) return 0;
  const std::string text = FormatPlcAddress(form, count, record, address, bit, station);
  // Cuts text that does not fit and leaves room for the zero: 10 characters into outSize 8 store
  // 7, and 7 is returned, not the full length.
  const size_t n = text.size() < outSize ? text.size() : outSize - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return INT(n);
}
