// Saving and loading the largest project: all 2000 windows defined, 50
// objects in each (parts and drawings with texts in four languages), through
// the project file in memory, each timed alone (neither the document's
// making nor its destruction counts); the first load in a fresh process
// (bench_document_cold, spawned for each iteration, with the resident memory
// it ends with); and one undo step back and forth on a window of 500 objects
// in that project.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/document/largestproject.h"
#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

extern char** environ;

namespace {

// The project file as the editor writes it, through an archive into a
// memory file that grows as it is written.
void Store(CKDDoc& doc, CMemFile& out) {
    CArchive ar(&out, CArchive::store);
    ar.m_pDocument = &doc;
    doc.SerializeStoreOnly(ar);
    ar.Close();
}

std::vector<BYTE> Save(CKDDoc& doc) {
    CMemFile out;
    Store(doc, out);
    std::vector<BYTE> bytes(size_t(out.GetLength()));
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void BM_SaveLargestProject(benchmark::State& state) {
    std::unique_ptr<CKDDoc> doc = LargestProject();
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = std::make_unique<CMemFile>();
        Store(*doc, *out);
        bytes = size_t(out->GetLength());
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_SaveLargestProject)->Unit(benchmark::kMillisecond);

void BM_LoadLargestProject(benchmark::State& state) {
    std::vector<BYTE> file = Save(*LargestProject());
    std::unique_ptr<CKDDoc> doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc.reset();
        doc = std::make_unique<CKDDoc>();
        state.ResumeTiming();
        CMemFile in(file.data(), UINT(file.size()));
        CArchive ar(&in, CArchive::load);
        ar.m_pDocument = doc.get();
        doc->Serialize(ar);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
}
BENCHMARK(BM_LoadLargestProject)->Unit(benchmark::kMillisecond);

// Each iteration spawns bench_document_cold, which loads the project file
// once and prints the load's milliseconds (the iteration's time; its
// processor time as load_cpu_ms) and its resident memory after it.
void BM_ColdFirstLoad(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string program = (dir / "bench_document_cold").string();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_document_" + std::to_string(getpid()) + ".qpj")).string();
    {
        std::vector<BYTE> file = Save(*LargestProject());
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) std::abort();
        std::fclose(f);
    }
    double residentMb = 0, processMs = 0, cpuMs = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("bench_document_cold did not start");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char text[128] = {};
        size_t got = 0;
        for (ssize_t n; got + 1 < sizeof text && (n = read(out[0], text + got, sizeof text - 1 - got)) > 0;) got += size_t(n);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        processMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        double loadMs = 0, loadCpuMs = 0, resident = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(text, "%lf %lf %lf", &loadMs, &loadCpuMs, &resident) != 3) {
            state.SkipWithError("bench_document_cold failed");
            break;
        }
        residentMb = resident;
        cpuMs += loadCpuMs;
        state.SetIterationTime(loadMs / 1000.0);
    }
    std::filesystem::remove(path);
    state.counters["process_ms"] = state.iterations() ? processMs / double(state.iterations()) : 0;
    state.counters["load_cpu_ms"] = state.iterations() ? cpuMs / double(state.iterations()) : 0;
    state.counters["resident_mb"] = residentMb;
}
BENCHMARK(BM_ColdFirstLoad)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kEditedWindow = 10;
constexpr int kEditedObjects = 500;

// The largest project whose window 10 holds 500 objects, one step recorded
// before a move of all of them (as a nudge of a whole selection records it).
std::unique_ptr<CKDDoc> ProjectWithAStep() {
    std::unique_ptr<CKDDoc> doc = LargestProject();
    Fill(*doc, kEditedWindow, kEditedObjects - kObjectsPerWindow);
    doc->m_currentWindow = kEditedWindow;
    CObList& list = doc->m_windowObjects[kEditedWindow];
    for (POSITION pos = list.GetHeadPosition(); pos;) static_cast<CBaseObject*>(list.GetNext(pos))->m_selected = 1;
    RECT offset{0, 0, 1, 0};
    doc->MoveSelectedObjects(&offset, 1, 1);
    return doc;
}

// Each Undo goes one step back; the Redo that brings the window forward
// again is not timed.
void BM_UndoOneStep(benchmark::State& state) {
    std::unique_ptr<CKDDoc> doc = ProjectWithAStep();
    for (auto _ : state) {
        doc->Undo(1);
        state.PauseTiming();
        doc->Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoOneStep)->Unit(benchmark::kMillisecond);

void BM_RedoOneStep(benchmark::State& state) {
    std::unique_ptr<CKDDoc> doc = ProjectWithAStep();
    for (auto _ : state) {
        state.PauseTiming();
        doc->Undo(1);
        state.ResumeTiming();
        doc->Redo();
    }
}
BENCHMARK(BM_RedoOneStep)->Unit(benchmark::kMillisecond);

}  // namespace
