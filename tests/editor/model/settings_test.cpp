/*
 * Tests how CEditorContext carries its settings to and from a CProfileStore, and what Init and
 * Shutdown add to that. The fixture points the store at a folder of its own through an environment
 * variable, so a test starts from an empty profile. Tests then either save a context and load a
 * second one from the same store, or write raw keys and look at what the loader makes of them.
 * Missing keys are detected by asking with a default that the setting does not hold.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/model/editorcontext.h"
#include "platform/base/paths.h"
#include "platform/base/profilestore.h"
#include "platform/test/test_env.h"

namespace {

// The editor's profile: a registry-style store under the company key, in a
// folder of each test's own, so no test sees what another one wrote when
// they run in one process.
class Settings : public ::testing::Test {
protected:
    Settings() : profile("Kaldor70") {
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null, hence the empty string.
        const char* shared = std::getenv("HMI_REGISTRY");
        m_sharedRegistry = shared ? shared : "";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The variable is changed before the registry key is set and before a value is read or
        // written. The test's name in the folder name keeps the stores of different tests apart.
        setenv("HMI_REGISTRY", hmi::test::MakeTempDir(std::string("registry-") + test->name()).c_str(), 1);
        profile.SetRegistryKey("Arvelon Labs., Inc. Kaldor 70");
    }
    // The environment belongs to the whole process, so the earlier value is put back for the tests
    // that run afterwards.
    ~Settings() override { setenv("HMI_REGISTRY", m_sharedRegistry.c_str(), 1); }
    std::string m_sharedRegistry;
    CProfileStore profile;
};

// The values are chosen to differ from what loading an empty profile gives, for example a grid of
// 7 by 60 against 20 by 20, so a lost key shows up. m_textTracking is the exception: 0 is also the
// load default, but a new context starts with 1, so a loader that skipped it would still be
// noticed.
void SetEverySetting(CEditorContext& ctx) {
    for (int i = 0; i < 16; ++i) ctx.m_customColors[i] = WORD(200 + i);
    for (int i = 0; i < 10; ++i) ctx.m_groupLibNames[i].Format("Group%d", i * 3);
    ctx.m_persian = 1;
    ctx.m_characterMode = 4;
    ctx.m_showObjectIds = 0;
    ctx.m_gridX = 7;
    ctx.m_gridY = 60;
    ctx.m_showGrid = 0;
    ctx.m_snapToGrid = 1;
    ctx.m_fixObjects = 1;
    ctx.m_textTracking = 0;
    ctx.m_shapeLibBackColor = 128;
    ctx.m_bitmapLibBackColor = 211;
    // Held as the file system spells it; the profile keeps code-page text.
    ctx.m_lastFileName = "C:\\Work\\Demo \xC2\xB2\xC3\xA2.qpj";
    ctx.m_funcKeyShapeLib = 1;
    ctx.m_jumpToApplication = 1;
    ctx.m_autoSave = 1;
    ctx.m_decompileObjectFile = "D:\\out\\a.qob";
    ctx.m_decompileTargetProject = "D:\\out\\a.qpj";
    ctx.m_zoom = 2;
}

TEST_F(Settings, RoundTripThroughTheProfile) {
    CEditorContext saved;
    SetEverySetting(saved);
    saved.SaveSettings(profile);

    CEditorContext loaded;
    loaded.m_startDir = hmi::test::MakeTempDir("nomodels").c_str();
    // Set beforehand so that the 0 expected below proves the loader clears it, and does not just
    // leave the initial value.
    loaded.m_persian = 1;
    loaded.LoadSettings(profile);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(loaded.m_customColors[i], 200 + i) << i;
    // LoadSettings takes the names as stored, without requiring that such libraries exist. It is
    // Init that empties the slot of a missing library, as its test further down shows.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(loaded.m_groupLibNames[i], saved.m_groupLibNames[i]) << i;
    EXPECT_EQ(loaded.m_characterMode, 4);
    EXPECT_EQ(loaded.m_showObjectIds, 0);
    EXPECT_EQ(loaded.m_gridX, 7);
    EXPECT_EQ(loaded.m_gridY, 60);
    EXPECT_EQ(loaded.m_showGrid, 0);
    EXPECT_EQ(loaded.m_snapToGrid, 1);
    EXPECT_EQ(loaded.m_fixObjects, 1);
    EXPECT_EQ(loaded.m_textTracking, 0);
    EXPECT_EQ(loaded.m_shapeLibBackColor, 128);
    EXPECT_EQ(loaded.m_bitmapLibBackColor, 211);
    EXPECT_EQ(loaded.m_lastFileName, saved.m_lastFileName);
    // The four UTF-8 bytes C2 B2 C3 A2 are two characters, stored in the code page as the two
    // bytes B2 and E2. Loading has to convert them back, or the comparison above fails.
    EXPECT_STREQ(profile.GetProfileString("Kaldor262", "LastFileName", ""), "C:\\Work\\Demo \xB2\xE2.qpj");
    EXPECT_EQ(loaded.m_funcKeyShapeLib, 1);
    EXPECT_EQ(loaded.m_jumpToApplication, 1);
    EXPECT_EQ(loaded.m_autoSave, 1);
    EXPECT_EQ(loaded.m_decompileObjectFile, saved.m_decompileObjectFile);
    EXPECT_EQ(loaded.m_decompileTargetProject, saved.m_decompileTargetProject);

    // Persian is written for the compiler but starts off at every run.
    EXPECT_EQ(profile.GetProfileInt("Kaldor262", "Persian", -1), 1u);
    EXPECT_EQ(loaded.m_persian, 0);
    // The zoom factor goes to the main frame's section, where the frame reads it; the loader leaves it.
    EXPECT_EQ(profile.GetProfileInt("Kaldor70", "Multiplier", -1), 2u);
    // GetProfileInt returns an unsigned value, so the default -1 comes back as UINT(-1) and stands
    // for a key that is absent from the section.
    EXPECT_EQ(profile.GetProfileInt("Kaldor262", "Multiplier", -1), UINT(-1));
    EXPECT_EQ(loaded.m_zoom, 1);
}

TEST_F(Settings, EveryKeyIsWrittenUnderItsName) {
    CEditorContext ctx;
    // A context as constructed is enough here, since the test is about key names. Text settings
    // that are empty must still be written: reading them gives "" and not the default "absent".
    ctx.SaveSettings(profile);
    const char* intKeys[] = {"CustomizedColor0", "CustomizedColor15", "Persian", "Language Mode", "IsIDDisplayed",
                             "GridXSpacing", "GridYSpacing", "IsGridDisplayed", "IsGridSnaped", "IsFixObject",
                             "TextTracking", "ShapeColorIndex", "BitmapColorIndex", "IsUseFunckeyToMakeShapeLibrary",
                             "IsJumpToApplicationMode", "AutoSave"};
    for (const char* key : intKeys) EXPECT_NE(profile.GetProfileInt("Kaldor262", key, -7), UINT(-7)) << key;
    const char* stringKeys[] = {"GroupLIB0", "GroupLIB9", "LastFileName", "DecompileQOBFileName", "DecompileQPJFileName"};
    for (const char* key : stringKeys) EXPECT_STREQ(profile.GetProfileString("Kaldor262", key, "absent"), "") << key;
    EXPECT_EQ(profile.GetProfileInt("Kaldor262", "TextTracking", -7), 1u);
    // The sixteen colours use the suffixes 0 to 15 without padding, so neither a seventeenth key
    // nor a "00" form may exist.
    EXPECT_EQ(profile.GetProfileInt("Kaldor262", "CustomizedColor16", -7), UINT(-7));
    EXPECT_EQ(profile.GetProfileInt("Kaldor262", "CustomizedColor00", -7), UINT(-7));
}

TEST_F(Settings, DefaultsOfAnEmptyProfile) {
    CEditorContext ctx;
    ctx.m_startDir = hmi::test::MakeTempDir("nomodels").c_str();
    // Both members get values other than the expected ones first, to show that a missing key
    // overwrites a member with the default instead of leaving it alone.
    ctx.m_textTracking = 1;
    ctx.m_groupLibNames[3] = "stale";
    ctx.LoadSettings(profile);
    EXPECT_EQ(ctx.m_characterMode, 1);
    EXPECT_EQ(ctx.m_showObjectIds, 1);
    EXPECT_EQ(ctx.m_gridX, 20);
    EXPECT_EQ(ctx.m_gridY, 20);
    EXPECT_EQ(ctx.m_showGrid, 1);
    EXPECT_EQ(ctx.m_snapToGrid, 0);
    EXPECT_EQ(ctx.m_fixObjects, 0);
    EXPECT_EQ(ctx.m_textTracking, 0);  // the profile's default differs from the constructor's
    EXPECT_EQ(ctx.m_shapeLibBackColor, 135);
    EXPECT_EQ(ctx.m_bitmapLibBackColor, 135);
    EXPECT_STREQ(ctx.m_groupLibNames[3], "");
    EXPECT_STREQ(ctx.m_lastFileName, "");
}

TEST_F(Settings, SixteenBitMembersKeepTheLowBits) {
    // The profile holds 32-bit numbers and the members 16-bit ones. 70000 - 65536 leaves 4464, and
    // -1 becomes 0xFFFF; nothing is clamped or replaced by a default.
    profile.WriteProfileInt("Kaldor262", "ShapeColorIndex", 70000);
    profile.WriteProfileInt("Kaldor262", "Language Mode", -1);
    CEditorContext ctx;
    ctx.m_startDir = hmi::test::MakeTempDir("nomodels").c_str();
    ctx.LoadSettings(profile);
    EXPECT_EQ(ctx.m_shapeLibBackColor, 70000 & 0xFFFF);
    EXPECT_EQ(ctx.m_characterMode, 0xFFFF);
}

// With m_olderBuild set, the settings and the zoom factor share one section, and Persian is left
// out although the member is 1. The flag has to be set before LoadSettings as well, because it
// selects the section to read.
TEST_F(Settings, OlderBuildUsesItsOwnSectionWithoutPersian) {
    CEditorContext ctx;
    ctx.m_olderBuild = 1;
    ctx.m_gridX = 33;
    ctx.m_persian = 1;
    ctx.m_zoom = 2;
    ctx.SaveSettings(profile);
    EXPECT_EQ(profile.GetProfileInt("Kaldor", "GridXSpacing", -1), 33u);
    EXPECT_EQ(profile.GetProfileInt("Kaldor", "Multiplier", -1), 2u);
    EXPECT_EQ(profile.GetProfileInt("Kaldor", "Persian", -1), UINT(-1));
    EXPECT_EQ(profile.GetProfileInt("Kaldor262", "GridXSpacing", -1), UINT(-1));

    CEditorContext loaded;
    loaded.m_olderBuild = 1;
    loaded.m_startDir = hmi::test::MakeTempDir("nomodels").c_str();
    loaded.LoadSettings(profile);
    EXPECT_EQ(loaded.m_gridX, 33);
}

TEST_F(Settings, InitReadsTheProfileBuildsThePaletteAndEntersTheProjectFolder) {
    std::string start = hmi::test::MakeTempDir("program");
    std::filesystem::create_directories(start + "/Project");
    // Code and name come in pairs and "End" closes the list, so slot 0 receives 2 and "Grey" while
    // slot 1 stays empty.
    hmi::test::WriteTempFile("program/ModelName.txt", "\"2\" \"Grey\" \"End\"\n");
    profile.WriteProfileString("Kaldor262", "GroupLIB1", "Pumps");

    // Init changes the current directory of the whole process. It is recorded after the call and
    // restored before the checks, so that other tests do not run inside the temporary folder.
    std::string before = hmi::CurrentDirectory();
    CEditorContext ctx;
    ctx.m_startDir = start.c_str();
    ctx.m_currentModelCode = 4;
    ctx.m_characterMode = 0;
    ctx.Init(profile);
    std::string inside = hmi::CurrentDirectory();
    hmi::ChangeDirectory(before);

    // The customised colours are 135 only until the profile is read: a first start gives 0.
    for (WORD c : ctx.m_customColors) EXPECT_EQ(c, 0);
    EXPECT_EQ(ctx.m_characterMode, 1);
    EXPECT_EQ(ctx.m_currentFontSize, 1);
    // The profile named a group library that is not there: the slot is unattached.
    EXPECT_STREQ(ctx.m_groupLibNames[1], "");
    EXPECT_EQ(ctx.m_modelCodes[0], 2);
    EXPECT_STREQ(ctx.m_modelNames[0], "Grey");
    EXPECT_STREQ(ctx.m_modelNames[1], "");
    // Model code 4 is a grey model, so this grey of 88 shows that Init built the palette from
    // m_currentModelCode.
    EXPECT_EQ(ctx.PaletteColor(211), RGB(88, 88, 88));
    EXPECT_EQ(std::filesystem::path(inside), std::filesystem::path(start) / "Project");
}

// Shutdown covers both the settings and the zoom factor, which go to different sections, and
// clears the copied library names held in the context.
TEST_F(Settings, ShutdownWritesTheSettingsAndEmptiesTheCopyBuffer) {
    CEditorContext ctx;
    ctx.m_zoom = 2;
    ctx.m_gridY = 9;
    ctx.m_copyShapeLibNames[4] = "s";
    ctx.Shutdown(profile);
    EXPECT_EQ(profile.GetProfileInt("Kaldor70", "Multiplier", -1), 2u);
    EXPECT_EQ(profile.GetProfileInt("Kaldor262", "GridYSpacing", -1), 9u);
    EXPECT_STREQ(ctx.m_copyShapeLibNames[4], "");
}

}  // namespace
