// Group library files (*.glb) over arbitrary bytes.
#include "editor/libraries/grouplib.h"
#include "fuzz/libraryfiles/libraryfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzlib::RoundTrip<CGroupLIB>(data, size, "glb");
    return 0;
}
