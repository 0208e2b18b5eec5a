// Compressing and expanding a project file of about 10 MB with the LZW coder
// of the compressed project files, through real files, and the same bytes
// through liblzo2's LZO1X-1 in memory for scale. Each run reports its
// throughput (bytes of project per second) and the ratio (coded size over
// project size).
#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor/compiler/compressedfile.h"
#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

namespace {

constexpr size_t kProjectBytes = 10 * 1000 * 1000;
constexpr int kObjectsPerWindow = 50;

std::string Save(CKDDoc& doc) {
    CMemFile out(1 << 20);
    {
        CArchive ar(&out, CArchive::store);
        ar.m_pDocument = &doc;
        doc.SerializeStoreOnly(ar);
        // Flushes the archive's buffer, so the length taken below covers the whole document.
        ar.Close();
    }
    std::string bytes(size_t(out.GetLength()), '\0');
    // Writing leaves the position at the end, where a read would get nothing.
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Marks window w as existing and adds its objects, whose types, places and texts vary with the
// index and the window number, so the file is not one block repeated.
void AddWindow(CKDDoc& doc, int w) {
    doc.m_windowExists[w] = 1;
    doc.m_windowNames[w] = "WINDOW_" + CEditorContext::IntToString(w);
    for (int i = 0; i < kObjectsPerWindow; ++i) {
        CBaseObject* object;
        if (i % 2) {
            auto* part = new CPartObject;
            // Of the odd indexes, multiples of 3 (3, 9, 15) become bit lamps and the rest word
            // lamps.
            part->m_type = i % 3 ? hmi::kWordLamp : hmi::kBitLamp;
            part->m_description = "lamp " + CEditorContext::IntToString(w * 100 + i);
            object = part;
        } else {
            object = new CDrawObject;
            // Indexes 0, 4, 8 are lines; 2, 6, 10 are rectangles.
            object->m_type = i % 4 ? hmi::kRectangle : hmi::kLine;
        }
        // Window 10, object 10 gives left 70, top 10, right 111, bottom 30.
        object->m_rect = CRect(i * 7 % 600, w % 400, i * 7 % 600 + 40 + w % 9, w % 400 + 20);
        object->m_stateText[0] = "Pump " + CEditorContext::IntToString(w) + " state " + CEditorContext::IntToString(i);
        object->m_stateText[1] = "Running";
        doc.m_windowObjects[w].AddTail(object);
    }
}

// A project file of windows full of lamps and drawings, grown to 10 MB.
const std::string& Project() {
    // Built on the first call and shared afterwards, so a benchmark has to call this before its
    // timed loop starts.
    static const std::string bytes = [] {
        RegisterModelClasses();
        RegisterCompilerClasses();
        g_context.m_quietLoad = 1;
        auto doc = std::make_unique<CKDDoc>();
        std::string saved;
        // Adds 50 windows a round and saves the whole document again to learn its size, so the
        // last save holds every window added.
        for (int w = 10; w < CKDDoc::kWindows && saved.size() < kProjectBytes; w += 50) {
            for (int k = w; k < w + 50 && k < CKDDoc::kWindows; ++k) AddWindow(*doc, k);
            saved = Save(*doc);
        }
        // Past 2000 full windows: repeat the file to the size asked.
        std::string project = saved;
        while (project.size() < kProjectBytes) project += saved;
        // Cuts to exactly 10,000,000 bytes, perhaps in the middle of an object; the benchmarks
        // treat the result as plain bytes and never load it as a document.
        project.resize(kProjectBytes);
        return project;
    }();
    return bytes;
}

// The process number keeps runs at the same time from sharing a file.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)).string();
}

// Takes the size of one coded copy, while the throughput counts the project's bytes for each
// iteration: 2.5 MB coded gives a ratio of 0.25.
void Report(benchmark::State& state, size_t coded) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Project().size()));
    state.counters["ratio"] = double(coded) / double(Project().size());
    state.counters["coded_MB"] = double(coded) / 1e6;
}

void Compress(const std::string& path) {
    std::unique_ptr<CCompressedFile> out(CreateCompressedFile("", CCompressedFile::kLzw));
    if (!out->OpenStream(path.c_str(), CCompressedFile::kCreate)) std::abort();
    out->WriteData(Project().data(), UINT(Project().size()));
    out->Close();
    // Asked after Close, so that a write failing during the close counts too.
    if (out->WriteFailed()) std::abort();
}

void BM_LzwCompressProject(benchmark::State& state) {
    const std::string path = TempPath("bench.cmp");
    Project();  // built once, outside the timing
    // Each pass covers creating, writing and closing the file, not the coder alone.
    for (auto _ : state) Compress(path);
    Report(state, size_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LzwCompressProject)->Unit(benchmark::kMillisecond);

void BM_LzwExpandProject(benchmark::State& state) {
    const std::string path = TempPath("bench.cmp");
    Compress(path);
    std::string bytes;
    for (auto _ : state) {
        std::unique_ptr<CCompressedFile> in(CreateCompressedFile(path.c_str(), CCompressedFile::kLzw));
        // The whole project is expanded into one string, which later passes use again.
        if (!in->OpenStream(path.c_str(), CCompressedFile::kRead) || !hmi::ReadWholeStream(*in, bytes)) std::abort();
    }
    // Compares the last pass only, outside the timing; a wrong expansion aborts instead of giving
    // a figure.
    if (bytes != Project()) std::abort();
    Report(state, size_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LzwExpandProject)->Unit(benchmark::kMillisecond);

std::vector<unsigned char> LzoCompress() {
    if (lzo_init() != LZO_E_OK) std::abort();
    const std::string& in = Project();
    // LZO1X-1 can make data that does not compress slightly longer; for 10,000,000 bytes this
    // reserves 10,625,067.
    std::vector<unsigned char> out(in.size() + in.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint length = 0;
    if (lzo1x_1_compress(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out.data(), &length,
                         work.data()) != LZO_E_OK)
        std::abort();
    // Drops the unused reserve, so the vector's size is the coded size.
    out.resize(length);
    return out;
}

void BM_Lzo1x1CompressProject(benchmark::State& state) {
    Project();
    size_t coded = 0;
    // The time includes the library's initialisation and the allocation of both buffers, since
    // LzoCompress does them on each call.
    for (auto _ : state) coded = LzoCompress().size();
    Report(state, coded);
}
BENCHMARK(BM_Lzo1x1CompressProject)->Unit(benchmark::kMillisecond);

void BM_Lzo1x1ExpandProject(benchmark::State& state) {
    const std::vector<unsigned char> coded = LzoCompress();
    std::string out(Project().size(), '\0');
    for (auto _ : state) {
        // Holds the room in the output on entry and the bytes written on return, so it is set
        // again for each pass.
        lzo_uint length = out.size();
        if (lzo1x_decompress_safe(coded.data(), coded.size(), reinterpret_cast<unsigned char*>(out.data()), &length,
                                  nullptr) != LZO_E_OK ||
            length != out.size())
            std::abort();
    }
    if (out != Project()) std::abort();
    Report(state, coded.size());
}
BENCHMARK(BM_Lzo1x1ExpandProject)->Unit(benchmark::kMillisecond);

}  // namespace
