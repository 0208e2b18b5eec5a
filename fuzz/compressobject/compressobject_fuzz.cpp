// The compressed object-file writer over arbitrary "plain" files: a file its
// head does not describe is refused; any other comes out as a head, the
// resource part, 256 raw bytes and LZO1X-1 data that expand to the rest.
#include <lzo/lzo1x.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/compiler/compressedobjectfile.h"
#include "platform/base/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<BYTE> plain(data, data + size);
    std::vector<BYTE> out;
    hmi::compiler::CompressedSizes sizes;
    CString error;
    if (!hmi::compiler::CompressObjectFile(plain, out, sizes, error)) {
        if (error.IsEmpty()) std::abort();
        return 0;
    }
    const DWORD a = hmi::GetLE32(data), b = hmi::GetLE32(data + 4);
    if (out.size() != sizes.totalSize || sizes.librarySize != a || out.size() != 120 + a + sizes.objectSize) std::abort();
    if (std::memcmp(out.data() + 120, data + 8, a + 256) != 0) std::abort();
    std::vector<BYTE> rest(b - 256);
    lzo_uint n = rest.size();
    if (lzo1x_decompress_safe(out.data() + 120 + a + 256, sizes.objectSize - 256, rest.data(), &n, nullptr) !=
            LZO_E_OK ||
        n != rest.size() || std::memcmp(rest.data(), data + 8 + a + 256, n) != 0)
        std::abort();
    return 0;
}
