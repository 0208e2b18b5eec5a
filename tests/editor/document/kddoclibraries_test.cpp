// The library slots' files: loading after a project is read, writing back
// after it is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/cexception.h"
#include "platform/test/test_env.h"
#include "tests/editor/document/documenttestsupport.h"
#include "tests/editor/document/projectfilebuilder.h"

using doctest::DocumentTest;

namespace {

// The hook is a plain function with no object behind it, so what it records lives here. The vector
// outlasts a single test, which is why SetUp empties it.
std::vector<std::string> g_reports;

int RecordReport(LPCTSTR text, UINT, UINT) {
    g_reports.emplace_back(text);
    return 1;
}

CPartObject* PartUsing(BYTE bitmapLib, BYTE shapeLib) {
    auto* part = new CPartObject;
    part->m_type = hmi::kBitLamp;
    part->m_bitmapLib = bitmapLib;
    part->m_shapeLib = shapeLib;
    return part;
}

}  // namespace

class LibrarySlots : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // A library file with one named group in each folder.
        CKDDoc maker;
        // The name "valve" is the proof of loading: a document that later shows it in group 0, 0
        // must have read it from pics.blb.
        maker.m_bitmapLib.SetGroupName("valve", 0, 0);
        // With 1 as its second argument SerializeLibrary writes the file, with 0 it reads it, as
        // the write-back test does. A result of 1 means success.
        ASSERT_EQ(maker.m_bitmapLib.SerializeLibrary(Library("pics.blb"), 1, 0), 1);
        ASSERT_EQ(maker.m_shapeLib.SerializeLibrary(Library("shapes.slb"), 1, 0), 1);
        g_reports.clear();
        CException::SetReportErrorHook(RecordReport);
    }
    void TearDown() override {
        // The hook is not tied to the fixture, so it is taken out here. Otherwise later tests
        // would go on reporting into g_reports.
        CException::SetReportErrorHook(nullptr);
        DocumentTest::TearDown();
    }
    CString Library(const char* name) const { return (m_programDir + "/Library/" + name).c_str(); }

    // A project whose bitmap slots 0..2 and shape slots 0..1 are named, with
    // one part using bitmap slot 1 and shape slot 1.
    std::string Project() {
        doctest::ProjectFile file;
        file.bitmapLibs.resize(20);
        file.shapeLibs.resize(20);
        file.bitmapLibs[0] = {"", "pics"};
        file.bitmapLibs[1] = {"", "gone"};
        // pics.blb does exist in the Library folder, so this slot is not lost for want of a file
        // of that name. It is the leading "..\\" that gets the name refused.
        file.bitmapLibs[2] = {"", "..\\pics"};
        file.shapeLibs[0] = {"", "shapes"};
        file.shapeLibs[1] = {"", "gone too"};
        file.objects[12].push_back(PartUsing(1, 1));
        // This part mixes a refused bitmap slot with a good shape slot, to show that the two
        // references are reset independently: bitmap 2 becomes kNoLibrary while shape 0 stays 0.
        file.objects[13].push_back(PartUsing(2, 0));
        return doctest::Build(file);
    }
};

TEST_F(LibrarySlots, MissingAndRefusedLibrariesAreUnattachedAndNamed) {
    CKDDoc doc;
    ASSERT_TRUE(doctest::Load(doc, Project()));
    EXPECT_EQ(doc.GetBitmapLibName(0), "pics");
    EXPECT_EQ(doc.m_bitmapLib.GetGroupName(0, 0), "valve");
    EXPECT_EQ(doc.GetBitmapLibName(1), "");
    EXPECT_EQ(doc.GetBitmapLibName(2), "");
    EXPECT_EQ(doc.GetShapeLibName(0), "shapes");
    EXPECT_EQ(doc.GetShapeLibName(1), "");
    // Names as names: no mark in the members (the view's report marks them).
    EXPECT_EQ(g_context.m_missingBitmapLibs, "..\\pics.blb\ngone.blb\n");
    EXPECT_EQ(g_context.m_missingShapeLibs, "gone too.slb\n");
    auto* part = static_cast<CPartObject*>(doc.m_windowObjects[12].GetHead());
    EXPECT_EQ(part->m_bitmapLib, CKDDoc::kNoLibrary);
    EXPECT_EQ(part->m_shapeLib, CKDDoc::kNoLibrary);
    auto* other = static_cast<CPartObject*>(doc.m_windowObjects[13].GetHead());
    EXPECT_EQ(other->m_bitmapLib, CKDDoc::kNoLibrary);
    EXPECT_EQ(other->m_shapeLib, 0);
    // Detaching slots during a load must not count as a change to the libraries, because a set
    // flag makes the next save write them back.
    EXPECT_EQ(doc.m_bitmapLib.m_modified, 0u);
}

TEST_F(LibrarySlots, AQuietLoadKeepsEverySlotAndReportsNothing) {
    // Left over from an earlier load, this text must be gone afterwards even though the quiet load
    // adds no names of its own.
    g_context.m_missingBitmapLibs = "stale\n";
    // Held by pointer so that the test can destroy the document early and look at what its
    // destructor does to the quiet flag.
    auto doc = std::make_unique<CKDDoc>();
    g_context.m_quietLoad = 1;
    ASSERT_TRUE(doctest::Load(*doc, Project()));
    EXPECT_EQ(doc->GetBitmapLibName(1), "gone");
    EXPECT_EQ(doc->GetShapeLibName(1), "gone too");
    EXPECT_EQ(static_cast<CPartObject*>(doc->m_windowObjects[12].GetHead())->m_bitmapLib, 1);
    EXPECT_EQ(g_context.m_missingBitmapLibs, "");
    EXPECT_EQ(g_context.m_missingShapeLibs, "");
    // The project read on the side ends the quiet mode when it goes.
    doc.reset();
    EXPECT_EQ(g_context.m_quietLoad, 0);
}

TEST_F(LibrarySlots, ChangedLibrariesAreWrittenBackAndAFailedWriteKeepsSlotAndFile) {
    CKDDoc doc;
    ASSERT_EQ(doc.m_bitmapLib.SerializeLibrary(Library("pics.blb"), 0, 0), 1);
    doc.SetBitmapLibName("pics", 0);
    doc.m_bitmapLibSpare[1] = "spare";
    // Slot 1 gets a name and a spare text but no file is read for it, so its write at the next
    // save is the one that fails.
    doc.SetBitmapLibName("blocked", 1);
    // A folder where the file would go: the write cannot replace it.
    std::filesystem::create_directory(std::string(Library("blocked.blb")));
    doc.m_bitmapLib.SetGroupName("pump", 0, 1);
    // The flag decides whether a save writes the libraries at all, as the last part of this test
    // shows, so it is set explicitly here.
    doc.m_bitmapLib.m_modified = 1;

    doctest::Save(doc);
    EXPECT_EQ(doc.GetBitmapLibName(1), "blocked");
    EXPECT_EQ(doc.m_bitmapLibSpare[1], "spare");
    // Exactly one report: slot 0 was written without complaint, and the failure in slot 1 did not
    // stop the save.
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(g_reports[0].find("blocked.blb"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(std::string(Library("blocked.blb"))));

    // A fresh document reads the file from disk, so "pump" cannot come from the memory of the one
    // that saved it.
    CKDDoc reader;
    ASSERT_EQ(reader.m_bitmapLib.SerializeLibrary(Library("pics.blb"), 0, 0), 1);
    EXPECT_EQ(reader.m_bitmapLib.GetGroupName(0, 1), "pump");

    // An unchanged set is not written.
    g_reports.clear();
    // The blocking folder is still there, so any attempt to write would report again. An empty
    // list therefore shows that nothing was tried.
    doc.m_bitmapLib.m_modified = 0;
    doctest::Save(doc);
    EXPECT_TRUE(g_reports.empty());
}
