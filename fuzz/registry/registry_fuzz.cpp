// The registry-style profile file reader on arbitrary contents: what it keeps
// is written back in a form that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/registryfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hmi::RegistryFile file(text);
  const std::string written = file.Text();
  if (hmi::RegistryFile(written).Text() != written) std::abort();

  // A value named by the input's own bytes survives a write and a read.
  const std::string_view bytes(text);
  const std::string_view section = bytes.substr(0, 8), name = bytes.substr(section.size(), 8);
  hmi::RegistryFile::Value value{hmi::RegistryFile::Type::kString, 0, std::string(bytes.substr(0, 16))};
  file.Set(section, name, value);
  const hmi::RegistryFile reread(file.Text());
  const hmi::RegistryFile::Value* found = reread.Find(section, name);
  if (!found || found->bytes != value.bytes) std::abort();
  return 0;
}
