// bench_document_cold <project file>: loads the project once in this fresh
// process, as the editor opens a file, and prints the load's milliseconds
// (wall clock and processor time) and the process's resident memory in MB
// after it (for BM_ColdFirstLoad).
// bench_document_cold --write <project file>: writes the largest project
// there (for measuring the editor with it open).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/document/largestproject.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"

namespace {

double ProcessMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// VmRSS of /proc/self/status, in MB.
double ResidentMb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        std::unique_ptr<CKDDoc> doc = LargestProject();
        CFile file;
        if (!file.Open(argv[2], CFile::modeCreate | CFile::modeWrite)) return 1;
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = doc.get();
        doc->SerializeStoreOnly(ar);
        ar.Close();
        file.Close();
        return 0;
    }
    if (argc != 2) return 2;
    PrepareProjectLoad();
    CKDDoc doc;
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ProcessMs();
    CFile file;
    if (!file.Open(argv[1], CFile::modeRead | CFile::shareDenyWrite)) return 1;
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %.3f %.1f\n", ms, ProcessMs() - startCpu, ResidentMb());
    std::fflush(stdout);
    // The document's teardown is not part of the first load.
    std::_Exit(0);
}
