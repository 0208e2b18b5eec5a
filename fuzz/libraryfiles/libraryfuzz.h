// What the library file fuzz targets share: the input goes into a file (the
// libraries read and write paths), and a library that loads must store, and
// its stored form must load and store the same bytes again.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "editor/model/messagereport.h"
#include "editor/model/modelclasses.h"
#include "platform/base/cstring.h"

namespace fuzzlib {

inline std::string TempPath(const char* name) {
    static const bool ready = (RegisterModelClasses(), hmi::SetMessageReporter([](int, int, const CString&) {}), true);
    (void)ready;
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)).string();
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Library is a slot set with SerializeLibrary (path, store, slot) and
// ClearLibrary (slot). One set serves the whole run (a new one per input
// costs more than the reading): the input goes into slot 1, its stored form
// into slot 0, both emptied first.
template <class Library>
void RoundTrip(const uint8_t* data, size_t size, const char* extension) {
    static Library* library = new Library;
    library->ClearLibrary(0);
    library->ClearLibrary(1);
    const std::string in = TempPath(std::string("in.").append(extension).c_str());
    const std::string out = TempPath(std::string("out.").append(extension).c_str());
    WriteFile(in, data, size);
    if (library->SerializeLibrary(CString(in.c_str()), 0, 1) == 1) {
        if (library->SerializeLibrary(CString(out.c_str()), 1, 1) != 1) std::abort();
        const std::string stored = ReadFile(out);
        if (library->SerializeLibrary(CString(out.c_str()), 0, 0) != 1) std::abort();
        if (library->SerializeLibrary(CString(out.c_str()), 1, 0) != 1 || ReadFile(out) != stored) std::abort();
    }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}

}  // namespace fuzzlib
