// The Decompiling dialog driven by scripts over object files compiled from
// projects the editor's code built: the whole round trip through the written
// project file and library files, the steps and lines of a run, stopping, and
// the failures a run reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>

#include "editor/compiler/projectcompiler.h"
#include "editor/libraries/bitmaplib.h"
#include "editor/libraries/shapelib.h"
#include "editor/model/dib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/ui/decompiledialog.h"
#include "editor/ui/decompileids.h"
#include "platform/base/bytes.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"
#include "platform/base/cmemfile.h"
#include "platform/base/ctime.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/dialog.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/editor/ui/dialogfixture.h"
#include "tests/support/bmpbuilder.h"

using hmi::test::UiScript;
using uitest::ListLines;

namespace {

using Lines = std::vector<std::string>;

std::int64_t FixedClock() { return 1797240605250; }

// A 4-bit bitmap whose colours are panel palette colours, the last the panel's grey.
CDIB* MakeFourBitDib() {
    hmi::test::BmpImage img;
    img.width = 5;
    img.height = 3;
    img.bits = 4;
    for (WORD i = 0; i < 15; ++i) {
        const COLORREF c = g_context.PaletteColor(WORD(i * 7));
        img.colors.push_back({GetRValue(c), GetGValue(c), GetBValue(c)});
    }
    img.colors.push_back({200, 200, 200});
    const size_t row = hmi::test::BmpRowBytes(img);
    img.pixels.assign(row * 3, 0);
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = BYTE(i * 37 + 0x1F);
    const std::string bytes = hmi::test::BuildBmp(img);
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    auto* dib = new CDIB;
    EXPECT_TRUE(dib->ReadBMP(&file));
    return dib;
}

class DecompileDialogTest : public ::testing::Test, public uitest::ProjectFixture {
protected:
    DecompileDialogTest() {
        dir = hmi::test::MakeTempDir("decompile");
        std::filesystem::create_directories(dir + "/Library");
        std::filesystem::create_directories(dir + "/back");
        g_context.OpenAsciiFonts(CString(hmi::test::SourceDir() + "/data"));
        g_context.m_startDir = CString(dir);
        g_context.m_decompileObjectFile.Empty();
        g_context.m_decompileTargetProject.Empty();
        doc->SetPathName(CString(dir + "/demo.qpj"), FALSE);
        doc->SetTitle("demo.qpj");
        doc->SetWindowExists(10, 1);
        doc->SetWindowName(10, "Main");
        doc->SetWindowExists(11, 1);
        doc->SetWindowName(11, "Second");
        // The shipped PLC type file, and the values a saved and reopened project holds.
        shipped.ParseTypeText(0, CString(hmi::test::SourceDir() + "/data/PLCType.plb"), nullptr, 0, 0);
        g_context.m_plcTypeLib = &shipped;
        doc->m_plcTypeId = 4;
        doc->m_plcTypeIndex = SHORT(shipped.FindPLCIndexById(4, 0));
        doc->m_buzzer = 1;
        doc->m_hmiLinkSpeed = 2;
        doc->m_reservedMode = 4;
        g_context.BuildPalette(doc->m_modelCode);
        SetWallClock(FixedClock);
    }
    ~DecompileDialogTest() override {
        for (CFile* font : {&g_context.m_asciiFont8, &g_context.m_asciiFont16, &g_context.m_asciiFont24}) font->Close();
        g_context.m_asciiFontsOpen = 0;
        g_context.m_quietLoad = 0;
        SetWallClock(nullptr);
    }

    // Library bitmaps (plain, packed, 4-bit) and a two-state shape, used by parts of window 10.
    void AddLibraryParts() {
        doc->SetBitmapLibName("Pics", 1);
        doc->m_bitmapLib.m_groupBitmaps[1][0].AddTail(compilertest::MakeDib(6, 4));
        doc->m_bitmapLib.m_groupBitmaps[1][0].AddTail(compilertest::MakeDib(6, 4, [](int x, int y) {
            return BYTE(x * 40 + y);
        }));
        doc->m_bitmapLib.m_groupBitmaps[1][3].AddTail(compilertest::MakeDib(9, 2, [](int x, int) {
            return BYTE(x < 5 ? 7 : 90);
        }));
        doc->m_bitmapLib.SetCompressFlag(1, 3, 1);
        doc->m_bitmapLib.m_groupBitmaps[1][7].AddTail(MakeFourBitDib());
        doc->SetShapeLibName("Forms", 2);
        CShapeLIB& shapes = doc->m_shapeLib;
        shapes.SetStateRect(CRect(0, 0, 39, 29), 2, 5, 0);
        std::unique_ptr<CDrawObject> polygon(compilertest::MakeDrawing(hmi::kPolygon, CRect(2, 3, 30, 20)));
        polygon->m_points.AddTail(new CPointObject(2, 3));
        polygon->m_points.AddTail(new CPointObject(30, 20));
        polygon->m_points.AddTail(new CPointObject(2, 20));
        ASSERT_TRUE(shapes.AddObjectToState(polygon.get(), 2, 5, 0));
        shapes.SetStateRect(CRect(0, 0, 19, 9), 2, 5, 1);
        std::unique_ptr<CDrawObject> box(compilertest::MakeDrawing(hmi::kRectangle, CRect(1, 1, 18, 8)));
        ASSERT_TRUE(shapes.AddObjectToState(box.get(), 2, 5, 1));

        CPartObject* picture = compilertest::MakePart(hmi::kBitmap, CRect(10, 10, 40, 40));
        picture->m_bitmapLib = 1;
        picture->m_bitmapNo = 3;
        doc->m_windowObjects[10].AddTail(picture);
        CPartObject& lamp = AddPart(10, hmi::kBitLamp, 7, 0, nullptr);
        lamp.m_rect = CRect(50, 50, 90, 80);
        lamp.m_bitmapLib = 1;
        lamp.m_bitmapNo = 0;
        lamp.m_shapeLib = 2;
        lamp.m_shapeNo = 5;
        CPartObject& word = AddPart(11, hmi::kBitLamp, 8, 0, nullptr);
        word.m_rect = CRect(100, 50, 140, 80);
        word.m_bitmapLib = 1;
        word.m_bitmapNo = 7;
        CDrawObject* line = compilertest::MakeDrawing(hmi::kLine, CRect(5, 6, 100, 6));
        doc->m_windowObjects[11].AddTail(line);
    }

    std::string Compile(CKDDoc& project, const std::string& path) {
        CProjectCompiler compiler(project, CompileEnvironment::FromContext(g_context));
        compiler.SetProjectPath(CString(path + ".qpj"));
        EXPECT_TRUE(compiler.Run());
        for (int i = 0; i < compiler.GetErrorCount(); ++i) ADD_FAILURE() << path << compiler.GetErrors()[i].str();
        return hmi::test::ReadFileBytes(path + ".qob");
    }

    // Presses "Decompile", lets the timer tick `ticks` times (`tick` runs
    // each one, given the tick's number and the dialog, when given), presses
    // "Stop" when asked, keeps the lines and closes.
    Lines Run(int ticks, bool stop = false, const std::function<void(UiScript&)>& answers = nullptr,
              const std::function<void(int, CDecompileDialog&)>& tick = nullptr) {
        UiScript ui;
        if (answers) answers(ui);
        Lines lines;
        hmi::test::DialogScript& script = ui.Dialog("IDD_DECOMPILE").Click(IDC_DECOMPILE_RUN).Then([&](CDialog& d) {
            for (int i = 0; i < ticks; ++i) {
                if (tick)
                    tick(i, static_cast<CDecompileDialog&>(d));
                else
                    hmi::test::FireTimer(d, CDecompileDialog::kStepTimer);
            }
        });
        if (stop) script.Click(IDC_DECOMPILE_STOP);
        script.Then([&](CDialog& d) { lines = ListLines(d, IDC_DECOMPILE_LIST); }).Cancel();
        CDecompileDialog dialog;
        dialog.DoModal();
        ui.Verify();
        return lines;
    }

    // The library parts compiled into demo.qob, chosen with `project` as the
    // project file to write.
    void PrepareLibraryRun(const std::string& project) {
        AddLibraryParts();
        ASSERT_FALSE(Compile(*doc, dir + "/demo").empty());
        g_context.m_decompileObjectFile = CString(dir + "/demo.qob");
        g_context.m_decompileTargetProject = CString(project);
    }

    std::string dir;
    CPLCTypeLIB shipped;
};

TEST_F(DecompileDialogTest, RoundTripThroughTheProjectAndLibraryFiles) {
    AddLibraryParts();
    const std::string first = Compile(*doc, dir + "/demo");
    ASSERT_FALSE(first.empty());
    g_context.m_decompileObjectFile = CString(dir + "/demo.qob");
    g_context.m_decompileTargetProject = CString(dir + "/back/demo.qpj");
    g_context.m_zoom = 2;
    // Steps 0 to 5, one per window (5 with the system messages, 10 and 11),
    // the store, and the end.
    const Lines lines = Run(6 + 3 + 1 + 1);
    EXPECT_EQ(g_context.m_zoom, 2);
    const Lines expected = {"Decompiling ......",
                            "",
                            "Libraries including :",
                            CString(g_context.m_startDir + "\\Library\\demo_0.blb").str(),
                            CString(g_context.m_startDir + "\\Library\\demo_0.slb").str(),
                            "",
                            "Decompiling Window Data (Total : 3) ......",
                            "Window_5  finished",
                            "Window_10  finished",
                            "Window_11  finished",
                            "",
                            "Success !"};
    EXPECT_EQ(lines, expected);
    ASSERT_TRUE(std::filesystem::exists(dir + "/Library/demo_0.blb"));
    ASSERT_TRUE(std::filesystem::exists(dir + "/Library/demo_0.slb"));

    // The written project opens with its libraries, and compiles to the same
    // object file, but for the packed flag of the bitmap group, which the
    // object file keeps only as its record's form.
    CKDDoc back;
    {
        CFile file;
        ASSERT_TRUE(file.Open(CString(dir + "/back/demo.qpj"), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = &back;
        back.Serialize(ar);
    }
    EXPECT_EQ(back.GetBitmapLibName(0), "demo_0");
    EXPECT_EQ(back.GetShapeLibName(0), "demo_0");
    EXPECT_EQ(back.m_bitmapLib.GetGroupName(0, 1), "Shape1");
    EXPECT_EQ(back.m_bitmapLib.GetCompressFlag(0, 1), 0);
    EXPECT_EQ(back.m_shapeLib.GetUsedStateCount(0, 0), 2);
    EXPECT_EQ(back.GetWindowName(10), "Main");
    EXPECT_EQ(back.GetWindowName(11), "Second");
    back.m_bitmapLib.SetCompressFlag(0, 1, 1);
    back.SetTitle("demo.qpj");
    const std::string second = Compile(back, dir + "/back/demo");
    ASSERT_EQ(second.size(), first.size());
    // Every byte, the resource part's libraries included.
    const size_t image = 8 + hmi::GetLE32(reinterpret_cast<const BYTE*>(first.data()));
    std::vector<std::string> differ;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] != second[i])
            differ.push_back((i >= image ? "image+" + std::to_string(i - image) : std::to_string(i)) + ":" +
                             std::to_string(BYTE(first[i])) + "/" + std::to_string(BYTE(second[i])));
    EXPECT_EQ(differ, std::vector<std::string>{});

}

// An object file whose word lamp, multistate switch, moving shape and
// animation records count 40 states (kept as a decompiler fuzz seed,
// fuzz/projectdecompiler/regressions/wrong-state-counts-above-32) decompiles to a
// project that opens with 32 states each, and the animation's path stays
// where the record put it.
TEST_F(DecompileDialogTest, StateCountsAbove32AndAnimationPathsComeBackAsTheyWere) {
    CPartObject* animation = nullptr;
    for (BYTE type : {hmi::kWordLamp, hmi::kMultiStateSwitch, hmi::kMovingShape, hmi::kAnimation}) {
        CPartObject& part = AddPart(10, type, 100 + type, 0, nullptr);
        part.m_rect = CRect(20, 20, 60, 50);
        part.m_stateCount = 40;
        if (type == hmi::kAnimation) animation = &part;
    }
    animation->m_frameWidth = 40;
    animation->m_frameHeight = 32;
    for (const POINT& p : {POINT{100, 200}, POINT{300, 400}, POINT{150, 420}})
        animation->m_points.AddTail(new CPointObject(p.x, p.y));
    ASSERT_FALSE(Compile(*doc, dir + "/states").empty());
    g_context.m_decompileObjectFile = CString(dir + "/states.qob");
    g_context.m_decompileTargetProject = CString(dir + "/back/states.qpj");
    const Lines lines = Run(6 + 3 + 1 + 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Success !");

    CKDDoc back;
    try {
        CFile file;
        ASSERT_TRUE(file.Open(CString(dir + "/back/states.qpj"), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = &back;
        back.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        FAIL() << "the decompiled project does not open";
    }
    std::vector<int> counts;
    std::vector<std::pair<LONG, LONG>> path;
    for (POSITION pos = back.m_windowObjects[10].GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(back.m_windowObjects[10].GetNext(pos));
        if (object->m_type == hmi::kWindowAttribute) continue;
        counts.push_back(object->m_stateCount);
        if (object->m_type != hmi::kAnimation) continue;
        for (POSITION at = object->m_points.GetHeadPosition(); at;) {
            const auto* point = static_cast<const CPointObject*>(object->m_points.GetNext(at));
            path.emplace_back(point->x, point->y);
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{32, 32, 32, 32}));
    EXPECT_EQ(path, (std::vector<std::pair<LONG, LONG>>{{100, 200}, {300, 400}, {150, 420}}));
}

TEST_F(DecompileDialogTest, OpeningBrowsingAndStopping) {
    {
        UiScript ui;
        std::string object, project;
        ui.Dialog("IDD_DECOMPILE")
            .Then([&](CDialog& d) {
                CString text;
                d.GetDlgItemText(IDC_DECOMPILE_OBJECT_PATH, text);
                object = text.str();
                d.GetDlgItemText(IDC_DECOMPILE_PROJECT_PATH, text);
                project = text.str();
                EXPECT_FALSE(d.GetDlgItem(IDC_DECOMPILE_STOP)->IsWindowEnabled());
            })
            .Cancel();
        CDecompileDialog dialog;
        dialog.DoModal();
        ui.Verify();
        EXPECT_EQ(object, "Noname.qob");
        EXPECT_EQ(project, "Noname.qpj");
    }
    {
        // A name in another alphabet shows as the file dialog gave it.
        const std::string cyrillic = dir + "/\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5";
        UiScript ui;
        ui.FileDialog((cyrillic + ".qob").c_str());
        ui.Dialog("IDD_DECOMPILE")
            .Click(IDC_DECOMPILE_OBJECT_BROWSE)
            .Then([&](CDialog& d) {
                for (const auto& [id, path] : {std::pair{int(IDC_DECOMPILE_OBJECT_PATH), cyrillic + ".qob"},
                                               std::pair{int(IDC_DECOMPILE_PROJECT_PATH), cyrillic + ".qpj"}}) {
                    CString shown;
                    d.GetDlgItem(id)->GetWindowPath(shown);
                    EXPECT_EQ(shown.str(), path);
                    EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(id)->GetQWidget())->text().toStdString(), path);
                }
            })
            .Cancel();
        CDecompileDialog dialog;
        dialog.DoModal();
        ui.Verify();
        g_context.m_decompileObjectFile.Empty();
        g_context.m_decompileTargetProject.Empty();
    }
    EXPECT_EQ(CDecompileDialog::ProjectPathFor("C:\\Out\\Line.old.qob"), "C:\\Out\\Line.qpj");
    EXPECT_EQ(CDecompileDialog::ProjectPathFor("plain"), "plain.qpj");
    EXPECT_EQ(CDecompileDialog::ProjectPathFor("/home/ann/plant.v2/Line.qob"), "/home/ann/plant.v2/Line.qpj");
    EXPECT_EQ(CDecompileDialog::ProjectPathFor("/home/ann/.kaldor/Line"), "/home/ann/.kaldor/Line.qpj");

    // A file that cannot be opened ends the run at the next tick.
    g_context.m_decompileObjectFile = CString(dir + "/missing.qob");
    Lines lines = Run(3);
    EXPECT_EQ(lines, (Lines{"Decompiling ......", "", "error !"}));
    EXPECT_EQ(g_context.m_decompileTargetProject, "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing.qpj"));

    // Stopping between steps writes no project.
    ASSERT_FALSE(Compile(*doc, dir + "/demo").empty());
    g_context.m_decompileObjectFile = CString(dir + "/demo.qob");
    lines = Run(2, true);
    EXPECT_EQ(lines, (Lines{"Decompiling ......", "", "Libraries including :", "", "Execution canceled by user !"}));
    EXPECT_FALSE(std::filesystem::exists(dir + "/demo.qpj"));
}

// Decompile into a project name that is new: no question. Into an existing
// project: a Yes/No question first; No leaves the file as it was and starts
// nothing, Yes replaces it.
TEST_F(DecompileDialogTest, StartAsksBeforeReplacingAnExistingProject) {
    ASSERT_FALSE(Compile(*doc, dir + "/demo").empty());
    g_context.m_decompileObjectFile = CString(dir + "/demo.qob");
    const std::string fresh = dir + "/fresh.qpj";
    g_context.m_decompileTargetProject = CString(fresh);
    Lines lines = Run(6 + 3 + 1 + 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Success !");
    ASSERT_TRUE(std::filesystem::exists(fresh));

    const std::string existing = dir + "/existing.qpj";
    std::ofstream(existing, std::ios::binary) << "the template project";
    ASSERT_EQ(hmi::test::ReadFileBytes(existing), "the template project");
    g_context.m_decompileTargetProject = CString(existing);
    const std::string question = existing + "\nThis file already exists. Replace existing file ?";
    lines = Run(6 + 3 + 1 + 1, false, [&](UiScript& ui) { ui.MessageBox(question.c_str(), IDNO); });
    EXPECT_EQ(lines, Lines{}) << "No starts nothing";
    EXPECT_EQ(hmi::test::ReadFileBytes(existing), "the template project");

    lines = Run(6 + 3 + 1 + 1, false, [&](UiScript& ui) { ui.MessageBox(question.c_str(), IDYES); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Success !");
    EXPECT_EQ(hmi::test::ReadFileBytes(existing), hmi::test::ReadFileBytes(fresh)) << "Yes replaces it";
}

// The steps of a run over the library parts' object file: 0 to 5, the
// windows 5, 10 and 11, the store, and the end.
constexpr int kLibraryStep = 2;
constexpr int kStoreStep = 9;
constexpr int kRunTicks = 11;
const char kOldProject[] = "the project decompiled last week";
const char kReplaceQuestion[] = "\nThis file already exists. Replace existing file ?";

// A bitmap library file that cannot be written, into an existing project:
// the run ends in "error !" with a box naming the file, the file keeps what
// it held, the rebuilt project does not name the slot, and the old project
// is not replaced by one whose pictures are missing. The shape library is
// written and listed; the windows are not read, as after any failed step.
TEST_F(DecompileDialogTest, ALibraryFileThatCannotBeWrittenFailsTheRunAndKeepsTheOldFiles) {
    const std::string project = dir + "/back/demo.qpj";
    ASSERT_NO_FATAL_FAILURE(PrepareLibraryRun(project));
    const std::string library = dir + "/Library/demo_0.blb";
    const std::string listed = CString(g_context.m_startDir + "\\Library\\demo_0.blb").str();
    const struct {
        const char* name;
        // Makes the write of the bitmap library fail; the old file's bytes
        // ("" for none).
        std::function<std::string()> block;
        bool fullDisk;
    } cases[] = {
        {"its name taken by a folder",
         [&] {
             std::filesystem::create_directory(library);
             return std::string();
         },
         false},
        {"the disk full midway",
         [&] {
             std::ofstream(library, std::ios::binary) << "the pictures of last week";
             return std::string("the pictures of last week");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(library);
        std::ofstream(project, std::ios::binary) << kOldProject;
        const std::string old = c.block();
        std::string libraryName = "unset", shapeName;
        const std::string box =
            "An unexpected error occurred while accessing " + listed + ".";
        const Lines lines = Run(
            kRunTicks, false,
            [&](UiScript& ui) {
                ui.MessageBox((project + kReplaceQuestion).c_str(), IDYES);
                ui.MessageBox(box.c_str());
            },
            [&](int tick, CDecompileDialog& d) {
                {
                    std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
                    if (c.fullDisk && tick == kLibraryStep) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(64);
                    hmi::test::FireTimer(d, CDecompileDialog::kStepTimer);
                }
                if (tick == kRunTicks - 1) {
                    libraryName = d.m_decompiler.GetDocument().GetBitmapLibName(0).str();
                    shapeName = d.m_decompiler.GetDocument().GetShapeLibName(0).str();
                }
            });
        const Lines expected = {"Decompiling ......",
                                "",
                                "Libraries including :",
                                CString(g_context.m_startDir + "\\Library\\demo_0.slb").str(),
                                "",
                                "Decompiling Window Data (Total : 3) ......",
                                "",
                                "error !"};
        EXPECT_EQ(lines, expected) << "a failed run reads no windows";
        EXPECT_EQ(libraryName, "") << "the slot is not named";
        EXPECT_EQ(shapeName, "demo_0");
        if (c.fullDisk)
            EXPECT_EQ(hmi::test::ReadFileBytes(library), old);
        else
            EXPECT_TRUE(std::filesystem::is_directory(library));
        EXPECT_EQ(hmi::test::ReadFileBytes(project), kOldProject);
        EXPECT_EQ(hmi::FindFiles(dir + "/Library/*.tmp").size(), 0u);
    }
}

// The project is written through a temporary file: a write that fails
// midway (the disk full) ends the run in "error !", and the project it was
// to replace stays byte for byte, with nothing left beside it.
TEST_F(DecompileDialogTest, AProjectWriteThatFailsMidwayKeepsTheOldProject) {
    const std::string project = dir + "/back/demo.qpj";
    ASSERT_NO_FATAL_FAILURE(PrepareLibraryRun(project));
    std::ofstream(project, std::ios::binary) << kOldProject;
    const Lines lines = Run(
        kRunTicks, false,
        [&](UiScript& ui) { ui.MessageBox((project + kReplaceQuestion).c_str(), IDYES); },
        [&](int tick, CDecompileDialog& d) {
            std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
            if (tick == kStoreStep) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(256);
            hmi::test::FireTimer(d, CDecompileDialog::kStepTimer);
        });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "error !");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Success !"), 0);
    EXPECT_EQ(hmi::test::ReadFileBytes(project), kOldProject);
    EXPECT_EQ(hmi::FindFiles(dir + "/back/*.tmp").size(), 0u);

    // The same run with room on the disk replaces it.
    const Lines again = Run(kRunTicks, false, [&](UiScript& ui) {
        ui.MessageBox((project + kReplaceQuestion).c_str(), IDYES);
    });
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), "Success !");
    EXPECT_GT(hmi::test::ReadFileBytes(project).size(), 256u);
}

TEST(DecompilerBaseName, FromTheProjectPath) {
    const struct {
        const char* path;
        bool found;
        const char* name;
    } cases[] = {
        {"C:\\Work\\Demo.qpj", true, "Demo"},
        {"C:Demo.qpj", true, "Demo"},
        {"/home/work/line.qpj", true, "line"},
        {"Noname.qpj", false, "kept"},
        {".qpj", false, "kept"},
        {"C:\\Work\\Demo", false, "kept"},
        {"", false, "kept"},
        // Dots in folder names do not count: each such project keeps its own libraries.
        {"/home/ann/.kaldor/Line.qpj", true, "Line"},
        {"/home/ann/plant.v2/Line.qpj", true, "Line"},
        {"C:\\My.Projects\\Press", false, "kept"},
    };
    CProjectDecompiler decompiler(nullptr, 1);
    for (const auto& c : cases) {
        decompiler.m_projectPath = c.path;
        CString name = "kept";
        EXPECT_EQ(decompiler.GetProjectBaseName(name), c.found) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

}  // namespace
