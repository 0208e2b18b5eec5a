/*
 * Runs the editor's start-up and exit in temporary program directories and checks what is
 * reported, attached and written. A test fills a directory with Project and Library folders, names
 * group libraries in a profile, sets m_startDir and calls Init, which loads the data and attaches
 * the libraries; where exit matters, Shutdown then writes changed libraries and the profile. The
 * current directory, the two reporters and the address codec are shared by the whole process, so
 * they are put back after use. Init points the codec at the context's own PLC type library, so it
 * is cleared while the context still exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/libraries/grouplib.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/paths.h"
#include "platform/base/profilestore.h"
#include "platform/test/test_env.h"

namespace {

namespace fs = std::filesystem;

class EditorStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModelClasses();
        // Init moves the process into the Project folder of its start directory, so the old
        // directory is kept for TearDown.
        m_cwd = hmi::CurrentDirectory();
        // The reporter captures this fixture and would outlive it if TearDown did not put the
        // previous one back.
        m_previous = hmi::SetMessageReporter(
            [this](int code, int, const CString& p) { reports.push_back({code, std::string(p.GetString())}); });
    }
    void TearDown() override {
        hmi::SetMessageReporter(m_previous);
        hmi::ChangeDirectory(m_cwd);
    }

    // A program directory holding copies of the shipped data files.
    static std::string ProgramDir(const char* name, bool withData) {
        const std::string dir = hmi::test::MakeTempDir(name);
        fs::create_directories(dir + "/Project");
        fs::create_directories(dir + "/Library");
        if (withData)
            for (const auto& entry : fs::directory_iterator(hmi::test::SourceDir() + "/data"))
                if (entry.is_regular_file() && entry.path().filename() != "CMakeLists.txt")
                    fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
        return dir;
    }

    // Names `names` in the profile's group library slots from slot 0 on and
    // runs Init in `dir`; the texts the start-up reported, in order.
    static std::vector<std::string> InitWithGroupLibs(CEditorContext& ctx, CProfileStore& profile,
                                                      const std::string& dir, const std::vector<std::string>& names) {
        // The position in the list is the slot number: {"Good", "Short"} writes the keys GroupLIB0
        // and GroupLIB1.
        for (size_t slot = 0; slot < names.size(); ++slot)
            profile.WriteProfileString("Kaldor262", ("GroupLIB" + std::to_string(slot)).c_str(), names[slot].c_str());
        std::vector<std::string> texts;
        // The reporter writes into the local vector by reference, so the previous one has to be
        // back in place before this function returns.
        const hmi::TextReporter previous =
            hmi::SetTextReporter([&](const CString& text, int) { texts.emplace_back(text.GetString()); });
        ctx.m_startDir = dir.c_str();
        ctx.Init(profile);
        hmi::SetTextReporter(previous);
        // Init left the codec pointing into ctx, which belongs to the caller and may be gone
        // before the next use of the codec.
        hmi::SetAddressCodec(nullptr);
        return texts;
    }

    struct Report {
        int code;
        std::string param;
    };
    std::vector<Report> reports;
    std::string m_cwd;
    hmi::MessageReporter m_previous;
};

// Start-up has to go on past each missing file: the font file is reported with its path, then a
// second message follows, and the type library, group library and part template exist all the
// same. The absent group library adds no third report.
TEST_F(EditorStartupTest, WithoutAnyDataFileInitFinishesAndReportsWhatIsMissing) {
    const std::string dir = ProgramDir("bare", false);
    CProfileStore profile("BareEditor");
    profile.WriteProfileString("Kaldor262", "GroupLIB2", "Absent");
    CEditorContext ctx;
    ctx.m_startDir = dir.c_str();
    ctx.Init(profile);

    EXPECT_EQ(ctx.m_asciiFontsOpen, 0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].code, -1);
    EXPECT_EQ(hmi::ShownText(reports[0].param), dir + "/ASCFONT.8");
    EXPECT_EQ(reports[1].code, -2);
    ASSERT_NE(ctx.m_plcTypeLib, nullptr);
    ASSERT_NE(ctx.m_groupLib, nullptr);
    ASSERT_NE(ctx.m_partTemplate, nullptr);
    EXPECT_STREQ(ctx.m_groupLibNames[2], "");  // the missing library is unattached
    EXPECT_EQ(ctx.PaletteColor(211), RGB(0, 0, 240));
    // Compared as paths, since the two sides may spell their separators differently.
    EXPECT_EQ(fs::path(hmi::CurrentDirectory()), fs::path(dir) / "Project");
    EXPECT_EQ(hmi::GetAddressCodec(), ctx.m_plcTypeLib);
    hmi::SetAddressCodec(nullptr);

    ctx.Shutdown(profile);
    // Slot 2 was emptied at start-up, so exit must not create a file for the name the profile
    // held.
    EXPECT_FALSE(fs::exists(dir + "/Library/Absent.glb"));
}

TEST_F(EditorStartupTest, WithTheShippedDataInitLoadsFontsTablesAndGroupLibraries) {
    const std::string dir = ProgramDir("full", true);
    {
        CGroupLIB lib;
        // Written from slot 0 but attached through GroupLIB1 below: the file does not fix a slot,
        // so group 4 has to turn up under slot 1.
        lib.SetGroupName("pump", 0, 4);
        ASSERT_EQ(lib.SerializeLibrary(CString((dir + "/Library/Pumps.glb").c_str()), 1, 0), 1);
    }
    CProfileStore profile("FullEditor");
    profile.WriteProfileString("Kaldor262", "GroupLIB1", "Pumps");
    CEditorContext ctx;
    ctx.m_startDir = dir.c_str();
    ctx.Init(profile);
    hmi::SetAddressCodec(nullptr);

    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ctx.m_asciiFontsOpen, 1);
    EXPECT_GT(ctx.m_plcTypeLib->m_plcCount, 0);
    EXPECT_STREQ(ctx.m_groupLibNames[1], "Pumps");
    EXPECT_STREQ(ctx.m_groupLib->GetGroupName(1, 4), "pump");
    for (int s = 0; s < 32; ++s) EXPECT_STREQ(ctx.m_partTemplate->m_stateText[size_t(s)], "") << s;
}

// One library is loaded and left alone, one is loaded and changed, and one does not load. Exit may
// write the second and must leave the bytes of the other two as they are.
TEST_F(EditorStartupTest, ExitWritesOnlyChangedLibrariesAndNeverOneThatFailedToLoad) {
    const std::string dir = ProgramDir("exit", false);
    const auto path = [&](const char* name) { return dir + "/Library/" + name + ".glb"; };
    {
        CGroupLIB lib;
        ASSERT_EQ(lib.SerializeLibrary(CString(path("Kept").c_str()), 1, 0), 1);
        ASSERT_EQ(lib.SerializeLibrary(CString(path("Edited").c_str()), 1, 0), 1);
    }
    const std::string kept = hmi::test::ReadFileBytes(path("Kept"));
    // An empty library takes more than 500 bytes, so this copy ends in the middle and slot 2 stays
    // unattached.
    hmi::test::WriteTempFile("exit/Library/Damaged.glb", kept.substr(0, 500));

    CProfileStore profile("ExitEditor");
    profile.WriteProfileString("Kaldor262", "GroupLIB0", "Kept");
    profile.WriteProfileString("Kaldor262", "GroupLIB1", "Edited");
    profile.WriteProfileString("Kaldor262", "GroupLIB2", "Damaged");
    CEditorContext ctx;
    ctx.m_startDir = dir.c_str();
    ctx.Init(profile);
    hmi::SetAddressCodec(nullptr);
    EXPECT_STREQ(ctx.m_groupLibNames[2], "");

    // A stray byte after the stream shows whether a file was rewritten.
    hmi::test::WriteTempFile("exit/Library/Kept.glb", kept + "x");
    auto rect = std::make_unique<CDrawObject>();
    rect->m_type = hmi::kRectangle;
    rect->m_rect = CRect(0, 0, 10, 10);
    // Marks slot 1, the library Edited, as changed. The object still belongs to rect, which frees
    // it at the end of the test, so the library has to hold a copy of its own.
    ctx.m_groupLib->AddObject(rect.get(), CRect(0, 0, 10, 10), 1, 0, 100, 100);
    ctx.Shutdown(profile);

    // Had exit written Kept again, the added x would be gone.
    EXPECT_EQ(hmi::test::ReadFileBytes(path("Kept")), kept + "x");
    EXPECT_EQ(hmi::test::ReadFileBytes(path("Damaged")), kept.substr(0, 500));
    CGroupLIB back;
    ASSERT_EQ(back.SerializeLibrary(CString(path("Edited").c_str()), 0, 0), 1);
    EXPECT_FALSE(back.IsGroupEmpty(0, 0));
}

// Group libraries whose files are there but do not read are named together
// in one message and unattached; a missing one is passed over in silence. A
// profile name that is no plain library name is not read (nothing outside the
// Library folder is touched) and is named with them; names are shown as the
// file system spells them.
TEST_F(EditorStartupTest, DamagedGroupLibrariesAreNamedInOneMessageAndMissingOnesAreNot) {
    const std::string dir = ProgramDir("damaged", false);
    {
        CGroupLIB lib;
        lib.SetGroupName("pump", 0, 4);
        ASSERT_EQ(lib.SerializeLibrary(CString((dir + "/Library/Good.glb").c_str()), 1, 0), 1);
    }
    const std::string good = hmi::test::ReadFileBytes(dir + "/Library/Good.glb");
    hmi::test::WriteTempFile("damaged/Library/Short.glb", good.substr(0, good.size() / 2));
    // The first byte is the format byte. Here it is the letter n, 110, which is not a known
    // format, whereas Short.glb has a good format byte and breaks off later.
    hmi::test::WriteTempFile("damaged/Library/Other.glb", "not a library");
    hmi::test::WriteTempFile("damaged/Library/Empty.glb", "");
    const std::string cyrillic = "\xD0\xB1\xD0\xB8\xD0\xB1\xD0\xBB\xD0\xB8\xD0\xBE\xD1\x82\xD0\xB5\xD0\xBA\xD0\xB0";  // библиотека
    hmi::test::WriteTempFile("damaged/Library/" + cyrillic + ".glb", good.substr(0, 40));
    // A whole library beside the Library folder, which a name must not reach.
    hmi::test::WriteTempFile("damaged/up.glb", good);
    CProfileStore profile("DamagedEditor");
    // Of the nine names, Good is attached, Absent has no file and is left out of the message, and
    // the other seven are listed in slot order.
    CEditorContext ctx;
    const std::vector<std::string> texts = InitWithGroupLibs(
        ctx, profile, dir, {"Good", "Short", "Absent", "Other", "Empty", cyrillic, "../up", "a/b", "x."});

    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(hmi::ShownText(texts[0]),
              "Kaldor can not read these library files, so they are not attached :\n\nShort.glb\nOther.glb\nEmpty.glb\n" +
                  cyrillic + ".glb\n../up.glb\na/b.glb\nx..glb\n");
    EXPECT_STREQ(ctx.m_groupLibNames[0], "Good");
    for (int slot = 1; slot < 9; ++slot) EXPECT_STREQ(ctx.m_groupLibNames[size_t(slot)], "") << slot;
    EXPECT_STREQ(ctx.m_groupLib->GetGroupName(0, 4), "pump");
    // Slot 6 was given ../up, which from the Library folder leads to the good copy beside it. Had
    // that been read, group 4 would be named pump.
    EXPECT_STREQ(ctx.m_groupLib->GetGroupName(6, 4), "") << "up.glb was not read";
}

// Slots of the profile on the file of a slot attached before them (its name
// in another case, the name again, a link to its file) are not attached:
// they are named with the libraries that do not read, the profile forgets
// them at exit, and the one attached slot writes its file with what was
// added to it.
TEST_F(EditorStartupTest, SlotsOnTheFileOfAnAttachedSlotAreNotAttached) {
    const std::string dir = ProgramDir("samefile", false);
    const std::string good = dir + "/Library/Good.glb";
    {
        CGroupLIB lib;
        lib.SetGroupName("pump", 0, 4);
        ASSERT_EQ(lib.SerializeLibrary(CString(good.c_str()), 1, 0), 1);
    }
    // The link target is relative to the folder of the link, so Alias.glb leads to Good.glb beside
    // it.
    fs::create_symlink("Good.glb", dir + "/Library/Alias.glb");
    CProfileStore profile("SameFileEditor");
    CEditorContext ctx;
    // The name good has no file of its own spelling here, yet it is listed as refused and not
    // passed over as missing, because slot 0 already holds that name in another case.
    const std::vector<std::string> texts = InitWithGroupLibs(ctx, profile, dir, {"Good", "good", "Good", "Alias"});

    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(hmi::ShownText(texts[0]),
              "Kaldor can not read these library files, so they are not attached :\n\ngood.glb\nGood.glb\nAlias.glb\n");
    EXPECT_STREQ(ctx.m_groupLibNames[0], "Good");
    for (int slot = 1; slot < 4; ++slot) {
        EXPECT_STREQ(ctx.m_groupLibNames[size_t(slot)], "") << slot;
        EXPECT_STREQ(ctx.m_groupLib->GetGroupName(BYTE(slot), 4), "") << slot;
    }

    auto rect = std::make_unique<CDrawObject>();
    rect->m_type = hmi::kRectangle;
    rect->m_rect = CRect(0, 0, 10, 10);
    // Both changes go to group 0 of slot 0, while the name pump in group 4 came from the file.
    // Finding all three afterwards shows that no second slot wrote over the file.
    ctx.m_groupLib->AddObject(rect.get(), CRect(0, 0, 10, 10), 0, 0, 100, 100);
    ctx.m_groupLib->SetGroupName("valve", 0, 0);
    ctx.Shutdown(profile);

    // A second store of the same name reads what Shutdown saved. The default "?" would show up for
    // a key that is absent, so an empty answer means the key was stored empty.
    CProfileStore after("SameFileEditor");
    EXPECT_STREQ(after.GetProfileString("Kaldor262", "GroupLIB0", "?"), "Good");
    for (int slot = 1; slot < 4; ++slot)
        EXPECT_STREQ(after.GetProfileString("Kaldor262", ("GroupLIB" + std::to_string(slot)).c_str(), "?"), "")
            << slot;
    // Writing through the refused slot could have replaced the link by a plain file.
    EXPECT_TRUE(fs::is_symlink(dir + "/Library/Alias.glb"));
    EXPECT_FALSE(fs::exists(dir + "/Library/good.glb"));
    CGroupLIB back;
    ASSERT_EQ(back.SerializeLibrary(CString(good.c_str()), 0, 0), 1);
    EXPECT_STREQ(back.GetGroupName(0, 4), "pump");
    EXPECT_STREQ(back.GetGroupName(0, 0), "valve");
    EXPECT_FALSE(back.IsGroupEmpty(0, 0));
}

TEST_F(EditorStartupTest, UnattachEmptiesTheSlotAndItsIncludedNames) {
    CEditorContext ctx;
    CGroupLIB lib;
    // Set by hand in place of Init, so that slot 3 can be filled and unattached without any file.
    ctx.m_groupLib = &lib;
    ctx.SetGroupLibName("Pumps", 3);
    lib.SetShapeLibName("valves", 3, 0);
    lib.SetBitmapLibName("icons", 3, 9);
    auto rect = std::make_unique<CDrawObject>();
    rect->m_type = hmi::kRectangle;
    rect->m_rect = CRect(0, 0, 10, 10);
    lib.AddObject(rect.get(), CRect(0, 0, 10, 10), 3, 2, 100, 100);
    ctx.UnattachGroupLib(3);
    EXPECT_STREQ(ctx.GetGroupLibName(3), "");
    EXPECT_STREQ(lib.GetShapeLibName(3, 0), "");
    EXPECT_STREQ(lib.GetBitmapLibName(3, 9), "");
    EXPECT_TRUE(lib.IsGroupEmpty(3, 2));
    // Slot 12 is past the last slot, 9. Nothing is checked afterwards; the call has to return
    // without touching a slot.
    ctx.UnattachGroupLib(12);
    // lib is declared after ctx and so is destroyed first; ctx must not hold its address by then.
    ctx.m_groupLib = nullptr;
}

}  // namespace
