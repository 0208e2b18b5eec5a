// Project files of the older format versions, built by hand: what each
// version holds, and that the reader takes exactly that.
#include <gtest/gtest.h>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "tests/editor/document/documenttestsupport.h"
#include "tests/editor/document/projectfilebuilder.h"

using doctest::DocumentTest;

namespace {

// What one format version must yield after loading. The slot and window counts locate the last
// entry to check, the flags say which optional sections reach the document, and plcIdFromByte
// tells whether the type id comes from the leading byte or the word.
struct VersionCase {
    DWORD version;
    DWORD readAs;
    int slots;
    int windows;
    bool windowWords;
    bool network;
    bool fonts;
    bool macros;
    bool plcIdFromByte;
};

// Rows sit where the layout changes: 25 widens the tables, 29 adds the window words, 30 takes the
// PLC id from the word, 31 adds fonts, 32 macros, and 34 has the network. 2001 must give the same
// results as 19.
constexpr VersionCase kVersions[] = {
    {19, 19, 10, 256, false, false, false, false, true},
    {25, 25, 20, 2000, false, false, false, false, true},
    {29, 29, 20, 2000, true, false, false, false, true},
    {30, 30, 20, 2000, true, false, false, false, false},
    {31, 31, 20, 2000, true, false, true, false, false},
    {32, 32, 20, 2000, true, false, true, true, false},
    {34, 34, 20, 2000, true, true, true, true, false},
    {35, 35, 20, 2000, true, true, true, true, false},
    {2001, 19, 10, 256, false, false, false, false, true},
};

// A file of the version with something to find in every section it holds.
std::string FileOf(DWORD version) {
    doctest::ProjectFile file;
    file.version = version;
    // This byte and the word below differ, so the id the document ends up with shows which of them
    // the reader used.
    file.leadingByte = 0x21;
    file.plcTypeId = 0x4321;
    file.network[0] = "10.0.0.5";
    file.linkInterface = 1;
    file.fonts = "A$@#%0B$@#%1C$@#%2D";
    file.bitmapLibs.resize(size_t(file.Slots()));
    file.shapeLibs.resize(size_t(file.Slots()));
    // Only the last slot is named, so a reader that walks 10 slots where the file has 20 misses
    // it.
    file.bitmapLibs.back() = {"", "pics"};
    file.shapeLibs.back() = {"", "shapes"};
    const int last = file.Windows() - 1;
    file.windowNames[last] = "LAST";
    file.windowParams[last] = {1, 2, 3, 4, 5};
    // A part whose record is the same in every version.
    auto* window = new CPartObject;
    window->m_type = hmi::kIndirectWindow;
    window->m_description = "old window";
    file.objects[last].push_back(window);
    auto* macro = new CMacroObject;
    macro->m_name = "m";
    file.macros.push_back(macro);
    return doctest::Build(file);
}

}  // namespace

TEST_F(DocumentTest, EveryOlderVersionReadsExactlyWhatItHolds) {
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version);
        // The context outlives each pass, so every pass starts from a known value; "old" still
        // standing in entry 3 means the load left the fonts alone.
        g_context.m_languageFonts.fill("old");
        CKDDoc doc;
        g_context.m_quietLoad = 1;  // the named libraries are not there
        ASSERT_TRUE(doctest::Load(doc, FileOf(c.version)));
        EXPECT_EQ(doc.m_formatVersion, c.readAs);
        EXPECT_EQ(g_context.g_projectVersion, int(c.readAs));
        EXPECT_EQ(doc.m_plcTypeId, c.plcIdFromByte ? 0x21 : 0x4321);
        EXPECT_EQ(doc.GetBitmapLibName(c.slots - 1), "pics");
        EXPECT_EQ(doc.GetShapeLibName(c.slots - 1), "shapes");
        EXPECT_EQ(doc.GetWindowName(c.windows - 1), "LAST");
        // Fatal on a mismatch, because GetHead below needs a non-empty list.
        ASSERT_EQ(doc.m_windowObjects[c.windows - 1].GetCount(), 1);
        EXPECT_EQ(static_cast<CPartObject*>(doc.m_windowObjects[c.windows - 1].GetHead())->m_description, "old window");
        // Index 2 picks the third word of {1, 2, 3, 4, 5}, hence 3; a version without these words
        // gives 0.
        EXPECT_EQ(doc.GetUnderlayWindow(c.windows - 1, 2), c.windowWords ? 3 : 0);
        EXPECT_EQ(doc.m_localIp, c.network ? "10.0.0.5" : "0.0.0.0");
        EXPECT_EQ(doc.m_hmiLinkInterface, c.network ? 1 : 0);
        EXPECT_EQ(g_context.m_languageFonts[3], c.fonts ? "D" : "old");
        EXPECT_EQ(doc.m_macroList.GetCount(), c.macros ? 1 : 0);
        // The system messages of window 5 come back whatever the version.
        EXPECT_EQ(doc.m_windowObjects[5].GetCount(), 3);
    }
    g_context.m_quietLoad = 0;
}

// 1001 is the lowest version of the range, and window 255 is the last of the 256 that layout 19
// holds.
TEST_F(DocumentTest, LoadOnlyTakesVersionsAbove1000AsNineteen) {
    for (DWORD version : {DWORD(1001), DWORD(2001)}) {
        CKDDoc doc;
        g_context.m_quietLoad = 1;
        ASSERT_TRUE(doctest::LoadOnly(doc, FileOf(version), 0)) << version;
        EXPECT_EQ(doc.m_formatVersion, 19u);
        EXPECT_EQ(doc.GetWindowName(255), "LAST");
    }
    g_context.m_quietLoad = 0;
}

TEST_F(DocumentTest, ReservedWordsWithoutTheMarksHaveNoExtraWord) {
    doctest::ProjectFile file;
    // An extra word taken although the marks are absent would put the fields that follow two bytes
    // out of step.
    file.reservedMarks = false;
    file.bitmapLibs.resize(20);
    file.bitmapLibs[0] = {"", "first"};
    g_context.m_quietLoad = 1;
    CKDDoc doc;
    ASSERT_TRUE(doctest::Load(doc, doctest::Build(file)));
    EXPECT_EQ(doc.GetBitmapLibName(0), "first");
    EXPECT_EQ(doc.m_reservedWords[0], 0);
    g_context.m_quietLoad = 0;
}
