// The older build Kaldor on the project file: what its profile changes, the
// version it writes and refuses, and the copy it keeps of a project saved
// from an older format version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"
#include "platform/base/cfileexception.h"
#include "platform/base/cmemfile.h"
#include "platform/test/uiscript.h"
#include "tests/editor/document/documenttestsupport.h"
#include "tests/editor/document/projectfilebuilder.h"

using doctest::DocumentTest;

namespace {

// Runs a test body under the older build's profile.
class OlderBuild : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The selected build is global and a new CKDDoc takes its format version from it, so it is
        // chosen before a test body creates any document.
        hmi::SelectBuild(hmi::kKaldorProfile);
    }
    void TearDown() override {
        // Goes back to the Kaldor70 profile, since the selection would otherwise carry over into
        // tests that do not use this fixture.
        hmi::SelectBuild(hmi::kKaldor70Profile);
        DocumentTest::TearDown();
    }

    // A file of the version with a macro, fonts and a part in window 10.
    static std::string FileOf(DWORD version) {
        doctest::ProjectFile file;
        file.version = version;
        file.reservedMarks = false;
        // Four language fonts, A to D, with a numbered mark between neighbours. After loading,
        // index 3 holds "D" and the language count is 4.
        file.fonts = "A$@#%0B$@#%1C$@#%2D";
        // The version is set before Slots() is asked, because the number of library pairs goes
        // with the format: a version 24 project holds ten.
        file.bitmapLibs.resize(size_t(file.Slots()));
        file.shapeLibs.resize(size_t(file.Slots()));
        file.windowNames[10] = "MAIN";
        auto* lamp = new CPartObject;
        lamp->m_type = hmi::kBitLamp;
        lamp->m_description = "lamp";
        file.objects[10].push_back(lamp);
        auto* macro = new CMacroObject;
        macro->m_name = "m";
        file.macros.push_back(macro);
        return doctest::Build(file);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = m_programDir + "/Project/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file can be opened as soon as the function returns. An existing file of the name is
        // overwritten.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadFile(const std::string& path) {
        // A file that cannot be opened gives an empty string, which VersionOf turns into 0, so a
        // missing copy shows up as a failed comparison.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // True for folders as well as files, which the tests that put a folder in a file's place rely
    // on.
    static bool Exists(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }

    static DWORD VersionOf(const std::string& bytes) {
        // The version is stored low byte first after one leading byte. For 2003 the bytes are D3
        // 07 00 00, giving 211 + 7 * 256. The BYTE casts matter: where char is signed, D3 would
        // otherwise widen to a negative number and spoil the upper bits.
        return bytes.size() < 5 ? 0 : DWORD(BYTE(bytes[1])) | DWORD(BYTE(bytes[2])) << 8 |
                                          DWORD(BYTE(bytes[3])) << 16 | DWORD(BYTE(bytes[4])) << 24;
    }

    // Opens a project file from disk as the framework does.
    static bool Open(CKDDoc& doc, const std::string& path) {
        if (!doc.OnOpenDocument(path.c_str())) return false;
        // The path is set only after a successful open, so a refused project leaves the document
        // without the name of a file it does not hold.
        doc.SetPathName(path.c_str(), FALSE);
        return true;
    }
};

// A part whose writing fails in the copy's layout (version 31), as a disk that
// fills midway through the copy would.
class CFailingCopyPart : public CPartObject {
public:
    CFailingCopyPart() { m_type = hmi::kBitLamp; }
    void Serialize(CArchive& ar) override {
        // The project itself is written with the global version at 35 and passes; only the copy,
        // written with it at 31, runs into the exception. Loading is unaffected.
        if (ar.IsStoring() && g_context.g_projectVersion == 31) AfxThrowFileException(CFileException::diskFull);
        CPartObject::Serialize(ar);
    }
};

// The message that names the copy.
std::string CopyMessage(const std::string& copy) {
    return "This project was built with an older Kaldor, and you can find it from\n\n" + copy;
}

// An object's record as the project writes it in the layout of the version.
std::string RecordOf(CObject& object, CKDDoc& doc, int version) {
    // Objects pick their layout from this global, not from the archive, so it is switched for the
    // one call and put back. Without that, later loads and saves would work in the wrong layout.
    const int saved = g_context.g_projectVersion;
    g_context.g_projectVersion = version;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        object.Serialize(ar);
        // Closing flushes the archive's buffer into the memory file. The length taken below would
        // be short if this had not happened first.
        ar.Close();
    }
    g_context.g_projectVersion = saved;
    std::string bytes(size_t(file.GetLength()), '\0');
    // Writing left the position at the end of the file, so reading without this step would return
    // nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The records of a window's objects in the layout of the version.
std::vector<std::string> RecordsOf(CKDDoc& doc, int w, int version) {
    std::vector<std::string> records;
    // GetNext returns the object at pos and moves pos on, and pos becomes null after the last one.
    // The records therefore come out in list order, which lets two documents be compared vector
    // against vector.
    for (POSITION pos = doc.m_windowObjects[w].GetHeadPosition(); pos;)
        records.push_back(RecordOf(*doc.m_windowObjects[w].GetNext(pos), doc, version));
    return records;
}

// The 37th parameter word of a project file.
WORD LanguageWordOf(const std::string& bytes) { return WORD(BYTE(bytes[5 + 72]) | BYTE(bytes[5 + 73]) << 8); }

}  // namespace

TEST(BuildProfiles, TheOlderBuildsDifferencesAreData) {
    // Each row pairs the expected values of one setting with a lambda that fetches it. The lambdas
    // capture nothing, so they convert to plain function pointers, and casting to long lets flags,
    // counts and versions share one table.
    struct Row {
        const char* what;
        long kaldor70, kaldor;
        long (*of)(const hmi::BuildProfile&);
    } rows[] = {
        {"saved project version", 10, 35, [](const hmi::BuildProfile& p) { return long(p.project.savedVersion); }},
        {"newest readable", 0, 35, [](const hmi::BuildProfile& p) { return long(p.project.newestReadable); }},
        {"version 10 is current", 1, 0, [](const hmi::BuildProfile& p) { return long(p.project.tenIsCurrent); }},
        {"aux row in parts", 1, 0, [](const hmi::BuildProfile& p) { return long(p.project.partAuxRow); }},
        {"reserved marks", 1, 0, [](const hmi::BuildProfile& p) { return long(p.project.reservedWordMarks); }},
        {"backup copies", 0, 1, [](const hmi::BuildProfile& p) { return long(p.project.backupOlderVersions); }},
        {"PLC types", 200, 100, [](const hmi::BuildProfile& p) { return long(p.libraries.plcTypeSlots); }},
        {"PLC renaming", 1, 0, [](const hmi::BuildProfile& p) { return long(p.libraries.renamePlcTypes); }},
        {"comm defaults", 1, 0, [](const hmi::BuildProfile& p) { return long(p.libraries.commDefaults); }},
        {"tag files", 1, 0, [](const hmi::BuildProfile& p) { return long(p.libraries.tagFiles); }},
        {"label sheets", 1, 0, [](const hmi::BuildProfile& p) { return long(p.libraries.labelSheets); }},
        {"state buttons", 1, 0, [](const hmi::BuildProfile& p) { return long(p.libraries.libraryStateButtons); }},
        {"group library byte", 10, 35, [](const hmi::BuildProfile& p) { return long(p.libraries.groupLibraryVersion); }},
        {"object file version", 10, 35, [](const hmi::BuildProfile& p) { return long(p.compiler.objectFileVersion); }},
        {"name and macro tables", 1, 0, [](const hmi::BuildProfile& p) { return long(p.compiler.nameAndMacroTables); }},
        {"tags compiled", 1, 0, [](const hmi::BuildProfile& p) { return long(p.compiler.tags); }},
        {"auxiliary PLC", 1, 0, [](const hmi::BuildProfile& p) { return long(p.compiler.auxiliaryPlc); }},
        {"launched object version", 10, 35,
         [](const hmi::BuildProfile& p) { return long(p.commands.launchedObjectVersion); }},
        {"splash window", 1, 0, [](const hmi::BuildProfile& p) { return long(p.startup.splashWindow); }},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.of(hmi::kKaldor70Profile), row.kaldor70) << row.what;
        EXPECT_EQ(row.of(hmi::kKaldorProfile), row.kaldor) << row.what;
    }
    EXPECT_STREQ(hmi::kKaldorProfile.startup.registryKey, "Local AppWizard-Generated Applications");
    EXPECT_STREQ(hmi::kKaldorProfile.startup.resourceLibrary, "ZUVazazavi.dll");
    EXPECT_STREQ(hmi::kKaldor70Profile.startup.registryKey, "Arvelon Labs., Inc. Kaldor 70");
}

TEST_F(OlderBuild, VersionTenPassesNoGateAndOnlyTwoTemplateFamiliesExist) {
    // Kaldor70 treats version 10 as its current format, so 10 passes thresholds 27 and 35 there.
    // The older build compares plain numbers and 10 fails both. The other rows are ordinary
    // comparisons on which the builds agree, such as 34 falling short of 35.
    struct Gate {
        int version, threshold;
        bool kaldor70, kaldor;
    } gates[] = {{10, 27, true, false}, {10, 35, true, false}, {27, 27, true, true},
                 {35, 35, true, true},  {34, 35, false, false}, {19, 22, false, false}};
    for (const Gate& g : gates) {
        // VersionAtLeast answers for whichever build is selected, so the profile has to be
        // switched before each of the two calls.
        hmi::SelectBuild(hmi::kKaldor70Profile);
        EXPECT_EQ(hmi::VersionAtLeast(g.version, g.threshold), g.kaldor70) << g.version << " " << g.threshold;
        hmi::SelectBuild(hmi::kKaldorProfile);
        EXPECT_EQ(hmi::VersionAtLeast(g.version, g.threshold), g.kaldor) << g.version << " " << g.threshold;
    }
    // Models 0 and 2 use the template70 files in both builds. Models 6 and 9 have their own files
    // under Kaldor70 but fall back to template72 in the older build. A portrait of 1 adds the "p",
    // as in template72p.
    struct Template {
        WORD model, portrait;
        const char *kaldor70, *kaldor;
    } templates[] = {{0, 0, "\\template70.qpj", "\\template70.qpj"},  {2, 1, "\\template70p.qpj", "\\template70p.qpj"},
                     {3, 0, "\\template72.qpj", "\\template72.qpj"},  {6, 0, "\\template76t.qpj", "\\template72.qpj"},
                     {9, 1, "\\template75p.qpj", "\\template72p.qpj"}};
    for (const Template& t : templates) {
        hmi::SelectBuild(hmi::kKaldor70Profile);
        EXPECT_EQ(CKDDoc::TemplateFileOf(t.model, t.portrait), t.kaldor70);
        hmi::SelectBuild(hmi::kKaldorProfile);
        EXPECT_EQ(CKDDoc::TemplateFileOf(t.model, t.portrait), t.kaldor);
    }
}

TEST_F(OlderBuild, SavesVersion35ThatKaldor70ReadsWithTheSameParts) {
    CKDDoc doc;
    EXPECT_EQ(doc.m_formatVersion, 35u);
    auto* lamp = new CPartObject;
    lamp->m_type = hmi::kBitLamp;
    lamp->m_addrText[0] = "120";
    lamp->m_usesLabel = 1;
    lamp->m_labelName = "Motor";
    doc.m_windowObjects[12].AddTail(lamp);
    doc.SetWindowExists(12, 1);
    doc.m_labelList.AddTail(new CLabelObject("Motor", 2));
    const std::string bytes = doctest::Save(doc);
    EXPECT_EQ(VersionOf(bytes), 35u);

    // The build is switched between saving and loading, and the second document is created after
    // the switch, so it is a Kaldor70 document from the start.
    hmi::SelectBuild(hmi::kKaldor70Profile);
    CKDDoc newer;
    g_context.m_quietLoad = 1;
    ASSERT_TRUE(doctest::Load(newer, bytes));
    EXPECT_EQ(newer.m_formatVersion, 35u);
    ASSERT_EQ(newer.m_windowObjects[12].GetCount(), 1);
    const auto* back = static_cast<const CPartObject*>(newer.m_windowObjects[12].GetHead());
    EXPECT_EQ(back->m_addrText[0], "120");
    EXPECT_EQ(back->m_labelName, "Motor");
    EXPECT_EQ(newer.m_labelList.GetCount(), 1);
}

TEST_F(OlderBuild, NewerProjectsAreRefusedWithTheMessageAndNothingOpens) {
    // 36 is just past the newest readable version, 35, and 2003 is far past it. 10 is numerically
    // lower but is the format Kaldor70 saves, so it must be refused too; a plain "greater than 35"
    // test would let it in.
    for (DWORD version : {DWORD(36), DWORD(2003), DWORD(10)}) {
        SCOPED_TRACE(version);
        doctest::ProjectFile file;
        file.version = version;
        file.bitmapLibs.resize(20);
        file.shapeLibs.resize(20);
        const std::string path = WriteFile("NEWER.qpj", doctest::Build(file));
        hmi::test::UiScript ui;
        // The expected text is scripted before the call that brings up the box. The message names
        // the file without its folder.
        ui.MessageBox("You must use a newer Kaldor.exe (at least V.2.6.0)\nto open this project (NEWER.qpj) !");
        CKDDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(ui.Boxes().size(), 1u);
        // Still the version a new document starts with: the refused file's number was not taken
        // over.
        EXPECT_EQ(doc.m_formatVersion, 35u);
    }
}

TEST_F(OlderBuild, AVersion31ProjectIsSavedAs35AndBackedUpOnceInItsOwnLayout) {
    const std::string path = WriteFile("LINE1.QPJ", FileOf(31));
    const std::string backup = m_programDir + "/Project/LINE1bak.qpj";
    hmi::test::UiScript ui;
    CKDDoc doc;
    ASSERT_TRUE(Open(doc, path));
    // Opening keeps the file's own version in the document instead of raising it to 35. The save
    // goes by this number when it decides whether a copy is due.
    EXPECT_EQ(doc.m_formatVersion, 31u);
    // The label and the tag are added after opening, so the save has something that the version 31
    // layout cannot hold. They must be missing from the copy and still be present in the open
    // document.
    doc.m_labelList.AddTail(new CLabelObject("Motor", 2));
    doc.m_tagList.AddTail(new CTagObject("Start", CTagObject::kBitMode, 2, "100"));
    ui.MessageBox(CopyMessage(std::string(CKDDoc::BackupPathOf(path.c_str()).GetString())).c_str());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(VersionOf(ReadFile(path)), 35u);
    EXPECT_EQ(doc.m_formatVersion, 35u);
    // Writing the copy needs the global version at 31, and the copy comes after the project. This
    // checks that the global is back at 35 once the save returns.
    EXPECT_EQ(g_context.g_projectVersion, 35);
    EXPECT_EQ(ui.Boxes().size(), 1u);

    // The copy holds the fonts and nothing after them: read as version 31,
    // it ends exactly where the reader stops.
    const std::string copy = ReadFile(backup);
    EXPECT_EQ(VersionOf(copy), 31u);
    // The word lies behind the five bytes of header and 36 two-byte words, at offset 5 + 72. The
    // copy says 1 here although the open project has four languages.
    EXPECT_EQ(LanguageWordOf(copy), 1);
    // The fonts are global and still hold the values from the first load. Overwriting them makes
    // sure that the "D" found below was read from the copy.
    g_context.m_languageFonts.fill("x");
    CKDDoc old;
    g_context.m_quietLoad = 1;
    ASSERT_TRUE(doctest::Load(old, copy));
    EXPECT_EQ(g_context.m_languageFonts[3], "D");
    // The project was built with one macro, so a count of zero shows that the copy left it out,
    // not that there was none to write.
    EXPECT_EQ(old.m_macroList.GetCount(), 0);
    EXPECT_EQ(old.GetWindowName(10), "MAIN");
    EXPECT_EQ(old.m_windowObjects[10].GetCount(), 1);
    EXPECT_EQ(old.m_labelList.GetCount(), 0);
    EXPECT_EQ(old.m_tagList.GetCount(), 0);
    // The open project kept its lists and its language count.
    EXPECT_EQ(doc.m_languageCount, 4);
    EXPECT_EQ(doc.m_labelList.GetCount(), 1);
    EXPECT_EQ(doc.m_tagList.GetCount(), 1);

    // The second save finds a version-35 project: no copy, no message.
    CFile::Remove(backup.c_str());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(Exists(backup));
    EXPECT_EQ(ui.Boxes().size(), 1u);
}

TEST_F(OlderBuild, AVersion24CopyHasTenLibraryPairsAnd256Windows) {
    const std::string path = WriteFile("Old24.qpj", FileOf(24));
    hmi::test::UiScript ui;
    CKDDoc doc;
    ASSERT_TRUE(Open(doc, path));
    // Slot 19 is the last of the twenty the newest format has. Version 24 ends at slot 9, so the
    // name must drop out of the copy without shifting what follows it.
    doc.SetBitmapLibName("pics", 19);  // beyond what version 24 holds
    ui.MessageBox(CopyMessage(m_programDir + "/Project/Old24bak.qpj").c_str());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    const std::string copy = ReadFile(m_programDir + "/Project/Old24bak.qpj");
    EXPECT_EQ(VersionOf(copy), 24u);
    EXPECT_EQ(LanguageWordOf(copy), 1);
    // Read as version 24 (10 pairs, 256 windows without their words, no
    // fonts): the whole copy is taken, nothing more.
    CKDDoc old;
    g_context.m_quietLoad = 1;
    ASSERT_TRUE(doctest::Load(old, copy));
    EXPECT_EQ(old.m_formatVersion, 24u);
    EXPECT_EQ(old.m_windowObjects[10].GetCount(), 1);
    // The reader's slot 19 is empty, so the name set above did not find its way into the copy.
    EXPECT_EQ(old.GetBitmapLibName(19), "");
}

// Between versions 19 and 22 the parts' own records change: the copy holds
// each in the layout of its version, so both builds read it whole with every
// field that layout has, while the project itself is written in the newest.
TEST_F(OlderBuild, AVersion19To22CopyHoldsEveryPartInItsOwnLayout) {
    for (DWORD version : {DWORD(19), DWORD(20), DWORD(21), DWORD(22)}) {
        SCOPED_TRACE(version);
        // The previous round ends with Kaldor70 selected, so the older build has to be chosen
        // again before this round builds, opens and saves.
        hmi::SelectBuild(hmi::kKaldorProfile);
        doctest::ProjectFile file;
        file.version = version;
        file.reservedMarks = false;
        file.bitmapLibs.resize(size_t(file.Slots()));
        file.shapeLibs.resize(size_t(file.Slots()));
        file.windowNames[10] = "MAIN";
        file.windowNames[11] = "NEXT";
        for (CPartObject* part : doctest::VersionGatedParts()) file.objects[10].push_back(part);
        // This lamp sits in the window after the gated parts. If one of their records were a byte
        // too long or too short, the reader would be out of step by the time it got here, and the
        // checks on window 11 would fail.
        auto* lamp = new CPartObject;
        lamp->m_type = hmi::kBitLamp;
        file.objects[11].push_back(lamp);
        const std::string name = "Line" + std::to_string(version);
        const std::string path = WriteFile(name + ".qpj", doctest::Build(file));
        const std::string backup = m_programDir + "/Project/" + name + "bak.qpj";

        hmi::test::UiScript ui;
        CKDDoc doc;
        ASSERT_TRUE(Open(doc, path));
        ASSERT_EQ(doc.m_windowObjects[10].GetCount(), 7);
        // Taken before the trend is changed, as the yardstick for the copy. A record in the layout
        // of versions 19 to 22 has no room for that later field, so the copy must still match.
        const std::vector<std::string> records = RecordsOf(doc, 10, int(version));
        // A field of version 23 set in the open project.
        auto* trend = static_cast<CPartObject*>(doc.m_windowObjects[10].GetAt(doc.m_windowObjects[10].FindIndex(4)));
        // The part at index 4 is the trend display. Its style has a place in the version 35
        // project but none in the copy, so one value tests both files.
        trend->m_style = 1;
        ui.MessageBox(CopyMessage(backup).c_str());
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        ui.Verify();

        const std::string copy = ReadFile(backup);
        EXPECT_EQ(VersionOf(copy), version);
        // The copy is for the older build, but Kaldor70 must be able to read it as well. The two
        // have different version gates, so each loads it separately.
        for (const hmi::BuildProfile* build : {&hmi::kKaldorProfile, &hmi::kKaldor70Profile}) {
            hmi::SelectBuild(*build);
            CKDDoc old;
            g_context.m_quietLoad = 1;
            ASSERT_TRUE(doctest::Load(old, copy)) << "the whole copy is read";
            EXPECT_EQ(old.m_formatVersion, version);
            EXPECT_EQ(old.GetWindowName(10), "MAIN");
            EXPECT_EQ(old.GetWindowName(11), "NEXT");
            EXPECT_EQ(old.m_windowObjects[11].GetCount(), 1);
            // Each loaded part is written out again in the copy's layout and compared byte for
            // byte with the record taken before the save, which covers every field the layout has
            // without naming any.
            EXPECT_EQ(RecordsOf(old, 10, int(version)), records);
        }

        // The project itself is in the newest layout, with the later field.
        hmi::SelectBuild(hmi::kKaldor70Profile);
        CKDDoc saved;
        g_context.m_quietLoad = 1;
        ASSERT_TRUE(doctest::Load(saved, ReadFile(path)));
        EXPECT_EQ(saved.m_formatVersion, 35u);
        ASSERT_EQ(saved.m_windowObjects[10].GetCount(), 7);
        const auto* back =
            static_cast<const CPartObject*>(saved.m_windowObjects[10].GetAt(saved.m_windowObjects[10].FindIndex(4)));
        EXPECT_EQ(back->m_type, hmi::kTrendDisplay);
        EXPECT_EQ(back->m_style, 1);
    }
}

TEST_F(OlderBuild, ADocumentHoldingVersion2003IsCopiedInTheLayoutOf19) {
    hmi::test::UiScript ui;
    CKDDoc doc;
    const std::string path = m_programDir + "/Project/Far.qpj";
    doc.SetPathName(path.c_str(), FALSE);
    // The older build refuses to open a version 2003 file, so the number is put straight into an
    // unopened document. The path is set by hand for the same reason, as the copy's name is
    // derived from it.
    doc.m_formatVersion = 2003;
    ui.MessageBox(CopyMessage(m_programDir + "/Project/Farbak.qpj").c_str());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(doc.m_formatVersion, 35u);
    const std::string copy = ReadFile(m_programDir + "/Project/Farbak.qpj");
    // The header keeps the number 2003 although the contents follow the layout of 19. The reader
    // makes the same translation: 2003 is above 1000, so it loads as 19.
    EXPECT_EQ(VersionOf(copy), 2003u);
    // Read on the side by Kaldor70, versions above 1000 are 19: the copy is all of it.
    hmi::SelectBuild(hmi::kKaldor70Profile);
    CKDDoc old;
    size_t consumed = 0;
    ASSERT_TRUE(doctest::LoadOnly(old, copy, 0, &consumed));
    // A successful load alone would not reveal bytes left over at the end, so the count consumed
    // is compared with the full size.
    EXPECT_EQ(consumed, copy.size());
    EXPECT_EQ(old.m_formatVersion, 19u);
}

TEST_F(OlderBuild, AFailedCopySaysSoAndTheProjectIsStillSaved) {
    const std::string path = WriteFile("Busy.qpj", FileOf(31));
    // A folder in the copy's place: the copy cannot be created.
    ASSERT_EQ(mkdir((m_programDir + "/Project/Busybak.qpj").c_str(), 0755), 0);
    hmi::test::UiScript ui;
    CKDDoc doc;
    ASSERT_TRUE(Open(doc, path));
    ui.MessageBox(("The copy of this project for the older Kaldor could not be written:\n\n" + m_programDir +
                   "/Project/Busybak.qpj")
                      .c_str());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(VersionOf(ReadFile(path)), 35u);
    // The failure message takes the place of the one that announces a copy; the two do not both
    // appear.
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_TRUE(Exists(m_programDir + "/Project/Busybak.qpj"));
}

TEST_F(OlderBuild, ACopyThatFailsMidwayKeepsTheEarlierCopy) {
    const std::string path = WriteFile("Kept.qpj", FileOf(31));
    // The earlier copy is plain text, not a project, so even a partial overwrite would be noticed
    // when it is read back.
    const std::string backup = WriteFile("Keptbak.qpj", "the copy of an earlier save");
    const std::string folder = m_programDir + "/Project";
    hmi::test::UiScript ui;
    CKDDoc doc;
    ASSERT_TRUE(Open(doc, path));
    // Added after opening, so the project on disk is an ordinary one. The part saves normally at
    // version 35 and throws once the copy reaches it, after part of the copy has already been
    // written.
    doc.m_windowObjects[10].AddTail(new CFailingCopyPart);
    // Project and copy both exist already, so a save that cleans up leaves the number of entries
    // unchanged. A partial file left behind would raise it by one. The empty braces stand for the
    // end iterator.
    const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
    ui.MessageBox(("The copy of this project for the older Kaldor could not be written:\n\n" + backup).c_str());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(VersionOf(ReadFile(path)), 35u);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ReadFile(backup), "the copy of an earlier save");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), files) << "no file is left beside it";
}

// The copy is made once the saved project is in place: a save whose file
// cannot take the project's place makes none and leaves the project of its
// version, so the save that succeeds still makes it.
TEST_F(OlderBuild, ASaveThatFailsMakesNoCopyAndTheNextSaveDoes) {
    const std::string path = WriteFile("Held.qpj", FileOf(31));
    const std::string backup = m_programDir + "/Project/Heldbak.qpj";
    hmi::test::UiScript ui;
    CKDDoc doc;
    ASSERT_TRUE(Open(doc, path));
    // A folder in the project's place: the new file cannot be renamed over it.
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_TRUE(std::filesystem::create_directory(path));
    // With a file inside, the folder cannot be cleared away by a simple remove, which would
    // succeed on an empty one.
    WriteFile("Held.qpj/inside", "x");
    ui.MessageBox(("Cannot save the file " + path + ".").c_str());
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(Exists(backup));
    // The version must stay at 31 after the failure. Had it moved to 35 already, the next save
    // would take the project for a current one and make no copy.
    EXPECT_EQ(doc.m_formatVersion, 31u);
    ui.Verify();

    // The folder is not empty, so it takes remove_all to free the path for the second save.
    std::filesystem::remove_all(path);
    ui.MessageBox(CopyMessage(backup).c_str());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(VersionOf(ReadFile(path)), 35u);
    EXPECT_EQ(VersionOf(ReadFile(backup)), 31u);
}

TEST(BackupNames, TheCopyIsNamedAfterTheProjectUpToItsExtension) {
    // The name is cut at the first ".qpj" in any case and "bak.qpj" is added. That holds for a
    // folder name too: "/p/a.qpj.d/Plant.Qpj" is cut after "/p/a" and gives "/p/abak.qpj". A path
    // without the extension, or with nothing before it, gives an empty string.
    struct Case {
        const char *path, *backup;
    } cases[] = {{"C:\\Demo\\LINE1.QPJ", "C:\\Demo\\LINE1bak.qpj"},
                 {"C:\\Demo\\Line1.qpj", "C:\\Demo\\Line1bak.qpj"},
                 {"/p/a.qpj.d/Plant.Qpj", "/p/abak.qpj"},
                 {"Untitled", ""},
                 {".qpj", ""}};
    for (const Case& c : cases) EXPECT_EQ(CKDDoc::BackupPathOf(c.path), c.backup) << c.path;
}
