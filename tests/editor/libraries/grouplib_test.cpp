/*
 * Exercises the group library, which keeps ten slots of 48 groups, each slot with its own names of
 * included shape and bitmap libraries. Tests fill a slot, write it with SerializeLibrary and 1,
 * and read it back with 0, often into another slot, then compare. For drawing, BuildLibraryMaps
 * first matches the included names with those of a project; DrawGroup and GetMissingLibraryList
 * work from these maps, so they need a new build after the project changes. SerializeLibrary also
 * sets the shared g_projectVersion, so tests that check it give it another value first or compare
 * it after each call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/libraries/grouplib.h"
#include "editor/model/buildprofile.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/test/test_env.h"

namespace {

class GroupLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModelClasses();
        m_dir = hmi::test::MakeTempDir("grouplib");
        m_previous = hmi::SetMessageReporter([this](int code, int, const CString&) { codes.push_back(code); });
    }
    void TearDown() override { hmi::SetMessageReporter(m_previous); }
    CString Path(const char* name) const { return CString((m_dir + "/" + name).c_str()); }

    // The type number picks the class: from kFirstPartType on it is a CPartObject, below that a
    // CDrawObject. Type 20, used in the round trip, gives a part. The caller owns the object.
    static std::unique_ptr<CBaseObject> Make(BYTE type, CRect rect) {
        std::unique_ptr<CBaseObject> o;
        if (type >= hmi::kFirstPartType)
            o = std::make_unique<CPartObject>();
        else
            o = std::make_unique<CDrawObject>();
        o->m_type = type;
        o->m_rect = rect;
        o->m_selected = 1;
        return o;
    }

    std::string m_dir;
    std::vector<int> codes;
    hmi::MessageReporter m_previous;
};

// A part that notes the library numbers and mapping it was painted with.
class RecordingPart : public CPartObject {
public:
    // Notes the values at the moment of painting, because DrawGroup puts mapped library numbers
    // into the part for this call and restores its own afterwards. The device context is not used,
    // so DrawGroup can be run with a null one.
    void Draw(CDC*, RECT clip, RECT src, RECT dst, BOOL scaled) override {
        seen.push_back({m_shapeLib, m_bitmapLib, CRect(src), CRect(dst), scaled, CRect(clip)});
    }
    struct Seen {
        BYTE shapeLib, bitmapLib;
        CRect src, dst;
        BOOL scaled;
        CRect clip;
    };
    std::vector<Seen> seen;
};

TEST_F(GroupLibTest, EmptyLibraryIs933BytesStartingWithTheFormatByte) {
    CGroupLIB lib;
    // A value other than 10, so that the check after writing shows that the call itself set it.
    g_context.g_projectVersion = 27;
    ASSERT_EQ(lib.SerializeLibrary(Path("empty.glb"), 1, 0), 1);
    EXPECT_EQ(g_context.g_projectVersion, 10);
    const std::string bytes = hmi::test::ReadFileBytes(m_dir + "/empty.glb");
    ASSERT_EQ(bytes.size(), 933u);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes.substr(1), std::string(932, '\0'));
    CGroupLIB back;
    // Slot 9 is the last one, so this also covers the upper end of the range.
    ASSERT_EQ(back.SerializeLibrary(Path("empty.glb"), 0, 9), 1);
    for (BYTE g = 0; g < 48; ++g) EXPECT_TRUE(back.IsGroupEmpty(9, g));
    // Slot 10 does not exist. The call still answers 1 but leaves no content in the file, unlike a
    // missing file on reading, which answers 0.
    EXPECT_EQ(back.SerializeLibrary(Path("x.glb"), 1, 10), 1);
    EXPECT_TRUE(hmi::test::ReadFileBytes(m_dir + "/x.glb").empty());
    EXPECT_EQ(back.SerializeLibrary(Path("missing.glb"), 0, 0), 0);
}

// The older build writes its own format byte and keeps the byte it read.
TEST_F(GroupLibTest, TheOlderBuildWritesByte35AndKeepsTheByteItRead) {
    // The chosen build holds for the whole process, so the test has to select the other one again
    // before it ends.
    hmi::SelectBuild(hmi::kKaldorProfile);
    CGroupLIB lib;
    ASSERT_EQ(lib.SerializeLibrary(Path("older.glb"), 1, 0), 1);
    EXPECT_EQ(g_context.g_projectVersion, 35);
    std::string bytes = hmi::test::ReadFileBytes(m_dir + "/older.glb");
    EXPECT_EQ(bytes[0], 35);
    // Byte 36 differs from the 35 this build writes, which tells a kept byte from one that is
    // simply set anew.
    bytes[0] = 36;
    const std::string path = hmi::test::WriteTempFile("grouplib/v36.glb", bytes);
    CGroupLIB back;
    ASSERT_EQ(back.SerializeLibrary(CString(path.c_str()), 0, 1), 1);
    EXPECT_EQ(g_context.g_projectVersion, 36);
    // With the newer build selected, the same file with byte 36 still reads, but the shared
    // version becomes 10.
    hmi::SelectBuild(hmi::kKaldor70Profile);
    ASSERT_EQ(back.SerializeLibrary(CString(path.c_str()), 0, 2), 1);
    EXPECT_EQ(g_context.g_projectVersion, 10);
}

TEST_F(GroupLibTest, ObjectsRoundTripRelativeToTheGroupWithIncludedLibraryIndexes) {
    CGroupLIB lib;
    lib.SetShapeLibName("valves", 2, 3);
    lib.SetBitmapLibName("icons", 2, 0);
    lib.SetGroupName("button", 2, 5);
    const CRect groupRect(100, 100, 180, 140);
    auto rect = Make(hmi::kRectangle, CRect(100, 100, 180, 140));
    auto part = Make(20, CRect(110, 105, 170, 135));
    // Objects are stored relative to the corner of the group: 100,100,180,140 less 100,100 gives
    // 0,0,80,40. The last two arguments are indexes into the names of the slot, with 100 standing
    // for none.
    lib.AddObject(rect.get(), groupRect, 2, 5, 100, 100);
    // Index 3 is valves and index 0 is icons in slot 2. The part keeps these numbers through the
    // file, because the names travel with the slot and keep their places.
    lib.AddObject(part.get(), groupRect, 2, 5, 3, 0);
    lib.SetGroupRect(CRect(0, 0, 80, 40), 2, 5);
    // Written from slot 2 and read into slot 4, so nothing in the file may depend on the slot
    // number.
    ASSERT_EQ(lib.SerializeLibrary(Path("lib.glb"), 1, 2), 1);

    CGroupLIB back;
    ASSERT_EQ(back.SerializeLibrary(Path("lib.glb"), 0, 4), 1);
    EXPECT_EQ(back.m_version, 10);
    EXPECT_STREQ(back.GetShapeLibName(4, 3), "valves");
    EXPECT_STREQ(back.GetBitmapLibName(4, 0), "icons");
    EXPECT_STREQ(back.GetGroupName(4, 5), "button");
    EXPECT_EQ(back.GetGroupRect(4, 5), CRect(0, 0, 80, 40));
    const CObList& objects = back.m_groupObjects[4][5];
    ASSERT_EQ(objects.GetCount(), 2);
    const auto* first = static_cast<const CBaseObject*>(objects.GetHead());
    const auto* second = static_cast<const CPartObject*>(objects.GetTail());
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CDrawObject)));
    EXPECT_EQ(first->m_rect, CRect(0, 0, 80, 40));
    EXPECT_EQ(first->m_bitmapLib, 100);
    ASSERT_TRUE(second->IsKindOf(RUNTIME_CLASS(CPartObject)));
    EXPECT_EQ(second->m_shapeLib, 3);
    EXPECT_EQ(second->m_bitmapLib, 0);
    // The part was placed by the part geometry rules inside the group.
    EXPECT_LT(second->m_rect.right, 100);
    // Reading fills the slot but must not mark it as changed, or exit would write back each
    // library it loaded.
    EXPECT_FALSE(back.IsModified(4));
}

TEST_F(GroupLibTest, OnlyKnownFormatBytesRead) {
    CGroupLIB empty;
    ASSERT_EQ(empty.SerializeLibrary(Path("e.glb"), 1, 0), 1);
    std::string e = hmi::test::ReadFileBytes(m_dir + "/e.glb");
    for (int v : {10, 19, 35, 36, 0, 9, 18, 37, 255}) {
        e[0] = char(v);
        hmi::test::WriteTempFile("grouplib/ev.glb", e);
        CGroupLIB back;
        // Known bytes are 10 and 19 to 36. The values 9, 18 and 37 sit just outside these ranges.
        const bool known = v == 10 || (v >= 19 && v <= 36);
        g_context.g_projectVersion = 23;
        EXPECT_EQ(back.SerializeLibrary(Path("ev.glb"), 0, 0), known ? 1 : 0) << v;
        // A successful read keeps the byte of the file in m_version, while the shared version
        // becomes 10 whether or not the read succeeds.
        EXPECT_EQ(back.m_version, known ? v : 10) << v;
        EXPECT_EQ(g_context.g_projectVersion, 10) << v;
    }
}

TEST_F(GroupLibTest, DamagedFileLeavesTheSlotAsItWas) {
    CGroupLIB lib;
    lib.SetShapeLibName("valves", 0, 0);
    auto rect = Make(hmi::kRectangle, CRect(0, 0, 10, 10));
    // Objects in the first, a middle and the last group spread the content over the file, so a
    // late cut comes after some groups were already read. One object is added three times, which
    // works because the library stores copies.
    for (BYTE g : {0, 20, 47}) lib.AddObject(rect.get(), CRect(0, 0, 10, 10), 0, g, 100, 100);
    ASSERT_EQ(lib.SerializeLibrary(Path("good.glb"), 1, 0), 1);
    const std::string good = hmi::test::ReadFileBytes(m_dir + "/good.glb");
    // The cuts leave the format byte alone, a piece near the start, half of the file, and all but
    // the last byte.
    for (size_t cut : {size_t(1), size_t(15), good.size() / 2, good.size() - 1}) {
        hmi::test::WriteTempFile("grouplib/bad.glb", good.substr(0, cut));
        CGroupLIB target;
        target.SetShapeLibName("kept", 1, 0);
        target.SetGroupName("mine", 1, 0);
        target.AddObject(rect.get(), CRect(0, 0, 10, 10), 1, 0, 100, 100);
        EXPECT_EQ(target.SerializeLibrary(Path("bad.glb"), 0, 1), 0) << cut;
        EXPECT_STREQ(target.GetShapeLibName(1, 0), "kept");
        EXPECT_STREQ(target.GetGroupName(1, 0), "mine");
        EXPECT_EQ(target.m_groupObjects[1][0].GetCount(), 1);
        // Group 20 has an object in the file and none in the slot. If groups were stored as they
        // are read, a late cut would leave it here.
        EXPECT_TRUE(target.IsGroupEmpty(1, 20));
    }
}

TEST_F(GroupLibTest, FreeGroupsAndNamesTellAFullLibraryApart) {
    CGroupLIB lib;
    EXPECT_EQ(lib.FindFreeGroup(0), 0);
    auto rect = Make(hmi::kRectangle, CRect(0, 0, 10, 10));
    for (BYTE g = 0; g < 48; ++g) {
        if (g == 7) continue;
        lib.AddObject(rect.get(), CRect(0, 0, 10, 10), 0, g, 100, 100);
    }
    EXPECT_EQ(lib.FindFreeGroup(0), 7);
    lib.AddObject(rect.get(), CRect(0, 0, 10, 10), 0, 7, 100, 100);
    EXPECT_EQ(lib.FindFreeGroup(0), CGroupLIB::kNone);
    // A slot out of range gives the same answer as a full one, so callers need a single check.
    EXPECT_EQ(lib.FindFreeGroup(10), CGroupLIB::kNone);

    for (BYTE i = 0; i < 10; ++i) {
        EXPECT_EQ(lib.FindFreeShapeLibName(1), i);
        lib.SetShapeLibName("s", 1, i);
    }
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(lib.FindFreeShapeLibName(1), CGroupLIB::kNone);
    // The failed search above is what reports -42; the ten successful ones before it reported
    // nothing. Bitmap names are a separate table, so their first place is still free.
    EXPECT_EQ(codes, std::vector<int>{-42});
    EXPECT_EQ(lib.FindFreeBitmapLibName(1), 0);
}

TEST_F(GroupLibTest, OutOfRangeAnswersAreNeutral) {
    CGroupLIB lib;
    EXPECT_EQ(lib.GetShapeLibSlot(10), 100);
    EXPECT_EQ(lib.GetBitmapLibSlot(200), 100);
    EXPECT_STREQ(lib.GetShapeLibName(10, 0), "");
    EXPECT_STREQ(lib.GetBitmapLibName(0, 10), "");
    EXPECT_EQ(lib.GetGroupRect(10, 0), CRect(0, 0, 0, 0));
    EXPECT_EQ(lib.GetGroupRect(0, 48), CRect(0, 0, 0, 0));
    EXPECT_TRUE(lib.IsGroupEmpty(10, 0));
    // Calls on slot 10 have to be ignored; the test just needs them to return.
    lib.SetGroupRect(CRect(1, 1, 2, 2), 10, 0);
    lib.ClearGroup(10, 0);
    EXPECT_STREQ(lib.GetMissingLibraryList(10, 0), "");
}

TEST_F(GroupLibTest, MapsFollowTheProjectsLibraryNames) {
    CGroupLIB lib;
    lib.SetShapeLibName("valves", 0, 3);
    lib.SetShapeLibName("SYS_Shape", 0, 4);
    lib.SetShapeLibName("gone", 0, 5);
    lib.SetBitmapLibName("icons", 0, 1);
    lib.SetBitmapLibName("SYS_Button", 0, 2);
    // The library includes valves once, but the project has it in slots 6 and 9, and the lowest
    // slot is taken. SYS_Shape is the second built-in name and maps to 81. The name gone is in
    // neither list, which gives 100, meaning no library.
    ProjectLibraryNames project;
    project.shapeLibs[6] = "valves";
    project.shapeLibs[9] = "valves";
    project.bitmapLibs[12] = "icons";
    project.builtinShapeLibs = {"SYS_Button", "SYS_Shape"};
    lib.BuildLibraryMaps(0, project);
    EXPECT_EQ(lib.GetShapeLibSlot(3), 6);
    EXPECT_EQ(lib.GetShapeLibSlot(4), 81);
    EXPECT_EQ(lib.GetShapeLibSlot(5), 100);
    EXPECT_EQ(lib.GetShapeLibSlot(0), 100);  // an empty name never matches
    EXPECT_EQ(lib.GetBitmapLibSlot(1), 12);
    EXPECT_EQ(lib.GetBitmapLibSlot(2), 100);  // built-ins hold no bitmaps
}

TEST_F(GroupLibTest, DrawingUsesMappedLibrariesAndListsMissingOnesOnce) {
    CGroupLIB lib;
    lib.SetShapeLibName("valves", 0, 3);
    lib.SetShapeLibName("SYS_Shape", 0, 4);
    lib.SetBitmapLibName("icons", 0, 1);
    lib.SetGroupRect(CRect(0, 0, 40, 20), 0, 0);
    std::vector<RecordingPart*> parts;
    // Two parts share the missing library 3, so its name could come up twice. Library 4 is built
    // in and 100 means none, so neither belongs in the list.
    for (BYTE shape : {3, 3, 4, 100}) {
        auto* p = new RecordingPart;
        p->m_type = 20;
        p->m_shapeLib = shape;
        p->m_bitmapLib = 1;
        // Put into the list directly and not through AddObject, so that the pointers kept in parts
        // lead to the very objects DrawGroup paints.
        lib.m_groupObjects[0][0].AddTail(p);
        parts.push_back(p);
    }
    ProjectLibraryNames project;  // the built-in names come with it
    lib.BuildLibraryMaps(0, project);
    EXPECT_STREQ(lib.GetMissingLibraryList(0, 0), "valves.slb\nicons.blb\n");

    // The group of 40 by 20 goes into 80 by 40, twice its size, so each part gets the group
    // rectangle as source, the target as destination, and the scaled flag.
    lib.DrawGroup(nullptr, 10, 10, 90, 50, 0, 0);
    ASSERT_EQ(parts[0]->seen.size(), 1u);
    EXPECT_EQ(parts[0]->seen[0].shapeLib, 100);
    EXPECT_EQ(parts[0]->seen[0].bitmapLib, 100);
    EXPECT_EQ(parts[2]->seen[0].shapeLib, 81);
    EXPECT_EQ(parts[3]->seen[0].shapeLib, 100);
    EXPECT_EQ(parts[0]->seen[0].src, CRect(0, 0, 40, 20));
    EXPECT_EQ(parts[0]->seen[0].dst, CRect(10, 10, 90, 50));
    EXPECT_TRUE(parts[0]->seen[0].scaled);
    EXPECT_EQ(parts[0]->m_shapeLib, 3);  // restored after painting
    EXPECT_EQ(parts[0]->m_bitmapLib, 1);

    project.shapeLibs[2] = "valves";
    project.bitmapLibs[0] = "icons";
    // The maps are a snapshot of the project, so the new names count after this call.
    lib.BuildLibraryMaps(0, project);
    EXPECT_STREQ(lib.GetMissingLibraryList(0, 0), "");

    // A group whose rectangle has no width or height draws nothing.
    lib.SetGroupRect(CRect(0, 0, 0, 40), 0, 0);
    lib.DrawGroup(nullptr, 10, 10, 90, 50, 0, 0);
    // The count is still 1 from the first drawing, which shows that no part was painted for the
    // zero width.
    EXPECT_EQ(parts[0]->seen.size(), 1u);
}

TEST_F(GroupLibTest, ChangesMarkTheLibraryUntilItIsWritten) {
    CGroupLIB lib;
    EXPECT_FALSE(lib.IsModified(3));
    lib.SetGroupName("g", 3, 0);
    EXPECT_TRUE(lib.IsModified(3));
    // Writing clears the mark of the slot it wrote, which is how exit can tell changed libraries
    // from untouched ones.
    ASSERT_EQ(lib.SerializeLibrary(Path("m.glb"), 1, 3), 1);
    EXPECT_FALSE(lib.IsModified(3));
    lib.ClearGroup(3, 0);  // an empty group: nothing changes
    EXPECT_FALSE(lib.IsModified(3));
}

}  // namespace
