// Saving and loading the largest project: all 2000 windows defined, 50
// objects in each (parts and drawings with texts in four languages), through
// the project file in memory; and one undo step back and forth on a window of
// 500 objects in that project.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

constexpr int kObjectsPerWindow = 50;

void Fill(CKDDoc& doc, int w, int count) {
    for (int i = 0; i < count; ++i) {
        CBaseObject* object;
        if (i % 2) {
            auto* part = new CPartObject;
            part->m_type = hmi::kWordLamp;
            part->m_description = "lamp";
            object = part;
        } else {
            object = new CDrawObject;
            object->m_type = hmi::kRectangle;
        }
        object->m_rect = CRect(i % 600, i % 400, i % 600 + 40, i % 400 + 20);
        object->m_stateText[0] = "State text";
        doc.m_windowObjects[size_t(w)].AddTail(object);
    }
}

std::unique_ptr<CKDDoc> LargestProject() {
    RegisterModelClasses();
    RegisterCompilerClasses();
    g_context.m_quietLoad = 1;  // no library files
    auto doc = std::make_unique<CKDDoc>();
    for (int w = 0; w < CKDDoc::kWindows; ++w) {
        doc->m_windowExists[w] = 1;
        doc->m_windowNames[w] = "WINDOW_" + CEditorContext::IntToString(w);
        Fill(*doc, w, kObjectsPerWindow);
    }
    return doc;
}

std::vector<BYTE> Save(CKDDoc& doc) {
    CMemFile out(1 << 20);
    {
        CArchive ar(&out, CArchive::store);
        ar.m_pDocument = &doc;
        doc.SerializeStoreOnly(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(out.GetLength()));
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void BM_SaveLargestProject(benchmark::State& state) {
    std::unique_ptr<CKDDoc> doc = LargestProject();
    size_t bytes = 0;
    for (auto _ : state) bytes = Save(*doc).size();
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_SaveLargestProject)->Unit(benchmark::kMillisecond);

void BM_LoadLargestProject(benchmark::State& state) {
    std::vector<BYTE> file = Save(*LargestProject());
    for (auto _ : state) {
        CKDDoc doc;
        CMemFile in(file.data(), UINT(file.size()));
        CArchive ar(&in, CArchive::load);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
}
BENCHMARK(BM_LoadLargestProject)->Unit(benchmark::kMillisecond);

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
