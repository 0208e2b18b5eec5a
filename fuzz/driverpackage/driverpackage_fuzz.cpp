// A driver package of arbitrary bytes in a Drivers folder of its own: listing
// and loading it adds at most what its text part holds and keeps its name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/libraries/plctypelib.h"
#include "platform/base/paths.h"
#include "fuzz/fuzzfolder.h"
#include "fuzz/plctypereuse.h"

namespace {

const std::string& Folder() {
    static const std::string folder = fuzzfolder::Make("pdsfuzz");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = hmi::JoinPath(Folder(), "Fuzz.pds");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CPLCTypeLIB* lib = &fuzzplc::ReusedLibrary();
    lib->ScanDriverFiles(CString(Folder()));
    lib->LoadDriverFiles();
    if (lib->m_driverCount != 1 || lib->m_driverNames[0] != "Fuzz") std::abort();
    if (lib->m_plcCount > CPLCTypeLIB::kMaxPlcTypes) std::abort();
    for (int p = 0; p < lib->m_plcCount; ++p)
        if (lib->GetSlotDriverFileName(p) != "Fuzz" || lib->m_auxFlags[p] > 1) std::abort();
    std::remove(path.c_str());
    return 0;
}
