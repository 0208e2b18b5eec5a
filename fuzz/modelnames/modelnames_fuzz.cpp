// The model list file reader over arbitrary bytes: every entry it fills must
// stay within the list and every name within the token limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/model/modelnamefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::array<int, hmi::kModelListSize> codes{};
    std::array<CString, hmi::kModelListSize> names;
    hmi::ParseModelNameFile(std::string_view(reinterpret_cast<const char*>(data), size), codes, names);
    for (const CString& name : names)
        if (name.GetLength() > hmi::kModelTokenMax) std::abort();
    return 0;
}
