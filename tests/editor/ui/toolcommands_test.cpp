// The Tools commands: the launcher's command lines for each mode with and
// without a driver package, the refusals, the object-file version check and
// the automatic save and compile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/editorcontext.h"
#include "editor/ui/toolcommands.h"
#include "platform/base/bytes.h"
#include "platform/base/paths.h"
#include "platform/ui/dialog.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "tests/editor/ui/dialogfixture.h"

using hmi::editor::LaunchMode;
using hmi::test::UiScript;

namespace {

// Checks the Tools commands from the outside: which message boxes they raise, and which command
// line, if any, reaches the launcher. Host stands in for the main window and records the calls
// made to it, while the ToolCommands fixture diverts the launcher start into a list of strings, so
// no process is started. The refusals depend on shared state (the document's needs-compile and
// modified flags, its path, the start directory in g_context and the object file on disk), so the
// steps within a test build on each other. The two plain tests cover command-line building and the
// version check without a host.
constexpr char kSaveFirst[] = "Please save this file before compling !";
constexpr char kCompileAgain[] = "Please compile your project again.";
constexpr char kDashRefusal[] = "Directory and file name cannot include a blank followed by '-'";

class Host : public hmi::editor::ToolCommandHost {
public:
    // Borrows the document: the fixture owns it and must outlive the host.
    explicit Host(CKDDoc* doc) : m_doc(doc) {}
    CKDDoc* ToolDocument() override { return m_doc; }
    bool MacroBusy() const override { return macroBusy; }
    void SetPainted(int p) override { painted = p; }
    void ClearRefreshTreeOnActivate() override { ++treeRefreshCleared; }

    bool macroBusy = false;
    // Starts at -1, which the tests never expect a command to pass, so an untouched flag can be
    // told from one set to 0 or 1.
    int painted = -1;
    int treeRefreshCleared = 0;

private:
    CKDDoc* m_doc;
};

// An object file head of the plain form (resource part of `resource` bytes)
// or the compressed form, with `version` where the check reads it.
std::string ObjectHead(bool compressed, DWORD resource, DWORD version) {
    // The plain form ends right behind the version: a resource part of 1000 bytes gives 1012
    // bytes, with the version in the four from 1008 on. The compressed head is 12 bytes with the
    // version at 8.
    std::string bytes(compressed ? 12 : resource + 12, '\0');
    // Numbers are stored low byte first, and `at` must leave room for four bytes within the
    // string.
    auto put = [&](size_t at, DWORD v) { hmi::PutLE32(reinterpret_cast<BYTE*>(&bytes[at]), v); };
    if (compressed) bytes.replace(0, 4, "CQOB");
    else put(0, resource);
    put(compressed ? 8 : resource + 8, version);
    return bytes;
}

class ToolCommands : public ::testing::Test, public uitest::ProjectFixture {
protected:
    // The document comes from the ProjectFixture base, which is built before the members, so it
    // can already be passed to the host.
    ToolCommands() : host(doc.get()) {
        dir = hmi::test::MakeTempDir("tools");
        g_context.m_startDir = CString(dir);
        // The project file itself is not written: the commands work from the path. FALSE keeps it
        // out of the recent file list.
        doc->SetPathName(CString(dir + "/Line2.qpj"), FALSE);
        // The callback holds a pointer to this fixture, so it must be taken back before the
        // fixture goes.
        hmi::editor::SetLauncherStart([this](const CString& line) { started.emplace_back(line.GetString()); });
    }
    ~ToolCommands() override {
        // Without this the next launch would write into a destroyed list. The g_context fields
        // below are global too and would leak into later tests.
        hmi::editor::SetLauncherStart(nullptr);
        g_context.m_autoSave = 0;
        g_context.m_jumpToApplication = 0;
    }

    std::string dir;
    Host host;
    std::vector<std::string> started;
};

TEST(LauncherCommandLine, EachModeWithAndWithoutADriverPackage) {
    struct Case {
        LaunchMode mode;
        bool jump;
        const char* driver;
        const char* line;
    };
    // In these rows the jump flag matters for Download alone, turning -m1 into -mh, while the
    // driver package is passed on for Online and Offline and left out for Download.
    const Case cases[] = {
        {LaunchMode::Online, false, "", "Kovani -m0 -fC:\\Work\\Line2.qob"},
        {LaunchMode::Online, false, "Proto", "Kovani -m0 -fC:\\Work\\Line2.qob  -zProto.pds "},
        {LaunchMode::Offline, false, "", "Kovani -mb -fC:\\Work\\Line2.qob"},
        {LaunchMode::Offline, true, "Proto", "Kovani -mb -fC:\\Work\\Line2.qob  -zProto.pds "},
        {LaunchMode::Download, false, "Proto", "Kovani -m1 -fC:\\Work\\Line2.qob"},
        {LaunchMode::Download, true, "", "Kovani -mh -fC:\\Work\\Line2.qob"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hmi::editor::BuildLauncherCommandLine(c.mode, "C:\\Work\\Line2.qpj", c.jump, c.driver), c.line);
    // The object file is the one the Compiling dialog writes, whatever the
    // case of the extension or the dots of a folder; only an empty path makes no line.
    EXPECT_EQ(hmi::editor::BuildLauncherCommandLine(LaunchMode::Online, "/kc/plant.v2/Line.Qpj", false, ""),
              "Kovani -m0 -f/kc/plant.v2/Line.qob");
    // The last dot belongs to the folder "v1.2" and is no extension, so ".qob" is appended to
    // "line" and nothing is cut off.
    EXPECT_EQ(hmi::editor::BuildLauncherCommandLine(LaunchMode::Download, "/kc/v1.2/line", false, ""),
              "Kovani -m1 -f/kc/v1.2/line.qob");
    EXPECT_EQ(hmi::editor::BuildLauncherCommandLine(LaunchMode::Online, "", false, ""), "");
}

TEST(ObjectFileVersion, MissingCurrentOlderAndShortFiles) {
    const std::string dir = hmi::test::MakeTempDir("version");
    const CString project(dir + "/p.qpj");
    // A missing object file passes: the check rejects files of another format and leaves the
    // question of whether a compile is due to others.
    EXPECT_TRUE(hmi::editor::CheckObjectFileVersion(project)) << "no object file";
    struct Case {
        std::string bytes;
        bool passes;
    };
    // The version must match 10 exactly, so 9 and 11 both fail. In the last row the size reads as
    // 0xFFFFFFF0, which puts the version at 0xFFFFFFF8, far beyond the 12 bytes present, and the
    // check has to say no without reading there.
    const Case cases[] = {
        {ObjectHead(true, 0, 10), true},
        {ObjectHead(true, 0, 9), false},
        {ObjectHead(false, 1000, 10), true},  // read at offset 1008
        {ObjectHead(false, 1000, 11), false},
        {std::string("CQ"), false},
        {std::string("\xF0\xFF\xFF\xFF", 4) + std::string(8, '\x0A'), false},  // version beyond the file
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, the one the check derives from p.qpj by swapping the
        // extension.
        hmi::test::WriteTempFile("version/p.qob", c.bytes);
        EXPECT_EQ(hmi::editor::CheckObjectFileVersion(project), c.passes) << c.bytes.size();
    }
}

TEST_F(ToolCommands, SimulationStartsTheLauncherWithTheProjectsObjectFile) {
    // No box is scripted: the project is unmodified and has no object file, and neither stands in
    // the way of a launch.
    UiScript ui;
    hmi::editor::RunLaunchCommand(host, LaunchMode::Online);
    hmi::editor::RunLaunchCommand(host, LaunchMode::Offline);
    // From here on Download asks for -mh in place of -m1.
    g_context.m_jumpToApplication = 1;
    hmi::editor::RunLaunchCommand(host, LaunchMode::Download);
    ui.Verify();
    const std::string base = dir + "/Line2";
    EXPECT_EQ(started, (std::vector<std::string>{"Kovani -m0 -f" + base + ".qob", "Kovani -mb -f" + base + ".qob",
                                                 "Kovani -mh -f" + base + ".qob"}));
    EXPECT_EQ(host.painted, 0) << "off-line simulation clears the painted flag";
    // A launch also makes the start directory the current one. Both sides are compared in resolved
    // form.
    EXPECT_EQ(hmi::CurrentDirectory(), hmi::ResolvePath(dir));
}

TEST_F(ToolCommands, HyphensInsideFolderAndFileNamesReachTheLauncher) {
    const std::string folder = hmi::test::MakeTempDir("plant-2");
    // A current version, so that the version check cannot be what stops the launch.
    hmi::test::WriteTempFile("plant-2/Line-2.qob", ObjectHead(true, 0, 10));
    doc->SetPathName(CString(folder + "/Line-2.qpj"), FALSE);
    g_context.m_startDir = CString(folder);
    UiScript ui;  // no message box
    hmi::editor::RunLaunchCommand(host, LaunchMode::Offline);
    ui.Verify();
    // A hyphen is refused only when it follows a blank, so "plant-2" and "Line-2" go through.
    EXPECT_EQ(started, std::vector<std::string>{"Kovani -mb -f" + folder + "/Line-2.qob"});
}

TEST_F(ToolCommands, AProjectInADottedFolderChecksAndLaunchesItsOwnObjectFile) {
    const std::string folder = hmi::test::MakeTempDir("tools/plant.v2");
    doc->SetPathName(CString(folder + "/Line.Qpj"), FALSE);
    // A bait: cutting the path at the folder's dot would lead to tools/plant.qob, whose version 10
    // passes and would hide the outdated file that really belongs to the project.
    hmi::test::WriteTempFile("tools/plant.qob", ObjectHead(true, 0, 10));  // not the project's
    hmi::test::WriteTempFile("tools/plant.v2/Line.qob", ObjectHead(true, 0, 9));
    {
        UiScript ui;
        // Two boxes for one fault: the failed version check asks for a compile and marks the
        // project modified, and the modified project is then refused as unsaved.
        ui.MessageBox(kCompileAgain);
        ui.MessageBox(kSaveFirst);
        hmi::editor::RunLaunchCommand(host, LaunchMode::Offline);
        ui.Verify();
    }
    EXPECT_TRUE(started.empty());
    // The failed check left the project marked as modified, which would refuse the second launch
    // as well.
    doc->SetModifiedFlag(FALSE);
    hmi::test::WriteTempFile("tools/plant.v2/Line.qob", ObjectHead(true, 0, 10));
    {
        UiScript ui;  // no message box
        hmi::editor::RunLaunchCommand(host, LaunchMode::Offline);
        ui.Verify();
    }
    EXPECT_EQ(started, std::vector<std::string>{"Kovani -mb -f" + folder + "/Line.qob"});
}

TEST_F(ToolCommands, RefusalsStartNothing) {
    {
        UiScript ui;
        // While a macro runs both commands return without a word, so no box is queued for them.
        host.macroBusy = true;
        hmi::editor::RunLaunchCommand(host, LaunchMode::Online);
        hmi::editor::RunCompileCommand(host);
        host.macroBusy = false;
        // Needs compiling: only the compile message, also when modified.
        doc->m_needsCompile = 1;
        doc->SetModifiedFlag(TRUE);
        ui.MessageBox(kCompileAgain);
        hmi::editor::RunLaunchCommand(host, LaunchMode::Online);
        // With this flag out of the way the modified flag, still set from above, decides and the
        // message changes.
        doc->m_needsCompile = 0;
        ui.MessageBox(kSaveFirst);
        hmi::editor::RunLaunchCommand(host, LaunchMode::Download);
        ui.MessageBox(kSaveFirst);
        hmi::editor::RunCompileCommand(host);
        ui.Verify();
        // The host began at -1, so the 1 shows that a command in this block set the painted flag
        // although nothing was launched.
        EXPECT_EQ(host.painted, 1);
    }
    {
        // An object file of another format: both messages, and the project is marked modified.
        UiScript ui;
        doc->SetModifiedFlag(FALSE);
        hmi::test::WriteTempFile("tools/Line2.qob", ObjectHead(true, 0, 9));
        ui.MessageBox(kCompileAgain);
        ui.MessageBox(kSaveFirst);
        hmi::editor::RunLaunchCommand(host, LaunchMode::Offline);
        ui.Verify();
        EXPECT_TRUE(doc->IsModified());
    }
    {
        // A blank followed by '-' in the project's folder or the start
        // directory would read as the next switch.
        UiScript ui;
        doc->SetModifiedFlag(FALSE);
        hmi::test::WriteTempFile("tools/Line2.qob", ObjectHead(true, 0, 10));
        // The start directory is tested apart from the project's path, which is still acceptable
        // at this point.
        g_context.m_startDir = CString(dir + "/Work -2");
        ui.MessageBox(kDashRefusal);
        hmi::editor::RunLaunchCommand(host, LaunchMode::Download);
        g_context.m_startDir = CString(dir);
        // Now the other way round: the start directory is good again and the blank and hyphen sit
        // in the file name.
        doc->SetPathName(CString(dir + "/a -b.qpj"), FALSE);
        ui.MessageBox(kDashRefusal);
        hmi::editor::RunLaunchCommand(host, LaunchMode::Online);
        ui.Verify();
    }
    {
        // A project never saved has no object file to launch.
        UiScript ui;
        doc->SetPathName(CString(), FALSE);
        ui.MessageBox(kSaveFirst);
        hmi::editor::RunLaunchCommand(host, LaunchMode::Download);
        ui.Verify();
    }
    // Holds for all the blocks above, as the list is never cleared between them.
    EXPECT_TRUE(started.empty());
}

TEST_F(ToolCommands, ADriverPackageNameThatCouldBeReadAsASwitchOrPathIsRefused) {
    // The name ends up unquoted in the line as -zNAME.pds, so "a b" would split in two and "-mh"
    // starts like a switch. The other three lead out of the folder by a parent, a subfolder or a
    // drive.
    for (const char* name : {"-mh", "a b", "..\\x", "dir/x", "C:x"}) {
        UiScript ui;
        ui.MessageBox((std::string("Driver package name cannot be passed to the launcher: ") + name).c_str());
        EXPECT_FALSE(hmi::editor::CheckDriverPackageName(name));
        ui.Verify();
    }
    EXPECT_TRUE(hmi::editor::CheckDriverPackageName("Proto"));
}

TEST_F(ToolCommands, AutomaticModeRunsTheCompilingDialogFirst) {
    // With automatic saving on, the state that brought only a message in the refusal test opens
    // the Compiling dialog first.
    g_context.m_autoSave = 1;
    doc->m_needsCompile = 1;
    UiScript ui;
    // The Compiling dialog runs at once; closed before it compiled, the
    // project still needs compiling and nothing starts.
    ui.Dialog("IDD_COMPILE").Then([](CDialog& d) { d.EndDialog(IDCANCEL); });
    ui.MessageBox(kCompileAgain);
    hmi::editor::RunLaunchCommand(host, LaunchMode::Online);
    ui.Verify();
    // The automatic path told the host once to drop its pending tree refresh, even though the
    // compile was abandoned.
    EXPECT_EQ(host.treeRefreshCleared, 1);
    EXPECT_TRUE(started.empty());
}

}  // namespace
