// A whole compile of a project of 200 windows with 100 objects each: every
// kind of object the compiler writes a record for. Drawings (lines,
// rectangles, ellipses, arcs, polygons with vertex lists, scales), texts and
// bitmap parts, and parts of every kind with PLC addresses (lamps, switches,
// keys, inputs, displays, shapes, animations, windows, alarms, events,
// recipes, PLC controls, trends and XY plots, screen and window attributes)
// checked against the shipped PLC type file.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/compiler/projectcompiler.h"
#include "editor/compiler/projectdecompiler.h"
#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/pointobject.h"
#include "formats/objectfile.h"
#include "platform/base/byteappend.h"
#include "platform/base/paths.h"
#include "tests/support/objectfilebuilder.h"

namespace {

// The part kinds with addresses, in turn.
constexpr BYTE kPartKinds[] = {hmi::kBitLamp,         hmi::kWordLamp,       hmi::kSetBit,        hmi::kSetWord,
                               hmi::kToggleSwitch,    hmi::kMultiStateSwitch, hmi::kNumericInput, hmi::kNumericDisplay,
                               hmi::kAsciiInput,      hmi::kAsciiDisplay,   hmi::kFunctionKey,   hmi::kMovingShape,
                               hmi::kIndirectWindow,  hmi::kBarGraph,       hmi::kAlarmDisplay,  hmi::kMeterDisplay,
                               hmi::kAlarmBar,        hmi::kRecipeTransfer, hmi::kEventDisplay,  hmi::kTrendDisplay,
                               hmi::kXYPlot,          hmi::kDirectWindow,   hmi::kShape,         hmi::kAnimation,
                               hmi::kAlarmScan,       hmi::kEventLog,       hmi::kPlcControl,    hmi::kScreenAttributes,
                               hmi::kWindowAttribute};

CBaseObject* MakePart(int i, int w, const CRect& r) {
    auto* part = new CPartObject;
    // Every window holds every kind (50 parts, 29 kinds), in an order of its own.
    part->m_type = kPartKinds[size_t(i / 2 + w) % std::size(kPartKinds)];
    // A panel samples at most 256 trends: they stay in every tenth window.
    if ((part->m_type == hmi::kTrendDisplay || part->m_type == hmi::kXYPlot) && w % 10 != 0)
        part->m_type = hmi::kWordLamp;
    part->m_rect = r;
    part->m_hasText = 1;
    part->m_stateText[0] = "On";
    part->m_addrDevice = {8, 8, 0};  // LW, LW, LB
    part->m_addrText = {CString(std::to_string(i).c_str()), "100", "7"};
    part->m_windowNo = WORD(10 + i);
    return part;
}

CBaseObject* MakeObject(int i, int w) {
    const LONG x = (i % 10) * 60, y = (i / 10) * 45;
    const CRect r(x, y, x + 50, y + 40);
    if (i % 2) return MakePart(i, w, r);
    switch (i / 2 % 8) {
        case 0: {
            auto* polygon = new CDrawObject;
            polygon->m_type = hmi::kPolygon;
            polygon->m_rect = r;
            for (int p = 0; p < 6; ++p) polygon->m_points.AddTail(new CPointObject(x + p * 8, y + (p % 2) * 40));
            return polygon;
        }
        case 1: {
            auto* text = new CPartObject;
            text->m_type = hmi::kText;
            text->m_rect = r;
            text->m_stateText[0] = ("Window " + std::to_string(w) + " item " + std::to_string(i)).c_str();
            text->m_fontSize[0] = 1;
            return text;
        }
        case 2: {
            auto* drawing = new CDrawObject;
            drawing->m_type = i / 2 % 16 < 8 ? hmi::kRectangle : hmi::kScale;
            drawing->m_rect = r;
            return drawing;
        }
        case 3: {
            auto* bitmap = new CPartObject;
            bitmap->m_type = hmi::kBitmap;
            bitmap->m_rect = r;
            bitmap->m_bitmapLib = 80;
            return bitmap;
        }
        case 4: {
            auto* line = new CDrawObject;
            line->m_type = hmi::kLine;
            line->m_rect = r;
            return line;
        }
        default: {
            auto* round = new CDrawObject;
            round->m_type = i / 2 % 8 == 5 ? hmi::kEllipse : hmi::kArc;
            round->m_rect = r;
            return round;
        }
    }
}

void BM_CompileLargeProject(benchmark::State& state) {
    const std::string dir = hmi::TempDirectory() + "/hmi_bench_compile";
    std::filesystem::create_directories(dir);
    std::array<std::string, 3> fontPaths = {dir + "/ASCFONT.8", dir + "/ASCFONT.16", dir + "/ASCFONT.24"};
    const size_t lengths[3] = {2048, 4096, 12288};
    std::array<CFile, 3> fonts;
    CompileEnvironment environment;
    for (int f = 0; f < 3; ++f) {
        WriteBytes(fontPaths[size_t(f)], std::vector<BYTE>(lengths[f], 0x18));
        fonts[size_t(f)].Open(fontPaths[size_t(f)].c_str(), CFile::modeRead);
        environment.asciiFonts[size_t(f)] = &fonts[size_t(f)];
    }
    environment.startDir = CString(dir);
    CPLCTypeLIB plcTypes;
    plcTypes.ParseTypeText(0, CString(HMI_SOURCE_DIR "/data/PLCType.plb"), nullptr, 0, 0);
    environment.plcTypes = &plcTypes;
    CKDDoc doc;
    doc.m_plcTypeIndex = SHORT(plcTypes.FindPLCIndexById(4, 0));
    doc.SetTitle("bench.qpj");
    for (int w = 10; w < 210; ++w) {
        doc.SetWindowExists(w, 1);
        for (int i = 0; i < 100; ++i) doc.m_windowObjects[size_t(w)].AddTail(MakeObject(i, w));
    }
    for (auto _ : state) {
        CProjectCompiler compiler(doc, environment);
        compiler.SetProjectPath(CString(dir + "/bench.qpj"));
        if (!compiler.Run()) state.SkipWithError("compile failed");
        else if (compiler.GetErrorCount() != 0) state.SkipWithError(compiler.GetErrors()[0].str().c_str());
    }
    std::remove((dir + "/bench.qob").c_str());
    state.SetItemsProcessed(state.iterations() * 200 * 100);
}
BENCHMARK(BM_CompileLargeProject)->Unit(benchmark::kMillisecond);

// The decompiler on a hostile file: n packed bitmaps of 32 states, each
// claiming 640 x 480 pixels at 8 bits with no packed data (10 bytes a state).
// Such a state is damage, so the run stops at the first one; a reader that
// made a picture of it would keep 300 KB per 10 bytes of input.
void BM_DecompilePackedBitmapsWithoutData(benchmark::State& state) {
    std::vector<BYTE> record;
    hmi::AppendLE16(record, hmi::objfile::kTagBitmapPacked);
    hmi::AppendLE16(record, 32);
    for (int s = 0; s < 32; ++s)
        for (WORD v : {WORD(640), WORD(480), WORD(8), WORD(0), WORD(0)}) hmi::AppendLE16(record, v);
    std::vector<BYTE> bitmaps;
    for (int64_t k = 0; k < state.range(0); ++k) bitmaps.insert(bitmaps.end(), record.begin(), record.end());
    ObjectFileBuilder builder;
    builder.AddRawSection("BL", WORD(state.range(0)), bitmaps);
    const std::vector<BYTE> file = builder.Plain();
    g_context.m_startDir = "/nonexistent-program-folder";
    for (auto _ : state) {
        CProjectDecompiler decompiler(nullptr, 1);
        decompiler.m_projectPath = "C:\\Work\\Demo.qpj";
        benchmark::DoNotOptimize(decompiler.Decompile(file));
    }
    state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_DecompilePackedBitmapsWithoutData)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
