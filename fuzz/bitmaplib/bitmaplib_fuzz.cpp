// Bitmap library files (*.blb) over arbitrary bytes.
#include "editor/libraries/bitmaplib.h"
#include "fuzz/libraryfiles/libraryfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzlib::RoundTrip<CBitmapLIB>(data, size, "blb");
    return 0;
}
