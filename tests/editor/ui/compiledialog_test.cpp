// The Compiling dialog driven by scripts on an open project: the outcome
// lines, the compressed object file, automatic mode and the object path.
#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <vector>

#include "editor/compiler/macroobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/ui/compiledialog.h"
#include "editor/ui/compileids.h"
#include "platform/base/bytes.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/dialog.h"
#include "tests/editor/ui/dialogfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using uitest::ListLines;

namespace {

using Lines = std::vector<std::string>;

// Each test prepares the project, lets Run drive the modal dialog through a script, and then
// compares the listed lines with the object file written to a temporary folder. Run leaves the
// dialog's result, error count and object path in the members, since the dialog itself is gone
// when it returns.
class CompileDialogTest : public ::testing::Test, public uitest::ProjectFixture {
protected:
    CompileDialogTest() {
        dir = hmi::test::MakeTempDir("compile");
        g_context.OpenAsciiFonts(CString(hmi::test::SourceDir() + "/data"));
        g_context.m_startDir = CString(dir);
        doc->SetPathName(CString(dir + "/demo.qpj"), FALSE);
        doc->SetWindowExists(10, 1);
        // Set so that a compile without errors, which clears it, can be told from one that failed
        // and leaves it at 1.
        doc->m_needsCompile = 1;
    }
    ~CompileDialogTest() override {
        // The fonts belong to the global g_context, which outlives the fixture. The files are
        // closed and the flag cleared together, so that the next test opens them anew.
        for (CFile* font : {&g_context.m_asciiFont8, &g_context.m_asciiFont16, &g_context.m_asciiFont24}) font->Close();
        g_context.m_asciiFontsOpen = 0;
    }

    // Presses "Compile" (or lets the automatic timer fire) and keeps the lines.
    Lines Run(int autoCompile, bool closesItself) {
        UiScript ui;
        Lines lines;
        // The script must be complete before DoModal, which does not return until the dialog
        // closes.
        DialogScript& script = ui.Dialog("IDD_COMPILE");
        // The timer is fired by hand, so automatic mode runs without waiting for real time.
        if (autoCompile) script.Then([](CDialog& d) { hmi::test::FireTimer(d, 1); });
        else script.Click(IDC_COMPILE_RUN);
        // The list can be read only while the dialog is open. When the dialog closes itself there
        // is no such moment, so Run then returns no lines and the caller looks at the members
        // instead.
        if (!closesItself) script.Then([&](CDialog& d) { lines = ListLines(d, IDC_COMPILE_RESULTS); }).Cancel();
        CCompileDialog dialog;
        dialog.m_autoCompile = autoCompile;
        result = int(dialog.DoModal());
        // Fails the test if a scripted step was not carried out, for instance because the dialog
        // closed too early.
        ui.Verify();
        errorCount = dialog.m_errorCount;
        objectPath = dialog.m_objectPath.str();
        return lines;
    }

    // Gives an empty string when there is no such file, which the tests use to check that nothing
    // was written.
    std::string ObjectFile() const { return hmi::test::ReadFileBytes(dir + "/demo.qob"); }

    std::string dir;
    int result = 0;
    // A value no compile reports, so a run that failed to set the count would be noticed.
    int errorCount = -1;
    std::string objectPath;
};

TEST_F(CompileDialogTest, ErrorFreeCompileListsTheSizes) {
    AddPart(10, hmi::kBitLamp, 1, 0, nullptr);
    g_context.m_zoom = 3;
    const Lines lines = Run(0, false);
    const std::string file = ObjectFile();
    ASSERT_FALSE(file.empty());
    // The file starts with the length of its library part. The listed library size is this length
    // plus 8.
    const DWORD a = hmi::GetLE32(reinterpret_cast<const BYTE*>(file.data()));
    ASSERT_EQ(lines.size(), 6u);  // no macros: no "Macro size" line
    EXPECT_EQ(lines[0], "0 error");
    EXPECT_EQ(lines[1], "  ");
    EXPECT_EQ(lines[2], "Program size\t: 0 bytes");
    EXPECT_EQ(lines[4], "Library size\t: " + std::to_string(a + 8) + " bytes");
    EXPECT_EQ(lines[5], "Total size\t: " + std::to_string(file.size()) + " bytes");
    EXPECT_EQ(errorCount, 0);
    EXPECT_EQ(doc->m_needsCompile, 0u);
    // Compiling must leave the user's zoom as it was.
    EXPECT_EQ(g_context.m_zoom, 3);
    EXPECT_EQ(objectPath, dir + "/demo.qob");

    // The driver binary's size joins the total.
    lib.m_driverBinaries[0] = "driver.bin";
    // The driver is found in the start folder, which is the test's temporary folder. Its 100 bytes
    // appear in the program size and in the total, but they are not part of the object file, so
    // they are added to the file's size below.
    hmi::test::WriteTempFile("compile/driver.bin", std::string(100, 'd'));
    const Lines withProgram = Run(0, false);
    EXPECT_EQ(withProgram[2], "Program size\t: 100 bytes");
    EXPECT_EQ(withProgram[5], "Total size\t: " + std::to_string(file.size() + 100) + " bytes");
}

// The older build lines its figures up with blanks; its file ends with the panel image.
// The dialog compiles the project whose paths it shows: once that project is
// gone (none open, or another one in its place) Compile closes the dialog,
// counts an error for the automatic callers and writes no object file.
TEST_F(CompileDialogTest, CompileClosesTheDialogWhenItsProjectIsGone) {
    AddPart(10, hmi::kBitLamp, 1, 0, nullptr);
    const std::string other = dir + "/other.qpj";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another project in its place" : "no project open");
        UiScript ui;
        // The project goes away after the dialog has opened and taken its paths, and before
        // Compile is pressed. The second pass gives the same document another path, which stands
        // for a different project.
        ui.Dialog("IDD_COMPILE")
            .Then([&](CDialog&) {
                if (replaced) doc->SetPathName(CString(other), FALSE);
                else g_context.SetActiveDoc(nullptr, 10, 0, 0);
            })
            .Click(IDC_COMPILE_RUN);
        CCompileDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ui.Verify();
        EXPECT_EQ(dialog.m_errorCount, 1);
        // The dialog keeps the path it opened with and does not follow the document to the new
        // one.
        EXPECT_EQ(dialog.m_projectPath, CString(dir + "/demo.qpj"));
        // Neither the project shown nor the one now in its place may get an object file.
        EXPECT_TRUE(ObjectFile().empty());
        EXPECT_TRUE(hmi::test::ReadFileBytes(dir + "/other.qob").empty());
        EXPECT_EQ(doc->m_needsCompile, 1u);
        // The next pass needs the document active again and under its first path, or its dialog
        // would open on the wrong state.
        g_context.SetActiveDoc(doc.get(), 10, 0, 0);
        doc->SetPathName(CString(dir + "/demo.qpj"), FALSE);
    }
}

TEST_F(CompileDialogTest, TheOlderBuildsFiguresAreLinedUpWithBlanks) {
    hmi::SelectBuild(hmi::kKaldorProfile);
    AddPart(10, hmi::kBitLamp, 1, 0, nullptr);
    // A macro is present, so the lack of a "Macro size" line comes from this build and not from an
    // empty list.
    doc->m_macroList.AddTail(new CMacroObject);
    const Lines lines = Run(0, false);
    // The build choice is global. It is switched back before the first ASSERT, because a failed
    // ASSERT leaves the test at once and later tests would run with the older build.
    hmi::SelectBuild(hmi::kKaldor70Profile);
    const std::string file = ObjectFile();
    ASSERT_FALSE(file.empty());
    const BYTE* head = reinterpret_cast<const BYTE*>(file.data());
    // Two 32-bit lengths open the file, and the parts they measure fill the rest: 8 bytes plus the
    // first length plus the second.
    EXPECT_EQ(file.size(), 8 + hmi::GetLE32(head) + hmi::GetLE32(head + 4));
    ASSERT_EQ(lines.size(), 6u);  // no "Macro size" line
    EXPECT_EQ(lines[2], "Program size : 0 bytes");
    // Only the label and its blanks are compared here; the figure is left open.
    EXPECT_EQ(lines[3].substr(0, 14), "Object size  :");
    EXPECT_EQ(lines[4], "Library size : " + std::to_string(hmi::GetLE32(head) + 8) + " bytes");
    EXPECT_EQ(lines[5], "Total size   : " + std::to_string(file.size()) + " bytes");
}

TEST_F(CompileDialogTest, CompressedObjectFile) {
    doc->m_compressObject = 1;
    const Lines lines = Run(0, false);
    const std::string file = ObjectFile();
    // The reads below reach up to byte 119, so the file must be longer than that before they are
    // made.
    ASSERT_GT(file.size(), 120u);
    EXPECT_EQ(file.substr(0, 4), "CQOB");
    const BYTE* head = reinterpret_cast<const BYTE*>(file.data());
    const DWORD a = hmi::GetLE32(head + 100);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "Object size\t: " + std::to_string(hmi::GetLE32(head + 116)) + " bytes");
    // The compressed form lists the length from its header as it stands, without the 8 bytes added
    // for the plain form.
    EXPECT_EQ(lines[4], "Library size\t: " + std::to_string(a) + " bytes");
    EXPECT_EQ(lines[5], "Total size\t: " + std::to_string(file.size()) + " bytes");
    EXPECT_EQ(errorCount, 0);
}

TEST_F(CompileDialogTest, ErrorsAreListed) {
    AddPart(10, hmi::kBitLamp, 4, 0, "NoSuchTag");
    Lines lines = Run(0, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1 error");
    EXPECT_EQ(lines[1], "  ");
    EXPECT_EQ(lines[2], "A tag (NoSuchTag) not defined Window 10 : Part<BL_4>");
    EXPECT_EQ(errorCount, 1);
    // A compile with errors does not count as done, so the project still asks for one.
    EXPECT_EQ(doc->m_needsCompile, 1u);

    CPartObject& direct = AddPart(10, hmi::kDirectWindow, 5, 0, nullptr);
    // Window 30 was never created, so this part adds a second error to the undefined tag.
    direct.m_windowNo = 30;
    lines = Run(0, false);
    // The count line, the blank line and one line for each of the two errors.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "2 errors");
    EXPECT_EQ(lines[1], "  ");
    EXPECT_EQ(errorCount, 2);
}

TEST_F(CompileDialogTest, NoPlcTypeWritesNothing) {
    doc->m_plcTypeIndex = 7;  // an empty slot
    const Lines lines = Run(0, false);
    // This message stands alone, without the count line that other failures begin with.
    EXPECT_EQ(lines, Lines{"PLC type undefined"});
    EXPECT_TRUE(ObjectFile().empty());
    EXPECT_NE(errorCount, 0);  // automatic callers stop
}

TEST_F(CompileDialogTest, AutomaticMode) {
    // Without errors the dialog closes itself.
    Run(1, true);
    // The script pressed neither OK nor Cancel, so IDOK comes from the dialog closing itself.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(errorCount, 0);
    EXPECT_FALSE(ObjectFile().empty());
    // With errors it stays open on the list.
    AddPart(10, hmi::kBitLamp, 4, 0, "NoSuchTag");
    const Lines lines = Run(1, false);
    // The dialog waited, and it was the script's Cancel that closed it. Had it closed itself as
    // above, the lines could not have been read.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(errorCount, 1);
    EXPECT_EQ(lines.front(), "1 error");
}

TEST_F(CompileDialogTest, TheObjectFileIsNamedFromTheFileNameNotAFoldersDot) {
    AddPart(10, hmi::kBitLamp, 1, 0, nullptr);
    const std::string folder = hmi::test::MakeTempDir("compile/plant.v2");
    doc->SetPathName(CString(folder + "/Line.Qpj"), FALSE);
    const Lines lines = Run(0, false);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "0 error");
    EXPECT_EQ(objectPath, folder + "/Line.qob");
    EXPECT_FALSE(hmi::test::ReadFileBytes(folder + "/Line.qob").empty());
    // Cutting the path at its first dot would turn the folder plant.v2 into this name.
    EXPECT_TRUE(hmi::test::ReadFileBytes(dir + "/plant.qob").empty()) << "nothing written outside the folder";
}

TEST_F(CompileDialogTest, PathsOutsideTheCodePageAreShownAsTheFileSystemSpellsThem) {
    const std::string folder = hmi::test::MakeTempDir("compile/\xD0\xB7\xD0\xB0\xD0\xB2\xD0\xBE\xD0\xB4");  // завод
    doc->SetPathName(CString(folder + "/Line.qpj"), FALSE);
    std::string shownProject, shownObject;
    UiScript ui;
    ui.Dialog("IDD_COMPILE")
        .Then([&](CDialog& d) {
            // Reads the text from the Qt label itself, so the check is on what the user sees. A
            // control that is not a label gives an empty string and fails the comparison.
            auto shown = [&](int id) {
                auto* label = qobject_cast<QLabel*>(d.GetDlgItem(id)->GetQWidget());
                return label ? label->text().toStdString() : std::string();
            };
            shownProject = shown(IDC_COMPILE_PROJECT_PATH);
            shownObject = shown(IDC_COMPILE_OBJECT_PATH);
        })
        .Cancel();
    CCompileDialog dialog;
    dialog.DoModal();
    ui.Verify();
    EXPECT_EQ(shownProject, folder + "/Line.qpj");
    EXPECT_EQ(shownObject, folder + "/Line.qob");
}

TEST(CompileDialog, BasePath) {
    // A ".qpj" in the file name decides the cut, in any case and even with more text behind it, so
    // line.qpj.bak gives line. Without it the cut is at the last dot of the name, and a name
    // without a dot stays whole. A name ending in ".QOB" is not cut, because adding the object
    // extension to a bare "line" would lead back to the project's own name where case does not
    // count.
    struct Case {
        const char* project;
        const char* base;
    } cases[] = {
        {"/work/v1.2/line.qpj", "/work/v1.2/line"},   // the dot of a folder stays
        {"C:\\PROJ.X\\LINE.QPJ", "C:\\PROJ.X\\LINE"},
        {"/kc/plant.v2/Line.Qpj", "/kc/plant.v2/Line"},  // any case
        {"/work/line.qpj.bak", "/work/line"},
        {"/work/v1.2/line.v3.dat", "/work/v1.2/line.v3"},  // without ".qpj", cut at the name's last dot
        {"/work/v1.2/line", "/work/v1.2/line"},
        {"C:\\PROJ.X\\LINE", "C:\\PROJ.X\\LINE"},
        {"/work/line.QOB", "/work/line.QOB"},  // never the project's own file
        {"/work/line", "/work/line"},
    };
    for (const Case& c : cases) EXPECT_EQ(CCompileDialog::BasePath(c.project), c.base) << c.project;
}

}  // namespace
