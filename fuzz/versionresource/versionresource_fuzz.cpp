// A module's version block read on arbitrary bytes (a resource library is a
// file from outside): its length is the input's, every value is looked up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/sys/versionresource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> block(size + 4);
  hmi::PutLE32(block.data(), DWORD(block.size()));
  if (size) std::memcpy(block.data() + 4, data, size);
  const void* value = nullptr;
  UINT length = 0;
  for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904e4\\ProductVersion",
                           "\\StringFileInfo\\040904e4\\CompanyName", "\\StringFileInfo\\04090000\\X",
                           "\\StringFileInfo\\", "\\StringFileInfo\\040904e4"}) {
    if (!VerQueryValue(block.data(), path, &value, &length)) continue;
    // What a query gives lies inside the block.
    const auto* at = static_cast<const BYTE*>(value);
    if (at < block.data() || at + length > block.data() + block.size()) __builtin_trap();
    volatile BYTE sum = 0;
    for (UINT i = 0; i < length; ++i) sum = BYTE(sum + at[i]);
  }
  return 0;
}
