// The address viewer's reader of the PLC type file over arbitrary bytes, then
// the texts of every row it stored: counts stay within the tables and names
// stay terminated inside their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "addrview/plctable.h"

using namespace hmi::adlon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* table = new PlcTable;
  *table = PlcTable{};
  ParsePlcTypeText(std::string_view(reinterpret_cast<const char*>(data), size), *table);
  if (table->plcCount < 0 || table->plcCount > kMaxPlcs) std::abort();
  for (int p = 0; p < table->plcCount; ++p) {
    const PlcEntry& plc = table->plcs[size_t(p)];
    if (plc.addressTypeCount < 0 || plc.addressTypeCount > kMaxAddressTypes) std::abort();
    if (strnlen(plc.plcName, kPlcNameSize) == kPlcNameSize) std::abort();
    for (int t = 0; t < plc.addressTypeCount; ++t) {
      const AddressTypeEntry& e = plc.types[size_t(t)];
      if (strnlen(e.displayName, kDisplayNameSize) == kDisplayNameSize) std::abort();
      size_t total = BitWordText(e).size() + FormatText(e).size() + MaxText(e).size() + MinText(e).size();
      if (total > 96) std::abort();
    }
  }
  return 0;
}
