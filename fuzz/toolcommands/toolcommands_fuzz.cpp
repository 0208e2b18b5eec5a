// The Tools commands' readers of outside data on arbitrary bytes: the head of
// a project's object file (the format version check) and a project path made
// into the launcher's command lines.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "editor/ui/toolcommands.h"
#include "fuzz/fuzzfolder.h"

using hmi::editor::LaunchMode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = fuzzfolder::Make("toolcommands");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(folder + "/p.qob", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    hmi::editor::CheckObjectFileVersion(CString((folder + "/p.qpj").c_str()));
    // The same bytes as a project path and a driver package name.
    const CString path(bytes.substr(0, 300).c_str());
    for (LaunchMode mode : {LaunchMode::Online, LaunchMode::Offline, LaunchMode::Download}) {
        const CString line = hmi::editor::BuildLauncherCommandLine(mode, path, size % 2 == 0, path.Left(8));
        if (!line.IsEmpty() && line.Left(7) != "Kovani ") __builtin_trap();
    }
    return 0;
}
