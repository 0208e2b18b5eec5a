// Shape library files (*.slb) over arbitrary bytes.
#include "editor/libraries/shapelib.h"
#include "fuzz/libraryfiles/libraryfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzlib::RoundTrip<CShapeLIB>(data, size, "slb");
    return 0;
}
