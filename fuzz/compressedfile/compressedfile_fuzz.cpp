// Compressed files (*.cmp and the coded streams in them) over arbitrary
// bytes. The first byte chooses: even, the rest follows an LZW signature;
// odd, the rest is the whole file. Each of the first four streams is read
// whole; a stream that reads must code again into a file that reads back the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "editor/compiler/compressedfile.h"

namespace {

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)).string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void RecodeAndCompare(const std::string& bytes) {
    const std::string path = TempPath("recoded.cmp");
    {
        std::unique_ptr<CCompressedFile> out(CreateCompressedFile("", CCompressedFile::kLzw));
        if (!out->OpenStream(path.c_str(), CCompressedFile::kCreate)) std::abort();
        out->WriteData(bytes.data(), UINT(bytes.size()));
        out->Close();
        if (out->WriteFailed()) std::abort();
    }
    std::unique_ptr<CCompressedFile> in(CreateCompressedFile(path.c_str(), CCompressedFile::kLzw));
    std::string again;
    if (!in->OpenStream(path.c_str(), CCompressedFile::kRead) || !hmi::ReadWholeStream(*in, again) ||
        again != bytes)
        std::abort();
    std::filesystem::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) file.insert(0, CCompressedFile::kSignatures[CCompressedFile::kLzw]);
    const std::string path = TempPath("in.cmp");
    WriteFile(path, file);
    for (int n = 0; n < 4; ++n) {
        std::unique_ptr<CCompressedFile> in(CreateCompressedFile(path.c_str(), CCompressedFile::kLzw));
        if (!in->OpenStream(path.c_str(), CCompressedFile::kRead)) std::abort();
        if (!in->SeekStream(n)) break;
        std::string bytes;
        if (hmi::ReadWholeStream(*in, bytes)) RecodeAndCompare(bytes);
        // Reading on after the end or after damage gives nothing more.
        char extra[16];
        if (in->GetDamage() != CCompressedFile::kIntact && in->Read(extra, sizeof extra) != 0) std::abort();
    }
    std::filesystem::remove(path);
    return 0;
}
