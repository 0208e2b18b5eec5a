// The Compressing dialog driven by scripts: projects built by the document
// packed with their libraries and unpacked again, the step machine's ticks,
// the overwrite answers, stopping, and damaged files refused.
#include "editor/ui/compressdialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/compiler/compressedfile.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/objecttypes.h"
#include "editor/ui/compressids.h"
#include "editor/ui/errorbox.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/filedialog.h"
#include "tests/editor/ui/dialogfixture.h"
#include "tools/templates/templatebuilder.h"

using hmi::test::DialogScript;
using hmi::test::MakeTempDir;
using hmi::test::ReadFileBytes;
using hmi::test::UiScript;
using Lines = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;

// Fires the step timer by hand, so a test decides exactly how many steps have run and does not
// depend on the clock.
void Tick(CDialog& d) { hmi::test::FireTimer(d, CCompressDialog::kStepTimer); }
Lines ListOf(CDialog& d) { return uitest::ListLines(d, IDC_COMPRESS_LIST); }
// Valid for scripts on IDD_COMPRESS, because the dialog they drive is the CCompressDialog that Run
// creates.
CCompressDialog& Dialog(CDialog& d) { return static_cast<CCompressDialog&>(d); }
// Reads the control itself, which can differ from the dialog's member until the two are exchanged.
std::string TextOf(CDialog& d, int id) {
    CString text;
    d.GetDlgItemText(id, text);
    return std::string(text);
}
// The question before a command replaces the file at `path`.
std::string ReplaceQuestion(const std::string& path) {
    return std::string(CMessageBuilder().BuildMessage(-48, path.c_str()));
}

// The box of a file that could not be written, with the system's reason.
std::string NotWritten(const std::string& path, int error) {
    // The error is an errno value. Its wording is taken from strerror, so the expected text
    // follows the platform.
    return path + "\nThe file could not be written: " + std::strerror(error) + ".";
}

// Replaces what the file held, and closes it so the dialog can open it afterwards.
void WriteFile(const std::string& path, const std::string& bytes) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write(bytes.data(), UINT(bytes.size()));
    file.Close();
}

// Stream n of a compressed file; "<none>" when there is no such stream.
std::string StreamOf(const std::string& path, int n) {
    std::unique_ptr<CCompressedFile> file(CreateCompressedFile(path.c_str(), CCompressedFile::kLzw));
    if (!file->OpenStream(path.c_str(), CCompressedFile::kRead) || !file->SeekStream(n)) return "<none>";
    std::string bytes;
    // A stream that is found but cannot be read to its end is told apart from a missing one.
    return hmi::ReadWholeStream(*file, bytes) ? bytes : "<damaged>";
}

// Gives a test its own folder with a Library folder inside and makes it the start directory, so
// the library files written by the tests are the ones the dialog finds. Scripts are recorded first
// and play back while Run shows the dialog.
class CompressDialogTest : public ::testing::Test, public uitest::ProjectFixture {
protected:
    void SetUp() override {
        // The folder takes the running test's name, which keeps the files of different tests
        // apart.
        m_dir = MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directory(m_dir + "/Library");
        g_context.m_startDir = m_dir.c_str();
    }
    // Drops the path so that the start directory does not go on naming this test's folder.
    void TearDown() override { g_context.m_startDir.Empty(); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string LibraryFile(const std::string& name) const { return m_dir + "/Library/" + name; }
    // The path as the dialog shows it.
    static std::string Shown(const char* name, bool shape) {
        return std::string(CCompressDialog::LibraryPath(name, shape));
    }

    // Stores the project as the editor's save does and answers its bytes.
    std::string SaveProject(CKDDoc& project, const std::string& name) const {
        const std::string path = Path(name);
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &project;
        project.SerializeStoreOnly(ar);
        // The archive buffers its output, so it is closed before the file, and both before the
        // bytes are read back.
        ar.Close();
        file.Close();
        return ReadFileBytes(path);
    }

    // A project attaching shape library slot 3 and bitmap slots 0 and 5; the
    // library of slot 5 has no file.
    std::string SaveProjectWithLibraries(const std::string& name) {
        // Three attached libraries become streams 1 to 3 behind the project: Pumps, then Valves,
        // then the missing Gone. The tick counts in the tests below follow from this number.
        CKDDoc project;
        project.SetShapeLibName("Pumps", 3);
        project.SetBitmapLibName("Valves", 0);
        project.SetBitmapLibName("Gone", 5);
        WriteFile(LibraryFile("Pumps.slb"), "shape library bytes");
        WriteFile(LibraryFile("Valves.blb"), "bitmap library bytes");
        return SaveProject(project, name);
    }

    // Fills both fields and presses the button. The click packs the project itself; the libraries
    // follow on timer ticks, which the caller adds with Ticks.
    static DialogScript& Compress(DialogScript& s, const std::string& source, const std::string& target) {
        return s.Type(IDC_COMPRESS_SOURCE, source.c_str())
            .Type(IDC_COMPRESS_TARGET, target.c_str())
            .Click(IDC_COMPRESS_RUN);
    }
    // The counterpart for unpacking. The click writes the project file, and the libraries wait for
    // later ticks.
    static DialogScript& Uncompress(DialogScript& s, const std::string& source, const std::string& target) {
        return s.Type(IDC_UNCOMPRESS_SOURCE, source.c_str())
            .Type(IDC_UNCOMPRESS_TARGET, target.c_str())
            .Click(IDC_UNCOMPRESS_RUN);
    }
    // Queues n ticks as separate script steps, so a check added next runs after exactly n of them.
    static DialogScript& Ticks(DialogScript& s, int n) {
        for (int i = 0; i < n; ++i) s.Then(Tick);
        return s;
    }
    // plant.qpj compressed whole into `packed` by the dialog.
    void CompressPlant(const std::string& packed) const { CompressPlantFrom("plant.qpj", packed); }
    void CompressPlantFrom(const std::string& project, const std::string& packed) const {
        UiScript ui;
        // Five ticks are one for each of the three libraries, one to pass the end of the shape
        // slots and one to finish. A project without libraries is done after two, and the other
        // three find nothing to do.
        Ticks(Compress(ui.Dialog("IDD_COMPRESS"), Path(project), packed), 5).Click(IDOK);
        Run();
    }
    static void Run() {
        CCompressDialog dialog;
        // DoModal returns when the script closes the dialog, so a script has to end with a click
        // on OK or a cancel.
        dialog.DoModal();
    }

    std::string m_dir;
};

// Takes an empty project, a window with five boxes and a large template through packing and
// unpacking, and compares the result with the original bytes. None of them attaches a library,
// which gives the shortest run of the step machine.
TEST_F(CompressDialogTest, ProjectsOfEverySizeComeBackByteForByte) {
    CKDDoc empty;
    CKDDoc oneWindow;
    oneWindow.m_windowExists[10] = 1;
    oneWindow.m_windowNames[10] = "MAIN";
    for (int i = 0; i < 5; ++i) {
        auto* box = new CDrawObject;
        box->m_type = hmi::kRectangle;
        box->m_rect = CRect(i * 10, i * 10, i * 10 + 40, i * 10 + 20);
        box->m_stateText[0] = "Box";
        oneWindow.m_windowObjects[10].AddTail(box);
    }
    const std::string templates = MakeTempDir("templates");
    ASSERT_TRUE(hmi::WriteTemplateProjects(templates, lib, CPLCDefault{}));
    std::string largest;
    // Keeps the biggest of the generated templates, whatever its name or the order in which the
    // folder is listed.
    for (const auto& entry : fs::directory_iterator(templates)) {
        const std::string bytes = ReadFileBytes(entry.path().string());
        if (bytes.size() > largest.size()) largest = bytes;
    }
    // Stops the test if no real template was found; an empty string would otherwise be used as the
    // third project.
    ASSERT_GT(largest.size(), 1000u);
    WriteFile(Path("template.qpj"), largest);

    // The two SaveProject calls also write empty.qpj and one.qpj, the files the dialog opens
    // below. The third file was written just above.
    const std::string projects[] = {SaveProject(empty, "empty.qpj"), SaveProject(oneWindow, "one.qpj"), largest};
    const char* names[] = {"empty", "one", "template"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string source = Path(names[i] + std::string(".qpj"));
        const std::string packed = Path(names[i] + std::string(".cmp"));
        const std::string unpacked = Path(names[i] + std::string("_out.qpj"));
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        // Runs after the click and before the first tick: the project is already read and packed,
        // and m_dataLength holds its unpacked size.
        Compress(s, source, packed).Then([&](CDialog& d) {
            EXPECT_EQ(ListOf(d), (Lines{"Compressing .... ", "Compressing .... " + packed}));
            EXPECT_EQ(Dialog(d).m_dataLength, projects[i].size());
            // The compressed file takes its name only when whole.
            EXPECT_FALSE(fs::exists(packed));
        });
        // No libraries: one tick passes the shape slots, the next the bitmap slots.
        Ticks(s, 1).Then([](CDialog& d) { EXPECT_EQ(ListOf(d).size(), 2u); });
        Ticks(s, 1).Then([](CDialog& d) {
            EXPECT_EQ(ListOf(d).back(), "Success !");
            EXPECT_EQ(Dialog(d).m_stepsRunning, 0);
        });
        // The same dialog goes straight on to unpacking. The new run starts with an empty list, so
        // the lines of the compression must be gone.
        Uncompress(s, packed, unpacked).Then([&](CDialog& d) {
            EXPECT_EQ(ListOf(d), (Lines{"Uncompressing .... ", "Extracting .... " + unpacked}));
        });
        // Unpacking without libraries takes four ticks, two more than packing. The first three add
        // no line.
        Ticks(s, 3).Then([](CDialog& d) { EXPECT_EQ(ListOf(d).size(), 2u); });
        Ticks(s, 1).Then([](CDialog& d) { EXPECT_EQ(ListOf(d).back(), "Success !"); });
        s.Click(IDOK);
        Run();
        EXPECT_EQ(StreamOf(packed, 0), projects[i]);
        // Unused slots leave no streams behind, not even empty ones.
        EXPECT_EQ(StreamOf(packed, 1), "<none>");
        // Compared inside EXPECT_TRUE so that a failure does not print a whole binary project.
        EXPECT_TRUE(ReadFileBytes(unpacked) == projects[i]);
    }
}

// Checks which tick handles which library, which stream it lands in, and that unpacking puts the
// streams back under the right names.
TEST_F(CompressDialogTest, LibrariesTravelAsStreamsInSlotOrder) {
    const std::string project = SaveProjectWithLibraries("plant.qpj");
    const std::string packed = Path("plant.cmp");
    {
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        Compress(s, Path("plant.qpj"), packed);
        // Shape slots 0 to 2 are empty, yet the first tick already packs slot 3: a tick runs past
        // unused slots to the next library.
        Ticks(s, 1).Then([&](CDialog& d) { EXPECT_EQ(ListOf(d).back(), "Compressing .... " + Shown("Pumps", true)); });
        // The first of these ticks finds no further shape library, the second packs bitmap slot 0.
        Ticks(s, 2).Then([&](CDialog& d) { EXPECT_EQ(ListOf(d).back(), "Compressing .... " + Shown("Valves", false)); });
        // The missing library: an empty stream and no line.
        Ticks(s, 1).Then([](CDialog& d) { EXPECT_EQ(ListOf(d).size(), 4u); });
        Ticks(s, 1).Then([](CDialog& d) { EXPECT_EQ(ListOf(d).back(), "Success !"); });
        s.Click(IDOK);
        Run();
    }
    EXPECT_EQ(StreamOf(packed, 0), project);
    // Streams are numbered by order and not by slot, so shape slot 3 becomes stream 1.
    EXPECT_EQ(StreamOf(packed, 1), "shape library bytes");
    EXPECT_EQ(StreamOf(packed, 2), "bitmap library bytes");
    // The missing library still takes a place: stream 3 exists and is empty, whereas stream 4 does
    // not exist.
    EXPECT_EQ(StreamOf(packed, 3), "");
    EXPECT_EQ(StreamOf(packed, 4), "<none>");

    // With the files gone, unpacking has to create them, and it does so without asking about
    // overwriting.
    fs::remove(LibraryFile("Pumps.slb"));
    fs::remove(LibraryFile("Valves.blb"));
    const std::string unpacked = Path("restored.qpj");
    UiScript ui;
    DialogScript& s = ui.Dialog("IDD_COMPRESS");
    Uncompress(s, packed, unpacked);
    // The first library is handled on the third tick.
    Ticks(s, 2).Then([&](CDialog&) { EXPECT_FALSE(fs::exists(LibraryFile("Pumps.slb"))); });
    Ticks(s, 1).Then([&](CDialog& d) {
        EXPECT_EQ(ReadFileBytes(LibraryFile("Pumps.slb")), "shape library bytes");
        // "shape library bytes" is 19 characters long.
        EXPECT_EQ(ListOf(d).back(), "size = 19 bytes");
    });
    // Four more ticks pass the end of the shape slots, write Valves, write Gone and finish, which
    // makes seven in all.
    Ticks(s, 4).Then([&](CDialog& d) {
        EXPECT_EQ(ListOf(d),
                  (Lines{"Uncompressing .... ", "Extracting .... " + unpacked, "Extracting .... " + Shown("Pumps", true),
                         "size = 19 bytes", "Extracting .... " + Shown("Valves", false), "size = 20 bytes",
                         "Extracting .... " + Shown("Gone", false), "size = 0 byte (error, a invalid library)",
                         "Success !"}));
        // The newest line is selected: index 8 is the last of nine lines.
        EXPECT_EQ(uitest::ListSelection(d, IDC_COMPRESS_LIST), 8);
    });
    s.Click(IDOK);
    Run();
    EXPECT_TRUE(ReadFileBytes(unpacked) == project);
    EXPECT_EQ(ReadFileBytes(LibraryFile("Valves.blb")), "bitmap library bytes");
    // A library that was missing when the project was packed comes back as a file of zero bytes.
    EXPECT_TRUE(fs::exists(LibraryFile("Gone.blb")));
    EXPECT_EQ(fs::file_size(LibraryFile("Gone.blb")), 0u);
}

// Unpacks onto three libraries that already exist and checks what each kind of answer does to the
// libraries that follow.
TEST_F(CompressDialogTest, OverwriteAnswersDecideWhichLibrariesAreReplaced) {
    SaveProjectWithLibraries("plant.qpj");
    const std::string packed = Path("plant.cmp");
    {
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        Compress(s, Path("plant.qpj"), packed);
        Ticks(s, 5).Click(IDOK);
        Run();
    }
    struct Case {
        const char* name;
        std::vector<int> buttons;  // the confirmation's buttons, in order
        // What the three library files hold after the run; "old" means the file was kept.
        std::string pumps, valves, gone;
        // The list line for the empty library, or nullptr where it is not written. The wording
        // after "Yes to all" differs from the one after a single OK.
        const char* goneLine;
    } cases[] = {
        {"Yes to all", {IDC_CONFIRM_YES_TO_ALL}, "shape library bytes", "bitmap library bytes", "",
         "size = 0 byte (error, a invalid library !!!)"},
        {"No to all", {IDC_CONFIRM_NO_TO_ALL}, "old", "old", "old", nullptr},
        // No keeps the first; the later streams still land on their libraries.
        {"No, OK, OK", {IDCANCEL, IDOK, IDOK}, "old", "bitmap library bytes", "",
         "size = 0 byte (error, a invalid library)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Pumps.slb", "Valves.blb", "Gone.blb"}) WriteFile(LibraryFile(name), "old");
        // Removed so that the run does not begin with the question about replacing the project
        // file.
        fs::remove(Path("restored.qpj"));
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        Uncompress(s, packed, Path("restored.qpj"));
        // Seven ticks are enough for each set of answers, since a library that is kept still uses
        // up its step.
        Ticks(s, 7).Then([&](CDialog& d) {
            const Lines lines = ListOf(d);
            EXPECT_EQ(lines.back(), "Success !");
            // Without a goneLine this looks for an empty line. The list must not contain one, so
            // hasGone comes out false as expected.
            const bool hasGone = std::find(lines.begin(), lines.end(), c.goneLine ? c.goneLine : "") != lines.end();
            EXPECT_EQ(hasGone, c.goneLine != nullptr);
        });
        s.Click(IDOK);
        // One confirmation for each answer: an answer "to all" settles the remaining libraries,
        // while single answers are asked for three times.
        for (int button : c.buttons) {
            ui.Dialog("IDD_CONFIRM").Click(button);
        }
        Run();
        EXPECT_EQ(ReadFileBytes(LibraryFile("Pumps.slb")), c.pumps);
        // After No for Pumps, Valves must still receive its own bytes, which shows that the
        // refused stream was stepped over.
        EXPECT_EQ(ReadFileBytes(LibraryFile("Valves.blb")), c.valves);
        EXPECT_EQ(ReadFileBytes(LibraryFile("Gone.blb")), c.gone);
    }
}

// Compress and Uncompress onto a file that exists: the question first; No
// leaves the file as it was and starts nothing, Yes replaces it.
TEST_F(CompressDialogTest, ReplacingAnExistingTargetAsksFirst) {
    const std::string project = SaveProjectWithLibraries("plant.qpj");
    const std::string packed = Path("plant.cmp");
    CompressPlant(packed);
    // Packing the same project again has to give the same bytes, so this copy serves as the
    // expected result of "Compress, Yes".
    const std::string whole = ReadFileBytes(packed);
    struct Case {
        const char* name;
        bool packing;
        int answer;
    } cases[] = {
        {"Compress, No", true, IDNO},
        {"Compress, Yes", true, IDYES},
        {"Uncompress, No", false, IDNO},
        {"Uncompress, Yes", false, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = Path(c.packing ? "other.cmp" : "other.qpj");
        WriteFile(target, "an older file");
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        ui.MessageBox(ReplaceQuestion(target).c_str(), c.answer);
        if (c.packing)
            Compress(s, Path("plant.qpj"), target);
        else
            Uncompress(s, packed, target);
        s.Then([&](CDialog& d) {
            // One step after the click is already enough to tell: the step machine runs after Yes
            // and has not started after No.
            EXPECT_EQ(Dialog(d).m_stepsRunning, c.answer == IDYES ? 1 : 0);
            EXPECT_EQ(ListOf(d).empty(), c.answer != IDYES);
        });
        // Seven ticks cover unpacking with three libraries; packing is finished after five.
        Ticks(s, c.answer == IDYES ? 7 : 1).Then([&](CDialog& d) {
            if (c.answer == IDYES) EXPECT_EQ(ListOf(d).back(), "Success !");
        });
        // The libraries that are there already: kept.
        if (c.answer == IDYES && !c.packing) ui.Dialog("IDD_CONFIRM").Click(IDC_CONFIRM_NO_TO_ALL);
        s.Click(IDOK);
        Run();
        EXPECT_EQ(ui.Boxes().at(0).caption, "Kaldor");
        if (c.answer != IDYES)
            EXPECT_EQ(ReadFileBytes(target), "an older file");
        else if (c.packing)
            EXPECT_EQ(ReadFileBytes(target), whole);
        else
            EXPECT_TRUE(ReadFileBytes(target) == project);
    }
}

// Stops a compression and then an unpacking halfway. The first must leave the older target alone,
// the second must take back the project it has already written.
TEST_F(CompressDialogTest, StoppingAsksAndLeavesNoPartialFile) {
    SaveProjectWithLibraries("plant.qpj");
    const std::string packed = Path("plant.cmp");
    WriteFile(packed, "an older compressed file");
    {
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        ui.MessageBox(ReplaceQuestion(packed).c_str(), IDYES);
        Compress(s, Path("plant.qpj"), packed);
        // One tick leaves the run in the middle: the project and the first library are packed, two
        // libraries are still to come.
        Ticks(s, 1);
        // Cancel: the steps go on.
        ui.MessageBox("Stop compressing ?", IDCANCEL);
        // While steps are running, OK asks before it closes. Answering Cancel keeps both the
        // dialog and the run.
        s.Click(IDOK).Then([](CDialog& d) { EXPECT_EQ(Dialog(d).m_stepsRunning, 1); });
        ui.MessageBox("Stop compressing ?", IDOK);
        s.Click(IDOK);
        Run();
    }
    // The packed data had not yet taken the target's name, so the older file is untouched even
    // though its replacement was agreed to.
    EXPECT_EQ(ReadFileBytes(packed), "an older compressed file");
    // Nothing but the files of the test is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
    // The listing order of a folder is unspecified, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Library", "plant.cmp", "plant.qpj"}));

    // Pack it whole, then stop an unpacking: the unpacked project goes again.
    fs::remove(packed);
    {
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        Ticks(Compress(s, Path("plant.qpj"), packed), 5);
        // Unlike the compressed file, the project is there under its final name right after the
        // click, so stopping has to delete it.
        Uncompress(s, packed, Path("restored.qpj")).Then([&](CDialog&) {
            EXPECT_TRUE(fs::exists(Path("restored.qpj")));
        });
        ui.MessageBox("Stop uncompressing ?", IDOK);
        // Closing by Cancel asks the same kind of question as OK.
        s.Cancel();
        Run();
    }
    EXPECT_FALSE(fs::exists(Path("restored.qpj")));
}

// The default targets take the place of the file name's extension only: dots
// in folder names are part of the folders.
TEST_F(CompressDialogTest, DefaultTargetsKeepTheFolderAndTheName) {
    fs::create_directories(Path("plant.v2/projects"));
    // A folder whose name begins with a dot: cutting at the last dot of the whole path would
    // damage it when the file has no extension.
    fs::create_directories(Path(".kaldor"));
    const struct {
        const char* source;
        const char* target;
    } projects[] = {
        {"plant.v2/projects/main.qpj", "plant.v2/projects/main.cmp"},
        {".kaldor/line.v1.qpj", ".kaldor/line.v1.cmp"},
        {"plant.v2/main", "plant.v2/main.cmp"},
    };
    for (const auto& c : projects) {
        SCOPED_TRACE(c.source);
        WriteFile(Path(c.source), "a project");
        // Makes this file the open project, from which the dialog proposes its source and target
        // when it opens.
        doc->SetPathName(Path(c.source).c_str(), FALSE);
        UiScript ui;
        ui.FileDialog(Path(c.source).c_str());
        // The target is checked twice. It is emptied in between, so the check after browsing
        // cannot pass on the value proposed at opening.
        ui.Dialog("IDD_COMPRESS")
            .Then([&](CDialog& d) { EXPECT_EQ(std::string(Dialog(d).m_compressTarget), Path(c.target)) << "opening"; })
            .Type(IDC_COMPRESS_TARGET, "")
            .Click(IDC_COMPRESS_SOURCE_BROWSE)
            .Then([&](CDialog& d) { EXPECT_EQ(TextOf(d, IDC_COMPRESS_TARGET), Path(c.target)) << "browse"; })
            .Click(IDOK);
        Run();
    }
    // Clears the open project so that the unpacking cases start without one.
    doc->SetPathName("", FALSE);
    // These files are not created, as the scripted file dialog just hands back the path. The
    // second case has backslashes as folder separators, and the third has no extension, so .qpj is
    // added to the name.
    const struct {
        std::string source, target;
    } packed[] = {
        {Path("plant.v2/main.cmp"), Path("plant.v2/main.qpj")},
        {"C:\\plant.v2\\main.cmp", "C:\\plant.v2\\main.qpj"},
        {Path(".kaldor/backup"), Path(".kaldor/backup.qpj")},
    };
    for (const auto& c : packed) {
        SCOPED_TRACE(c.source);
        UiScript ui;
        ui.FileDialog(c.source.c_str());
        ui.Dialog("IDD_COMPRESS")
            .Click(IDC_UNCOMPRESS_SOURCE_BROWSE)
            .Then([&](CDialog& d) { EXPECT_EQ(TextOf(d, IDC_UNCOMPRESS_TARGET), c.target); })
            .Click(IDOK);
        Run();
    }
}

// A library that cannot be written ends the unpacking in "error !" with a
// box naming it; the project written before it stays, the library file keeps
// what it held, and the later libraries are not written.
TEST_F(CompressDialogTest, ALibraryThatCannotBeWrittenEndsUncompressInError) {
    const std::string project = SaveProjectWithLibraries("plant.qpj");
    const std::string packed = Path("plant.cmp");
    CompressPlant(packed);
    const std::string pumps = LibraryFile("Pumps.slb");
    const std::string unpacked = Path("restored.qpj");
    const struct {
        const char* name;
        // With a full disk, Pumps.slb exists as a file and its replacement fails while being
        // written.
        bool fullDisk;  // else a folder has the library's name
        int error;
    } cases[] = {
        {"its name taken by a folder", false, EISDIR},
        {"the disk full", true, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a folder under this name, which remove_all deletes along
        // with plain files.
        fs::remove_all(pumps);
        fs::remove(LibraryFile("Valves.blb"));
        fs::remove(LibraryFile("Gone.blb"));
        fs::remove(unpacked);
        if (c.fullDisk)
            WriteFile(pumps, "old");
        else
            fs::create_directory(pumps);
        // Declared outside the script so that one step can set the limit and a later one lift it;
        // it has to live until Run returns.
        std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        // The library there already: replaced.
        if (c.fullDisk) ui.Dialog("IDD_CONFIRM").Click(IDOK);
        // The box gives the reason and also says that the project was written without this
        // library.
        ui.MessageBox((NotWritten(Shown("Pumps", true), c.error) + "\n" + unpacked + " was written without this library.").c_str());
        Ticks(Uncompress(s, packed, unpacked), 2).Then([&](CDialog&) {
            // A limit of 8 bytes per file stands in for a full disk. It is set after two ticks
            // because the third writes Pumps, whose 19 bytes do not fit.
            if (c.fullDisk) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(8);
        });
        // Lifted right after the failing tick, so that a later library missing from the folder
        // cannot be blamed on the limit.
        Ticks(s, 1).Then([&](CDialog&) { full.reset(); });
        // Four more ticks would be enough to write Valves and Gone if the steps had gone on. The
        // failed library has no "Extracting" line either.
        Ticks(s, 4).Then([&](CDialog& d) {
            EXPECT_EQ(ListOf(d), (Lines{"Uncompressing .... ", "Extracting .... " + unpacked, "error !"}));
            EXPECT_EQ(Dialog(d).m_stepsRunning, 0);
        });
        s.Click(IDOK);
        Run();
        ui.Verify();
        EXPECT_TRUE(ReadFileBytes(unpacked) == project);
        if (c.fullDisk)
            EXPECT_EQ(ReadFileBytes(pumps), "old");
        else
            EXPECT_TRUE(fs::is_directory(pumps));
        EXPECT_FALSE(fs::exists(LibraryFile("Valves.blb")));
        // The data is written to a temporary file first, and the failure must clear that away too.
        EXPECT_TRUE(hmi::FindFiles(m_dir + "/Library/*.tmp").empty());
    }
}

// Compress and Uncompress whose target cannot be written: "error !" and the
// reason, the file that was there kept, nothing left beside it.
TEST_F(CompressDialogTest, ATargetThatCannotBeWrittenEndsInErrorAndKeepsTheOldFile) {
    SaveProjectWithLibraries("plant.qpj");
    const std::string packed = Path("plant.cmp");
    CompressPlant(packed);
    // A path that treats a plain file as a folder, so creating anything there fails with ENOTDIR.
    const std::string underAFile = hmi::test::PathUnderAFile(m_dir, "plant");
    // When the disk fills up: not at all, before the click that writes the project, or between the
    // project and the first library.
    enum Disk { kRoom, kFullAtStart, kFullAtLibrary };
    const struct {
        const char* name;
        bool packing;
        std::string target;
        const char* old;  // the target's bytes; nullptr: a folder, "": none
        Disk disk;
        int error;
    } cases[] = {
        {"Compress into a folder that cannot hold files", true, underAFile + ".cmp", "", kRoom, ENOTDIR},
        {"Compress onto a folder's name", true, Path("taken.cmp"), nullptr, kRoom, EISDIR},
        {"Compress onto a full disk", true, Path("old.cmp"), "an older compressed file", kFullAtStart, EFBIG},
        {"Compress, the disk full at a library", true, Path("old.cmp"), "an older compressed file", kFullAtLibrary,
         EFBIG},
        {"Uncompress into a folder that cannot hold files", false, underAFile + ".qpj", "", kRoom, ENOTDIR},
        {"Uncompress onto a folder's name", false, Path("taken.qpj"), nullptr, kRoom, EISDIR},
        {"Uncompress onto a full disk", false, Path("old.qpj"), "an older project", kFullAtStart, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets up what already has the target's name: a folder, a file with old bytes, or nothing
        // for the empty string.
        if (!c.old)
            fs::create_directory(c.target);
        else if (*c.old)
            WriteFile(c.target, c.old);
        std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        // The question comes for a folder of that name as well, so it is left out just where
        // nothing exists. The failure shows up after the answer.
        if (!c.old || *c.old) ui.MessageBox(ReplaceQuestion(c.target).c_str(), IDYES);
        ui.MessageBox(NotWritten(c.target, c.error).c_str());
        s.Then([&](CDialog&) {
            // Set before the button is pressed, because the click itself writes the project.
            if (c.disk == kFullAtStart) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(8);
        });
        if (c.packing)
            Compress(s, Path("plant.qpj"), c.target);
        else
            Uncompress(s, packed, c.target);
        // Runs between the click and the first tick. The early limit is lifted here, and for the
        // library case a new one is set.
        s.Then([&](CDialog&) {
            full.reset();
            // Room for the project's stream only: the first library's fails.
            if (c.disk != kFullAtLibrary) return;
            // The compressed file being built is the one .tmp file in the folder.
            const std::vector<std::string> temporary = hmi::FindFiles(m_dir + "/*.tmp");
            ASSERT_EQ(temporary.size(), 1u);
            // The limit is the file's present size plus 4 bytes: what has been written stays
            // valid, while the next library's stream no longer fits.
            full = std::make_unique<hmi::test::ScopedFileSizeLimit>(fs::file_size(Path(temporary[0])) + 4);
        });
        Ticks(s, 1).Then([&](CDialog&) { full.reset(); });
        // Seven ticks in all would complete a run with three libraries, so "error !" as the last
        // line shows that the steps really ended.
        Ticks(s, 6).Then([&](CDialog& d) {
            const Lines lines = ListOf(d);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "error !");
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "Success !"), 0);
            EXPECT_EQ(Dialog(d).m_stepsRunning, 0);
        });
        s.Click(IDOK);
        Run();
        ui.Verify();
        if (!c.old)
            EXPECT_TRUE(fs::is_directory(c.target));
        else if (*c.old)
            EXPECT_EQ(ReadFileBytes(c.target), c.old);
        else
            EXPECT_FALSE(fs::exists(c.target));
        EXPECT_TRUE(hmi::FindFiles(m_dir + "/*.tmp").empty());
    }
}

// Damages a good file in several ways. Each must be refused at the click with its own reason,
// before the target or a library is touched.
TEST_F(CompressDialogTest, DamagedFilesAreRefusedAndWriteNothing) {
    const std::string project = SaveProjectWithLibraries("plant.qpj");
    const std::string packed = Path("plant.cmp");
    CompressPlant(packed);
    const std::string whole = ReadFileBytes(packed);
    std::string badLength = whole;
    badLength[8] = char(badLength[8] + 1);  // stream 0 one byte longer than its data
    std::string badCode = whole;
    // Overwrites six bytes inside the packed data, leaving the file's size as it was, so the codes
    // and not a length give the damage away.
    for (int i = 0; i < 6; ++i) badCode[40 + size_t(i)] = char(0xFF);

    struct Case {
        const char* name;
        std::string file;
        // Ends the message box, below the name of the file that was refused.
        std::string reason;
    } cases[] = {
        {"cut", whole.substr(0, whole.size() / 2), hmi::DamageText(CCompressedFile::kTruncated)},
        {"last stream's data cut", whole.substr(0, whole.size() - 1), hmi::DamageText(CCompressedFile::kTruncated)},
        {"last stream's header cut", whole.substr(0, whole.size() - 5), hmi::DamageText(CCompressedFile::kTruncated)},
        {"bad length", badLength, hmi::DamageText(CCompressedFile::kBadLength)},
        {"bad code", badCode, hmi::DamageText(CCompressedFile::kBadCode)},
        {"no header", whole.substr(0, 12), hmi::DamageText(CCompressedFile::kTruncated)},
        {"not compressed", project, "It is not a compressed file."},
    };
    // An existing library would bring up the overwrite confirmation. None is scripted here, as a
    // refused file must not get that far.
    WriteFile(LibraryFile("Pumps.slb"), "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = Path("damaged.cmp");
        WriteFile(source, c.file);
        WriteFile(Path("restored.qpj"), "kept");
        UiScript ui;
        DialogScript& s = ui.Dialog("IDD_COMPRESS");
        // The question about replacing comes before the compressed file is checked, so the target
        // has to survive even after a Yes.
        ui.MessageBox(ReplaceQuestion(Path("restored.qpj")).c_str(), IDYES);
        ui.MessageBox(("The compressed file cannot be unpacked:\n" + source + "\n" + c.reason).c_str());
        // The refusal leaves no line in the list and no step waiting, so no ticks are needed.
        Uncompress(s, source, Path("restored.qpj")).Then([](CDialog& d) {
            EXPECT_TRUE(ListOf(d).empty());
            EXPECT_EQ(Dialog(d).m_stepsRunning, 0);
        });
        s.Click(IDOK);
        Run();
        EXPECT_EQ(ReadFileBytes(Path("restored.qpj")), "kept");
        EXPECT_EQ(ReadFileBytes(LibraryFile("Pumps.slb")), "kept");
    }
}

// Covers the fields filled in at opening and the rule that the open project cannot be the
// unpacking target.
TEST_F(CompressDialogTest, OpeningProposesTheOpenProjectAndRefusesToUnpackOntoIt) {
    CKDDoc empty;
    SaveProject(empty, "open.qpj");
    doc->SetPathName(Path("open.qpj").c_str(), FALSE);
    // Taken back from the document, since that is the spelling the dialog proposes.
    const std::string open = static_cast<LPCTSTR>(doc->GetPathName());
    const std::string before = ReadFileBytes(open);
    UiScript ui;
    DialogScript& s = ui.Dialog("IDD_COMPRESS").Then([&](CDialog& d) {
        EXPECT_EQ(std::string(Dialog(d).m_compressSource), open);
        EXPECT_EQ(std::string(Dialog(d).m_compressTarget), Path("open.cmp"));
    });
    ui.MessageBox(CMessageBuilder().BuildMessage(-49, CString()), IDOK);
    // any.cmp does not exist, yet the one box expected is the refusal: the target is judged before
    // the source matters.
    Uncompress(s, Path("any.cmp"), open).Click(IDOK);
    Run();
    EXPECT_EQ(ui.Boxes().at(0).caption, "Error");
    EXPECT_EQ(ReadFileBytes(open), before);
}

// Names typed key by key in another alphabet are written as typed: never a
// '?' in place of a letter the code page cannot hold.
TEST_F(CompressDialogTest, ANameInAnotherAlphabetTypedIntoTheFieldsIsWrittenAsTyped) {
    CKDDoc empty;
    const std::string project = SaveProject(empty, "plant.qpj");
    // Spelled out as UTF-8 bytes, so the names do not depend on the encoding the compiler assumes
    // for the source.
    const std::string packed = Path("\xD0\xB0\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2.cmp");    // архив.cmp
    const std::string unpacked = Path("\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82.qpj");  // проект.qpj
    UiScript ui;
    // TypeKeys enters the names as single key strokes, where the other tests set the field's text
    // in one go with Type.
    DialogScript& s = ui.Dialog("IDD_COMPRESS")
                          .TypeKeys(IDC_COMPRESS_SOURCE, Path("plant.qpj").c_str())
                          .TypeKeys(IDC_COMPRESS_TARGET, packed.c_str())
                          .Click(IDC_COMPRESS_RUN);
    // Two ticks finish packing a project without libraries, and the four further down finish
    // unpacking it.
    Ticks(s, 2).Then([&](CDialog& d) {
        EXPECT_EQ(ListOf(d), (Lines{"Compressing .... ", "Compressing .... " + packed, "Success !"}));
    });
    s.TypeKeys(IDC_UNCOMPRESS_SOURCE, packed.c_str()).TypeKeys(IDC_UNCOMPRESS_TARGET, unpacked.c_str());
    Ticks(s.Click(IDC_UNCOMPRESS_RUN), 4).Then([&](CDialog& d) {
        EXPECT_EQ(ListOf(d).back(), "Success !");
        EXPECT_EQ(std::string(Dialog(d).m_uncompressTarget), unpacked);
    });
    s.Click(IDOK);
    Run();
    EXPECT_EQ(StreamOf(packed, 0), project);
    EXPECT_EQ(ReadFileBytes(unpacked), project);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The folder listing shows the names as they are on disk. The two that begin with byte 0xD0
    // sort behind the ASCII names.
    EXPECT_EQ(names, (std::vector<std::string>{"Library", "plant.qpj", fs::path(packed).filename().string(),
                                               fs::path(unpacked).filename().string()}));
}

// The open project is refused as the unpacking target under any spelling of
// its name that the write would resolve to it.
TEST_F(CompressDialogTest, TheOpenProjectInAnotherCaseIsRefusedAsTheUnpackingTarget) {
    CKDDoc empty;
    SaveProject(empty, "main.qpj");
    // Packs the real project first; the plain text written over main.qpj afterwards could not
    // serve as its source.
    CompressPlantFrom("main.qpj", Path("other.cmp"));
    doc->SetPathName(Path("main.qpj").c_str(), FALSE);
    // Known bytes in the open project's file, so that a write through another spelling would show.
    WriteFile(Path("main.qpj"), "the open project's bytes");
    // Two spellings differ in case and one takes a detour through "./"; comparing the path texts
    // alone would accept them.
    for (const std::string& target : {Path("MAIN.qpj"), Path("Main.QPJ"), m_dir + "/./main.qpj"}) {
        SCOPED_TRACE(target);
        UiScript ui;
        ui.MessageBox(CMessageBuilder().BuildMessage(-49, CString()), IDOK);
        Uncompress(ui.Dialog("IDD_COMPRESS"), Path("other.cmp"), target).Click(IDOK);
        Run();
        ui.Verify();
        EXPECT_EQ(ReadFileBytes(Path("main.qpj")), "the open project's bytes");
    }
}

TEST_F(CompressDialogTest, MessagesForMissingAndEmptySources) {
    WriteFile(Path("empty.qpj"), "");
    UiScript ui;
    DialogScript& s = ui.Dialog("IDD_COMPRESS");
    // Empty fields: the buttons do nothing.
    s.Click(IDC_COMPRESS_RUN).Click(IDC_UNCOMPRESS_RUN);
    // The box for a source that cannot be found; an empty source file has a message of its own
    // below.
    ui.MessageBox("No buffer to save!");
    Compress(s, Path("missing.qpj"), Path("missing.cmp"));
    ui.MessageBox("The size of the data is zero!");
    // Both failures come before packing starts, so neither target is created and no step is left
    // running.
    Compress(s, Path("empty.qpj"), Path("empty.cmp")).Then([&](CDialog& d) {
        EXPECT_EQ(Dialog(d).m_stepsRunning, 0);
        EXPECT_FALSE(fs::exists(Path("empty.cmp")));
        EXPECT_FALSE(fs::exists(Path("missing.cmp")));
    });
    s.Click(IDOK);
    Run();
}

TEST_F(CompressDialogTest, BrowseButtonsFillTheFields) {
    UiScript ui;
    // Answers for the four browse buttons, used up in the order in which the script presses them.
    for (const char* name : {"a.qpj", "other.cmp", "b.cmp", "c.qpj"}) ui.FileDialog(Path(name).c_str());
    ui.Dialog("IDD_COMPRESS")
        .Click(IDC_COMPRESS_SOURCE_BROWSE)
        .Then([&](CDialog& d) {
            CString target;
            d.GetDlgItemText(IDC_COMPRESS_TARGET, target);
            // Choosing the source has already filled in the target. The next button must replace
            // that proposal with other.cmp.
            EXPECT_EQ(std::string(target), Path("a.cmp"));
        })
        .Click(IDC_COMPRESS_TARGET_BROWSE)
        .Click(IDC_UNCOMPRESS_SOURCE_BROWSE)
        .Click(IDC_UNCOMPRESS_TARGET_BROWSE)
        .Then([&](CDialog& d) {
            CString text;
            d.GetDlgItemText(IDC_COMPRESS_TARGET, text);
            EXPECT_EQ(std::string(text), Path("other.cmp"));
            d.GetDlgItemText(IDC_UNCOMPRESS_SOURCE, text);
            EXPECT_EQ(std::string(text), Path("b.cmp"));
            d.GetDlgItemText(IDC_UNCOMPRESS_TARGET, text);
            // Choosing b.cmp as the source proposes a project name too; the name picked with the
            // last button wins over it.
            EXPECT_EQ(std::string(text), Path("c.qpj"));
        })
        .Click(IDOK);
    Run();
    EXPECT_EQ(ui.FileFilters(), (std::vector<std::string>{"QProject.(*.qpj)|*.qpj|", "Compressed File.(*.cmp)|*.cmp|",
                                                          "Compressed File.(*.cmp)|*.cmp|",
                                                          "QProject.(*.qpj)|*.qpj|"}));
    // The sources must exist; the targets are asked about by the commands.
    const std::vector<DWORD> flags = ui.FileFlags();
    // Checked first because the lines below index four entries, one for each file dialog.
    ASSERT_EQ(flags.size(), 4u);
    EXPECT_TRUE(flags[0] & OFN_FILEMUSTEXIST);
    EXPECT_FALSE(flags[1] & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(flags[2] & OFN_FILEMUSTEXIST);
    EXPECT_FALSE(flags[3] & OFN_FILEMUSTEXIST);
}

}  // namespace
