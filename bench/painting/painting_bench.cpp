// Painting one window of 100 mixed objects (every drawing type, lamps with
// texts, built-in frame and gradient shapes, bar graphs, meters, numeric
// fields) into a 640 x 480 image at zoom 1 and 2, as the editing view does.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objectservices.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "platform/gdi/cdc.h"

namespace {

using namespace hmi;

constexpr int kObjects = 100;

// Object i takes cell (i % 10, i / 10) of a 10 x 10 grid of 64 x 48 cells, inset so that
// neighbours never touch: i = 37 gives column 7, row 3 and the rectangle (450, 146)-(506, 186).
// Even i makes a drawing and odd i a part, so i / 2 steps through each type table without skipping
// entries: i = 8 picks kDrawings[4], a polygon.
CBaseObject* MakeObject(int i) {
    const int col = i % 10, row = i / 10;
    const CRect r(col * 64 + 2, row * 48 + 2, col * 64 + 58, row * 48 + 42);
    CBaseObject* object = nullptr;
    static constexpr BYTE kDrawings[] = {kLine, kRectangle, kEllipse, kArc, kPolygon, kScale};
    static constexpr BYTE kParts[] = {kBitLamp, kSetBit, kShape, kBarGraph, kMeterDisplay, kNumericInput, kText};
    if (i % 2 == 0) {
        auto* drawing = new CDrawObject;
        drawing->m_type = kDrawings[(i / 2) % 6];
        drawing->m_filled = 1;
        drawing->m_fillPattern = BYTE(i % 27);
        drawing->m_scaleStyle = BYTE(i % 6);
        // A polygon also gets its vertices here, a triangle standing on the bottom edge of its
        // cell.
        if (drawing->m_type == kPolygon)
            for (POINT p : {POINT{r.left, r.bottom}, POINT{r.CenterPoint().x, r.top}, POINT{r.right, r.bottom}})
                drawing->m_points.AddTail(new CPointObject(p.x, p.y));
        object = drawing;
    } else {
        auto* part = new CPartObject;
        part->m_type = kParts[(i / 2) % 7];
        part->m_shapeLib = part->m_type == kShape ? 81 : part->m_type == kSetBit ? 80 : 100;
        part->m_shapeNo = BYTE(i % 8);
        part->m_penColor = 135;
        part->m_hasText = 1;
        part->m_formatB = 1;
        part->m_stateText[0] = part->m_type == kNumericInput ? "####" : "Lamp";
        // Measured from the window's origin like the rectangle, not from the object's corner.
        part->m_textPos[0] = POINT{r.left + 4, r.top + 4};
        part->m_objectId = DWORD(i);
        object = part;
    }
    object->m_rect = r;
    return object;
}

// The document's setup goes through the global g_context, so one instance serves every run.
struct Window {
    Window() {
        RegisterModelClasses();
        RegisterCompilerClasses();
        g_context.BuildPalette(0);
        g_context.OpenAsciiFonts(HMI_DATA_DIR);
        g_context.m_showObjectIds = 1;
        hmi::SetObjectProject(&doc);
        g_context.SetActiveDoc(&doc, 10, 0, 0);
        for (int i = 0; i < kObjects; ++i) doc.m_windowObjects[10].AddTail(MakeObject(i));
    }
    // The body runs before doc is destroyed, so the globals let go of the document while it still
    // exists.
    ~Window() {
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
        hmi::SetObjectProject(nullptr);
    }
    CKDDoc doc;
};

void BM_PaintWindow(benchmark::State& state) {
    // Built on the first call only, outside the timed loop, and shared by both zooms.
    static Window window;
    const int zoom = int(state.range(0));
    g_context.m_zoom = zoom;
    QImage image(640 * zoom, 480 * zoom, QImage::Format_RGB32);
    const RECT none{0, 0, 0, 0};
    for (auto _ : state) {
        // Clearing is timed too; it starts each pass from the same black image.
        image.fill(Qt::black);
        CDC dc(&image);
        const RECT clip{0, 0, 640 * zoom, 480 * zoom};
        for (POSITION pos = window.doc.m_windowObjects[10].GetHeadPosition(); pos;)
            static_cast<CBaseObject*>(window.doc.m_windowObjects[10].GetNext(pos))->Draw(&dc, clip, none, none, FALSE);
        benchmark::DoNotOptimize(image.bits());
    }
    // The zoom is global and would otherwise carry over to whatever runs next.
    g_context.m_zoom = 1;
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PaintWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
