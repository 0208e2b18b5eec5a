/*
 * Checks how a shape library files drawings under a library slot, a shape and a state, how it
 * paints a state, and how one slot travels through a file. Tests set a state's rectangle, add
 * drawings and query the result; SerializeLibrary then stores with a second argument of 1 or loads
 * with 0, the last argument naming the slot. Valid indexes run from 0 to 19, 47 and 31, and the
 * tests probe both sides of these limits. The zoom in g_context is shared beyond a single test, so
 * the painting test has to put it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/libraries/shapelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "platform/base/carchive.h"
#include "platform/test/test_env.h"

namespace {

class ShapeLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModelClasses();
        m_dir = hmi::test::MakeTempDir("shapelib");
    }
    CString Path(const char* name) const { return CString((m_dir + "/" + name).c_str()); }

    // The caller keeps ownership: AddObjectToState takes the raw pointer and the library holds its
    // own copy, which is why one rectangle can be added repeatedly and still be freed by its
    // unique_ptr.
    static std::unique_ptr<CDrawObject> Rectangle(int left, int top, int right, int bottom) {
        auto r = std::make_unique<CDrawObject>();
        r->m_type = hmi::kRectangle;
        r->m_rect = CRect(left, top, right, bottom);
        r->m_selected = 1;
        return r;
    }

    std::string m_dir;
};

// A drawing that notes how it was asked to paint.
class RecordingDrawing : public CDrawObject {
public:
    // The zoom has to be noted during the call, because DrawShape restores the old value before it
    // returns.
    void Draw(CDC*, RECT clip, RECT src, RECT dst, BOOL scaled) override {
        calls.push_back({CRect(clip), CRect(src), CRect(dst), scaled, g_context.m_zoom});
    }
    struct Call {
        CRect clip, src, dst;
        BOOL scaled;
        int zoom;
    };
    std::vector<Call> calls;
};

TEST_F(ShapeLibTest, EmptyLibraryIs27696BytesAndLoadsBack) {
    CShapeLIB lib;
    ASSERT_EQ(lib.SerializeLibrary(Path("empty.slb"), 1, 0), 1);
    // Comparing the whole file pins the size of an empty library as well as its content, so a new
    // field or a default other than zero fails here.
    EXPECT_EQ(hmi::test::ReadFileBytes(m_dir + "/empty.slb"), std::string(27696, '\0'));
    CShapeLIB back;
    ASSERT_EQ(back.SerializeLibrary(Path("empty.slb"), 0, 19), 1);
    for (BYTE n = 0; n < 48; ++n) EXPECT_EQ(back.GetUsedStateCount(19, n), 0);
    EXPECT_EQ(back.SerializeLibrary(Path("missing.slb"), 0, 0), 0);
    // This path repeats the directory name given to MakeTempDir; if the two differed, the load
    // below would fail for a missing file and not for an empty one.
    hmi::test::WriteTempFile("shapelib/zero.slb", "");
    EXPECT_EQ(back.SerializeLibrary(Path("zero.slb"), 0, 0), 0);
}

TEST_F(ShapeLibTest, IndexesOutsideTheSlotsAnswerNeutrally) {
    CShapeLIB lib;
    // Libraries 80 and 81 report two states for a shape without anything being added, while their
    // neighbours 79 and 82 report none.
    for (BYTE l : {80, 81}) EXPECT_EQ(lib.GetUsedStateCount(l, 5), 2);
    for (BYTE l : {20, 79, 82, 100}) EXPECT_EQ(lib.GetUsedStateCount(l, 5), 0);
    EXPECT_EQ(lib.GetUsedStateCount(0, 48), 0);
    EXPECT_EQ(lib.GetStateRect(20, 0, 0), CRect(0, 0, 0, 0));
    EXPECT_EQ(lib.GetStateRect(0, 0, 32), CRect(0, 0, 0, 0));
    EXPECT_EQ(lib.GetStateObjectCount(0, 48, 0), 0);
    EXPECT_FALSE(lib.StateExists(0, 0, 32));
    EXPECT_STREQ(lib.GetDescription(20, 0), "");
    const auto r = Rectangle(0, 0, 10, 10);
    EXPECT_FALSE(lib.AddObjectToState(r.get(), 0, 0, 32));
    // Shape 48 is one past the end, so the call must change nothing, and the modified mark stays
    // 0.
    lib.SetStateRect(CRect(1, 2, 3, 4), 0, 48, 0);
    EXPECT_EQ(lib.m_modified, 0u);
}

TEST_F(ShapeLibTest, AddedDrawingsLieRelativeToTheStateRectangle) {
    CShapeLIB lib;
    lib.SetStateRect(CRect(100, 50, 200, 150), 2, 7, 0);
    const auto r = Rectangle(110, 60, 150, 90);
    ASSERT_TRUE(lib.AddObjectToState(r.get(), 2, 7, 0));
    // The mark is 1 for slot 2, where a bit per slot would give 4.
    EXPECT_EQ(lib.m_modified, 1u);
    const auto* copy = static_cast<const CDrawObject*>(lib.GetStateObjects(2, 7, 0)->GetHead());
    // The state's corner (100, 50) is subtracted from both corners: 110-100 and 60-50 give (10,
    // 10), 150-100 and 90-50 give (50, 40).
    EXPECT_EQ(copy->m_rect, CRect(10, 10, 50, 40));
    EXPECT_EQ(copy->m_type, hmi::kRectangle);
    EXPECT_TRUE(lib.StateExists(2, 7, 0));
    EXPECT_FALSE(lib.StateExists(2, 7, 1));
}

TEST_F(ShapeLibTest, StateCountsAndFirstEmptyState) {
    CShapeLIB lib;
    const auto r = Rectangle(0, 0, 10, 10);
    lib.AddObjectToState(r.get(), 0, 1, 0);
    lib.AddObjectToState(r.get(), 0, 1, 1);
    lib.AddObjectToState(r.get(), 0, 1, 1);
    // Used states are counted, not drawings: three additions went to states 0 and 1, so the count
    // is 2 and the first empty state is 2.
    EXPECT_EQ(lib.GetUsedStateCount(0, 1), 2);
    EXPECT_EQ(lib.GetFirstEmptyState(0, 1), 2);
    EXPECT_EQ(lib.GetStateObjectCount(0, 1, 1), 2);
    for (BYTE s = 0; s < 32; ++s) lib.AddObjectToState(r.get(), 0, 2, s);
    EXPECT_EQ(lib.GetUsedStateCount(0, 2), 32);
    // With all 32 states filled the answer is 0, which is also a real state index; only the used
    // count tells the two cases apart.
    EXPECT_EQ(lib.GetFirstEmptyState(0, 2), 0);
}

TEST_F(ShapeLibTest, AStateHoldsAtMost255Drawings) {
    CShapeLIB lib;
    const auto r = Rectangle(0, 0, 4, 4);
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(lib.AddObjectToState(r.get(), 0, 0, 0));
    EXPECT_FALSE(lib.AddObjectToState(r.get(), 0, 0, 0));
    EXPECT_EQ(lib.GetStateObjectCount(0, 0, 0), 255);

    // A file whose state holds more is refused as damaged.
    auto* extra = new CDrawObject;
    extra->CopyFrom(*r);
    // Appending to the list itself gets round the limit that AddObjectToState keeps, giving 256
    // drawings. Storing them succeeds; the load is what refuses them.
    const_cast<CObList*>(lib.GetStateObjects(0, 0, 0))->AddTail(extra);
    ASSERT_EQ(lib.SerializeLibrary(Path("big.slb"), 1, 0), 1);
    CShapeLIB back;
    EXPECT_EQ(back.SerializeLibrary(Path("big.slb"), 0, 0), 0);
    EXPECT_EQ(back.GetUsedStateCount(0, 0), 0);
}

TEST_F(ShapeLibTest, ClearingKeepsDescriptionsAndRectangles) {
    CShapeLIB lib;
    const auto r = Rectangle(0, 0, 10, 10);
    lib.SetDescription("valve", 0, 3);
    lib.SetStateRect(CRect(0, 0, 20, 20), 0, 3, 4);
    lib.AddObjectToState(r.get(), 0, 3, 4);
    // Reset so that the mark checked below can come only from ClearShape.
    lib.m_modified = 0;
    lib.ClearShape(0, 3);
    EXPECT_EQ(lib.m_modified, 1u);
    EXPECT_EQ(lib.GetUsedStateCount(0, 3), 0);
    EXPECT_STREQ(lib.GetDescription(0, 3), "valve");
    EXPECT_EQ(lib.GetStateRect(0, 3, 4), CRect(0, 0, 20, 20));
}

TEST_F(ShapeLibTest, RoundTripAndLoadAppends) {
    CShapeLIB lib;
    lib.SetDescription("pump", 5, 0);
    lib.SetStateRect(CRect(-3, 4, 60, 70), 5, 0, 1);
    auto polygon = Rectangle(10, 10, 40, 40);
    polygon->m_type = hmi::kPolygon;
    lib.AddObjectToState(polygon.get(), 5, 0, 1);
    const auto r = Rectangle(0, 0, 10, 10);
    // The last shape and last state, so the round trip covers the far end of the slot too.
    lib.AddObjectToState(r.get(), 5, 47, 31);
    ASSERT_EQ(lib.SerializeLibrary(Path("pump.slb"), 1, 5), 1);

    CShapeLIB target;
    target.SetDescription("old", 1, 0);
    target.SetStateRect(CRect(1, 1, 2, 2), 1, 0, 1);
    target.AddObjectToState(r.get(), 1, 0, 1);
    // Saved from slot 5 and loaded into slot 1: the target comes from the call. The description
    // and rectangle are replaced, but drawings are appended, so state 1 ends with 1 + 1 = 2 and
    // the loaded polygon at the tail.
    ASSERT_EQ(target.SerializeLibrary(Path("pump.slb"), 0, 1), 1);
    EXPECT_STREQ(target.GetDescription(1, 0), "pump");
    EXPECT_EQ(target.GetStateRect(1, 0, 1), CRect(-3, 4, 60, 70));
    EXPECT_EQ(target.GetStateObjectCount(1, 0, 1), 2);
    EXPECT_EQ(target.GetStateObjectCount(1, 47, 31), 1);
    EXPECT_EQ(static_cast<const CBaseObject*>(target.GetStateObjects(1, 0, 1)->GetTail())->m_type, hmi::kPolygon);
}

TEST_F(ShapeLibTest, DamagedFileLeavesTheSlotAsItWas) {
    CShapeLIB lib;
    lib.SetDescription("pump", 0, 0);
    const auto r = Rectangle(0, 0, 10, 10);
    for (BYTE n : {0, 20, 47}) lib.AddObjectToState(r.get(), 0, n, 3);
    ASSERT_EQ(lib.SerializeLibrary(Path("good.slb"), 1, 0), 1);
    const std::string good = hmi::test::ReadFileBytes(m_dir + "/good.slb");
    // The cuts run from three bytes to one byte short of complete, so a load can fail early or
    // after reading nearly everything.
    for (size_t cut : {size_t(3), size_t(200), good.size() / 2, good.size() - 1}) {
        hmi::test::WriteTempFile("shapelib/bad.slb", good.substr(0, cut));
        CShapeLIB target;
        target.SetDescription("kept", 2, 0);
        target.SetStateRect(CRect(5, 5, 9, 9), 2, 0, 3);
        target.AddObjectToState(r.get(), 2, 0, 3);
        EXPECT_EQ(target.SerializeLibrary(Path("bad.slb"), 0, 2), 0) << cut;
        EXPECT_STREQ(target.GetDescription(2, 0), "kept");
        EXPECT_EQ(target.GetStateRect(2, 0, 3), CRect(5, 5, 9, 9));
        EXPECT_EQ(target.GetStateObjectCount(2, 0, 3), 1);
        // Shape 20 has a drawing in the file; none may remain here after a load that failed later
        // on.
        EXPECT_EQ(target.GetUsedStateCount(2, 20), 0);
    }
}

TEST_F(ShapeLibTest, DrawShapePaintsEachDrawingFromTheStateOriginAtZoomOne) {
    CShapeLIB lib;
    lib.SetStateRect(CRect(100, 100, 140, 120), 0, 0, 0);
    auto* a = new RecordingDrawing;
    auto* b = new RecordingDrawing;
    // The slot exists since its state rectangle was set.
    CObList* state = const_cast<CObList*>(lib.GetStateObjects(0, 0, 0));
    state->AddTail(a);
    state->AddTail(b);
    g_context.m_zoom = 2;
    // No device context is needed, since the recording drawings never touch it. The source is the
    // state's size moved to the origin, 140-100 by 120-100, and the destination is the caller's
    // rectangle.
    lib.DrawShape(nullptr, CRect(0, 0, 80, 40), 0, 0, 0);
    EXPECT_EQ(g_context.m_zoom, 2);
    // Put back before the assertions below, which could end the test early and leave zoom 2 to
    // later tests.
    g_context.m_zoom = 1;
    ASSERT_EQ(a->calls.size(), 1u);
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(a->calls[0].src, CRect(0, 0, 40, 20));
    EXPECT_EQ(a->calls[0].dst, CRect(0, 0, 80, 40));
    EXPECT_EQ(a->calls[0].clip, CRect(0, 0, 0, 0));
    EXPECT_TRUE(a->calls[0].scaled);
    EXPECT_EQ(a->calls[0].zoom, 1);

    // Degenerate rectangles, empty states and the built-in libraries draw nothing.
    lib.SetStateRect(CRect(100, 100, 100, 120), 0, 0, 0);
    lib.DrawShape(nullptr, CRect(0, 0, 80, 40), 0, 0, 0);
    lib.DrawShape(nullptr, CRect(0, 0, 80, 40), 0, 0, 1);
    lib.DrawShape(nullptr, CRect(0, 0, 80, 40), 80, 0, 0);
    EXPECT_EQ(a->calls.size(), 1u);
}

}  // namespace
