// The battery memory file of any length and content, read at kernel init: the
// memory holds the file's first bytes and zeros after a short file, and
// nothing past the memory is touched.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "emulator/kernel/kernelfiles.h"
#include "fuzz/fuzzfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzzfolder::Enter("batteryfile_fuzz_");
    std::FILE* file = std::fopen(kBatteryFileName, "wb");
    if (!file) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    KernelFilesOpen();
    const size_t kept = std::min<size_t>(size, kBatteryMemorySize);
    if (kept && std::memcmp(BatteryMemory, data, kept) != 0) std::abort();
    for (size_t i = kept; i < kBatteryMemorySize; ++i)
        if (BatteryMemory[i] != 0) std::abort();
    if (!GetBatteryFile() || !GetRecipeFile()) std::abort();
    KernelFilesClose();
    return 0;
}
