// The PLC type text reader over arbitrary bytes, then every address operation
// on each row it filled: counts stay in their bounds, and a printed address
// stays short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editor/libraries/plctypelib.h"
#include "fuzz/plctypereuse.h"

// Parses the input into the library kept between runs, then tries address texts on its rows under
// both address modes. The parsed type count is checked first because it bounds the walk over the
// tables. Each text the check accepts is printed back from the same bit and value variables.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPLCTypeLIB* lib = &fuzzplc::ReusedLibrary();
    lib->ParseTypeText(1, CString(), data, DWORD(size), 1);
    if (lib->m_plcCount < 0 || lib->m_plcCount > CPLCTypeLIB::kMaxPlcTypes) std::abort();
    // The last text reuses up to 12 leading input bytes, so one input drives both parsers; with
    // two modes, a row gets up to eight checks.
    const CString texts[] = {CString("0"), CString("12#3ff"), CString("99999999"),
                             CString(reinterpret_cast<const char*>(data), int(size < 12 ? size : 12))};
    for (WORD mode = 0; mode < 2; ++mode) {
        PlcProjectSettings project;
        project.addressMode = mode;
        project.compilerLevel = 1;
        lib->SetActiveProject(project);
        for (int p = 0; p < lib->m_plcCount; ++p) {
            for (int row = 0; row < CPLCTypeLIB::kMaxRows; ++row) {
                if (lib->m_deviceKinds[p][row] == 2) continue;
                WORD code = lib->m_deviceCodes[p][row];
                for (const CString& text : texts) {
                    // Reset for each text, so nothing carries over from the previous check.
                    BYTE bit = 1;
                    DWORD value = 0;
                    if (lib->CheckAddress(1, bit, value, text, WORD(p), code, 1) != 1) continue;
                    CString printed;
                    lib->FormatAddress(bit, value, printed, WORD(p), code);
                    if (printed.GetLength() > 48) std::abort();
                }
            }
        }
    }
    return 0;
}
