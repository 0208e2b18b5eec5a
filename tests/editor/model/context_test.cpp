/*
 * Checks the editor context: its values after construction, its number texts, window numbering,
 * corner geometry, group library names and copy buffer. Most tests run a table of cases through
 * one or two calls. The numbering tests depend on two pieces of state, the open project's first
 * window number and m_lastWindowNumbering, and change them step by step on one context, so the
 * order of their lines matters.
 */
#include <gtest/gtest.h>

#include "editor/model/editorcontext.h"
#include "platform/base/paths.h"

namespace {

TEST(Context, ConstructionValues) {
    CEditorContext ctx;
    const char* names[] = {"HX70T (640 * 480)", "HX70S (640 * 480)", "HX70L (320 * 240)", "HX72S (320 * 240)",
                           "HX72L (320 * 240)", "", "", "", "", ""};
    for (int i = 0; i < 10; ++i) {
        // Unused slots also have code 0, the same as the first model, so only the empty name tells
        // them apart.
        EXPECT_EQ(ctx.m_modelCodes[i], i < 5 ? i : 0) << i;
        EXPECT_STREQ(ctx.m_modelNames[i], names[i]) << i;
    }
    for (WORD c : ctx.m_customColors) EXPECT_EQ(c, 0);
    for (const CString& f : ctx.m_languageFonts) EXPECT_STREQ(f, "Times New Roman");
    EXPECT_EQ(ctx.g_projectVersion, 23);
    EXPECT_EQ(ctx.m_characterMode, 1);
    EXPECT_EQ(ctx.m_textTracking, 1);
    EXPECT_EQ(ctx.m_windowBackColor, 128);
    EXPECT_EQ(ctx.m_selFirstGroup, -1);
    EXPECT_EQ(ctx.m_firstFileNew, 1);
    EXPECT_EQ(ctx.m_restoreOpenWindows, 1);
    EXPECT_EQ(ctx.GetActiveDoc(), nullptr);
    EXPECT_EQ(ctx.m_startDir.str(), hmi::CurrentDirectory());
}

TEST(Context, NumberTexts) {
    EXPECT_STREQ(CEditorContext::ByteToString(255), "255");
    // The smallest int is written as a difference because 2147483648 does not fit an int literal.
    EXPECT_STREQ(CEditorContext::IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_STREQ(CEditorContext::LongToString(-7), "-7");
    struct Case {
        double v;
        const char* text;
    };
    // Whole numbers get a trailing point, as in "5.", unless they are shown with an exponent.
    // Other values show up to 20 significant digits, so 0.1 appears with the error of its binary
    // form.
    const Case cases[] = {
        {5.0, "5."}, {-12.0, "-12."}, {0.0, "0."}, {0.5, "0.5"},
        {0.1, "0.10000000000000000555"}, {1e22, "1e+22"}, {1.5e-7, "1.4999999999999999321e-07"},
    };
    for (const Case& c : cases) EXPECT_STREQ(CEditorContext::DoubleToString(c.v), c.text) << c.v;
}

// A document pointer the context only stores and compares.
CKDDoc* ContextDoc() {
    // Static, so that each call returns the same valid address. It points to an int and must never
    // be used as a document.
    static int cell;
    return reinterpret_cast<CKDDoc*>(&cell);
}

TEST(Context, WindowNumbersUnderBothNumberings) {
    struct Case {
        int window;
        const char* fromOne;
        const char* fromTen;
    };
    // Counting from 1 shows the internal number less 9: 10 gives "1" and 1999 gives "1990".
    // Results below 1 are put in brackets, so 9 gives "(0)" and 0 gives "(-9)".
    const Case cases[] = {{10, "1", "10"}, {9, "(0)", "9"}, {0, "(-9)", "0"}, {1999, "1990", "1999"}, {11, "2", "11"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(CEditorContext::WindowNoToStringFor(1, c.window), c.fromOne);
        EXPECT_STREQ(CEditorContext::WindowNoToStringFor(10, c.window), c.fromTen);
        // A numbering of 0 counts like 10, with the internal number shown unchanged.
        EXPECT_STREQ(CEditorContext::WindowNoToStringFor(0, c.window), c.fromTen);

        CEditorContext ctx;
        EXPECT_STREQ(ctx.WindowNoToString(c.window), c.fromTen) << "no project";
        // For the text it is enough that either the open project or m_lastWindowNumbering counts
        // from 1.
        ctx.SetActiveDoc(ContextDoc(), 1, 0, 0);
        EXPECT_STREQ(ctx.WindowNoToString(c.window), c.fromOne) << "project from 1";
        ctx.SetActiveDoc(ContextDoc(), 10, 0, 0);
        EXPECT_STREQ(ctx.WindowNoToString(c.window), c.fromTen) << "project from 10";
        // The last project loaded counts from 1: so does the text, project or not.
        ctx.m_lastWindowNumbering = 1;
        EXPECT_STREQ(ctx.WindowNoToString(c.window), c.fromOne) << "last from 1";
        ctx.SetActiveDoc(nullptr, 10, 0, 0);
        EXPECT_STREQ(ctx.WindowNoToString(c.window), c.fromOne) << "last from 1, no project";
    }
}

TEST(Context, UserWindowNumbersFollowTheOpenProject) {
    CEditorContext ctx;
    ctx.SetActiveDoc(ContextDoc(), 1, 0, 0);
    EXPECT_EQ(ctx.UserToInternalWindowNo(1), 10);
    EXPECT_EQ(ctx.GetFirstUserWindowNo(), 1);
    EXPECT_EQ(ctx.GetLastUserWindowNo(), 1990);
    ctx.SetActiveDoc(ContextDoc(), 10, 0, 0);
    // Here the open project wins over the last numbering, unlike in WindowNoToString: user number
    // 10 stays 10. The last numbering decides only once the project is gone, and 1 then becomes 10
    // again.
    ctx.m_lastWindowNumbering = 1;
    EXPECT_EQ(ctx.UserToInternalWindowNo(10), 10);
    EXPECT_EQ(ctx.GetFirstUserWindowNo(), 10);
    EXPECT_EQ(ctx.GetLastUserWindowNo(), 1999);
    // Without a project they follow the last project loaded instead of failing.
    ctx.SetActiveDoc(nullptr, 10, 0, 0);
    EXPECT_EQ(ctx.UserToInternalWindowNo(1), 10);
    EXPECT_EQ(ctx.GetFirstUserWindowNo(), 1);
    EXPECT_EQ(ctx.GetLastUserWindowNo(), 1990);
}

TEST(Context, OrderCorners) {
    struct Case {
        POINT first, second;
        POINT wantFirst, wantSecond;
        // 1 means both axes were exchanged, 2 only x, 3 only y. An exchange on one axis while the
        // other is equal gives 0, so 0 does not mean that the points were left alone: (10,5) and
        // (5,5) change places and still return 0.
        int result;
    };
    const Case cases[] = {
        {{10, 10}, {5, 5}, {5, 5}, {10, 10}, 1},   // both exchanged
        {{10, 5}, {5, 5}, {5, 5}, {10, 5}, 0},     // x exchanged, y equal
        {{10, 5}, {5, 8}, {5, 5}, {10, 8}, 2},     // x exchanged
        {{5, 10}, {8, 4}, {5, 4}, {8, 10}, 3},     // y exchanged
        {{5, 10}, {5, 4}, {5, 4}, {5, 10}, 0},     // y exchanged, x equal
        {{1, 2}, {3, 4}, {1, 2}, {3, 4}, 0},       // already ordered
        {{3, 3}, {3, 3}, {3, 3}, {3, 3}, 0},
    };
    for (const Case& c : cases) {
        POINT a = c.first, b = c.second;
        EXPECT_EQ(CEditorContext::OrderCorners(&a, &b), c.result);
        EXPECT_TRUE(a.x == c.wantFirst.x && a.y == c.wantFirst.y) << a.x << "," << a.y;
        EXPECT_TRUE(b.x == c.wantSecond.x && b.y == c.wantSecond.y) << b.x << "," << b.y;
    }
}

TEST(Context, SquareCorners) {
    struct Case {
        POINT anchor, moving, want;
    };
    // The shorter side sets the square and each axis keeps its direction: from (0,0), (10,-4)
    // becomes (4,-4). With no width, (5,20) falls back onto the anchor (5,5).
    const Case cases[] = {
        {{0, 0}, {10, -4}, {4, -4}}, {{0, 0}, {-3, 9}, {-3, 3}}, {{5, 5}, {1, 1}, {1, 1}},
        {{5, 5}, {5, 20}, {5, 5}},   {{2, 2}, {12, 7}, {7, 7}},
    };
    for (const Case& c : cases) {
        POINT anchor = c.anchor, moving = c.moving;
        POINT got = CEditorContext::SquareCorners(&anchor, &moving);
        EXPECT_TRUE(got.x == c.want.x && got.y == c.want.y) << got.x << "," << got.y;
        // The result is also written back through the second pointer, while the anchor stays
        // unchanged.
        EXPECT_TRUE(moving.x == c.want.x && moving.y == c.want.y);
        EXPECT_TRUE(anchor.x == c.anchor.x && anchor.y == c.anchor.y);
    }
}

// Slots 0 to 9 exist. Setting a name outside them is ignored, and reading one gives an empty text.
TEST(Context, GroupLibrarySlotNames) {
    CEditorContext ctx;
    ctx.SetGroupLibName("Pumps", 0);
    ctx.SetGroupLibName("Valves", 9);
    ctx.SetGroupLibName("Nowhere", 10);
    ctx.SetGroupLibName("Nowhere", -1);
    EXPECT_STREQ(ctx.GetGroupLibName(0), "Pumps");
    EXPECT_STREQ(ctx.GetGroupLibName(9), "Valves");
    EXPECT_STREQ(ctx.GetGroupLibName(10), "");
    EXPECT_STREQ(ctx.GetGroupLibName(-1), "");
}

// Keeps a count of its living instances in the test's own variable, which shows whether the
// context deletes the objects or only drops the pointers.
class Counted : public CObject {
public:
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Counted() override { --*m_alive; }

private:
    int* m_alive;
};

TEST(Context, ClearCopyBufferDeletesTheObjectsAndNames) {
    int alive = 0;
    CEditorContext ctx;
    for (int i = 0; i < 3; ++i) ctx.m_copyBuffer.AddTail(new Counted(&alive));
    // Clearing has to reach the names as well as the objects, at a high index as well as at 0.
    ctx.m_copyBitmapLibNames[19] = "bits";
    ctx.m_copyShapeLibNames[0] = "shapes";
    ctx.ClearCopyBuffer();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(ctx.m_copyBuffer.GetCount(), 0);
    EXPECT_STREQ(ctx.m_copyBitmapLibNames[19], "");
    EXPECT_STREQ(ctx.m_copyShapeLibNames[0], "");

    // The buffer's objects go with the context too.
    {
        // The context dies at the end of this block without ClearCopyBuffer being called, so its
        // destructor has to delete the object.
        CEditorContext other;
        other.m_copyBuffer.AddTail(new Counted(&alive));
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
