// The emulator's PLC type reader over arbitrary file bytes: the header and row
// walks, the table and name table it fills, the simulated memory it sizes, and
// every address text of each loaded type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "fuzz/fuzzfolder.h"
#include "platform/base/wholefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzzfolder::Enter("plctypereader");
  // The first byte picks the PLC type and the flags; the rest is the file.
  if (size < 1) return 0;
  KernelImageClear();
  SetSystemParameterByte(hmi::sysparam::kPlcType, BYTE(data[0] & 0x0F));
  SetSystemParameterByte(hmi::sysparam::kStationAddressing, data[0] & 0x10 ? 1 : 0);
  SetSystemParameterByte(hmi::sysparam::kNetworkRole, (data[0] >> 5) & 3);
  if (!hmi::WriteWholeFileAtomic("PLCTYpe.plb", std::string(reinterpret_cast<const char*>(data + 1), size - 1)))
    std::abort();
  LoadPlcTypeFile();
  if (g_nAddressTypeCount < 0 || g_nAddressTypeCount > hmi::plctype::kAddressTypeCapacity) std::abort();
  for (const auto& name : g_aszDeviceTypeNames)
    if (std::memchr(name, 0, sizeof name) == nullptr) std::abort();
  for (INT i = 0; i < g_nAddressTypeCount; ++i) {
    const AddressTypeRecord& r = g_astAddressTypes[i];
    if (r.name[sizeof r.name - 1] != 0) std::abort();
    auto memory = SimulatedMemory(r.typeId);
    for (WORD& w : memory) w ^= 1;   // the whole block is there
    for (INT form = 0; form < 4; ++form)
      for (INT address : {0, 1, -1, 0x7FFFFFFF, INT(0x80000000), 12345})
        if (FormatPlcAddress(form, 99, &r, address, address & 31, 0x1FFFF).size() > 120) std::abort();
  }
  return 0;
}
