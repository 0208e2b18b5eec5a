// The object file's head reader on arbitrary bytes: whatever it reads, the
// parts it names lie inside the bytes and the PLC fields come from inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/objectfilehead.h"
#include "formats/systemparameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto head = hmi::objfile::ReadObjectFileHead(file);
  if (!head) return 0;
  const std::uint64_t end = std::uint64_t(head->partsOffset) + head->resourceSize + head->imageSize;
  if (end > size) std::abort();
  if (!head->compressed && head->hasPlcFields && head->imageSize <= hmi::sysparam::kExternalDriver) std::abort();
  if (!head->hasPlcFields && (head->plcId != 0 || head->externalDriver != 0)) std::abort();
  return 0;
}
