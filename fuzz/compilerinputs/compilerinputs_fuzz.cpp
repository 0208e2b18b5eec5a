// The project compiler's own reads of outside files: an ASCII font file as
// the resource part takes it (the first byte picks the section), or the code
// part of a driver package with its size check and unscrambling (selector 3).
// A read either fails with a message or gives exactly the section's size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor/compiler/resourcepart.h"
#include "formats/asciifont.h"
#include "formats/objectfile.h"
#include "platform/base/cmemfile.h"
#include "platform/base/paths.h"
#include "fuzz/fuzzfolder.h"

namespace {

const std::string& PackagePath() {
    static const std::string path = [] {
        std::string folder = fuzzfolder::Make("compilerinputs");
        return hmi::JoinPath(folder, "Fuzz.pds");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int selector = data[0] & 3;
    std::vector<BYTE> bytes(data + 1, data + size);
    CString error;
    if (selector < 3) {
        CMemFile file(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()));
        std::vector<BYTE> glyphs;
        const bool read = hmi::compiler::ReadAsciiFont(&file, selector, glyphs, error);
        const size_t expected = size_t(hmi::asciifont::kGlyphCount) * hmi::objfile::kGlyphBytes[selector];
        if (read ? glyphs.size() != expected : error.IsEmpty()) std::abort();
        return 0;
    }
    {
        std::ofstream out(PackagePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<BYTE> code;
    if (!hmi::compiler::ReadDriverCode(CString(PackagePath().c_str()), code, error) && error.IsEmpty()) std::abort();
    if (code.size() > bytes.size()) std::abort();
    return 0;
}
