// Storing and loading an object list through a file on disk, as the project
// and library files are: many small fields per object through a 3200-byte
// archive buffer and the file's own buffer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/base/carchive.h"
#include "platform/base/cfile.h"
#include "platform/base/clist.h"
#include "tests/platform/base/archive_test_classes.h"

namespace {

std::string BenchPath() { return (std::filesystem::temp_directory_path() / "bench_archive.bin").string(); }

// Alternates the two classes, dots at even indexes and texts at odd ones, so 10000 objects are
// 5000 of each. The caller must free them with Clear.
void FillList(CObList& list, int count) {
  for (int i = 0; i < count; ++i) {
    if (i % 2) {
      auto* text = new CTestText;
      text->m_text = "object text";
      text->m_flags = WORD(i);
      list.AddTail(text);
    } else {
      list.AddTail(new CTestDot(i, -i));
    }
  }
}

// Taking each pointer off before deleting it leaves the list empty and ready for reuse.
void Clear(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

void BM_StoreList(benchmark::State& state) {
  RegisterArchiveTestClasses();
  CObList list;
  FillList(list, int(state.range(0)));
  for (auto _ : state) {
    CFile file(BenchPath().c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 3200);
    list.Serialize(ar);
    // The archive must close before the file, as it still holds up to a buffer of unwritten bytes.
    ar.Close();
    file.Close();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Clear(list);
}
BENCHMARK(BM_StoreList)->Arg(10000);

void BM_LoadList(benchmark::State& state) {
  RegisterArchiveTestClasses();
  {
    // Written once, untimed; the block ends the file's life before the loop opens it for reading.
    CObList list;
    FillList(list, int(state.range(0)));
    CFile file(BenchPath().c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 3200);
    list.Serialize(ar);
    ar.Close();
    Clear(list);
  }
  for (auto _ : state) {
    CFile file(BenchPath().c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 3200);
    CObList list;
    list.Serialize(ar);
    // Inside the timed loop, so the figure covers deleting the objects as well as loading them.
    Clear(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadList)->Arg(10000);

}  // namespace
