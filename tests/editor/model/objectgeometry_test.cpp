/*
 * Checks the geometry and text rules of screen objects: which states a type uses, how large a text
 * is, how a rectangle is resized, and which points or bands hit an object. A test sets members
 * directly, calls a method and compares the outcome. SetObjectRect takes zoomed pixels while
 * m_rect stays unzoomed, so a zoom 2 row expects halved numbers. Zoom, character mode and active
 * document live in the shared g_context, which the fixture's guard puts back after each test.
 */
#include <gtest/gtest.h>

#include "editor/model/drawobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "object_records.h"

using namespace objtest;

namespace {

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class ObjectGeometry : public ::testing::Test {
protected:
    ContextGuard m_guard;
};

TEST_F(ObjectGeometry, TypeTable) {
    char tag[3];
    CBaseObject o;
    struct Row {
        BYTE type;
        const char* tag;
        BYTE states;
        BYTE addresses;
    } rows[] = {{2, "DW", 1, 0}, {7, "SC", 1, 0}, {8, "", 1, 0}, {14, "WL", 3, 1}, {17, "TS", 2, 2},
                {23, "FK", 2, 0}, {43, "XY", 3, 1}, {44, "", 1, 0}, {255, "", 1, 0}};
    for (const Row& r : rows) {
        o.m_type = r.type;
        // The stored count of 3 is used only where the type allows it: WL and XY answer 3, TS and
        // FK answer 2, the other rows 1.
        o.m_stateCount = 3;
        o.GetTypeTag(tag);
        EXPECT_STREQ(tag, r.tag) << int(r.type);
        EXPECT_EQ(o.GetStateCount(), r.states) << int(r.type);
        EXPECT_EQ(o.GetAddressCount(), r.addresses) << int(r.type);
    }
}

TEST_F(ObjectGeometry, StateIndexOutOfRangeMeansStateZero) {
    CBaseObject o;
    o.m_type = hmi::kWordLamp;
    // States run from 0 to 31, so 32 is the first index out of range; setters and getters both
    // turn it into state 0.
    o.SetTextColor(77, 32);
    o.SetBold(1, 40);
    o.SetItalic(1, 40);
    o.SetTextAlign(2, 99, 0);
    EXPECT_EQ(o.m_textColor[0], 77);
    EXPECT_EQ(o.GetTextColor(32), 77);
    // Bold and italic together make 0xC0 and alignment 2 sits in the low bits, which gives 0xC2.
    EXPECT_EQ(o.m_textStyle[0], 0xC2);
    EXPECT_EQ(o.GetBold(0), 1);
    EXPECT_EQ(o.GetItalic(0), 1);
    EXPECT_EQ(o.GetTextAlign(32), 2);
    // Bold and italic setters clear the unused bits 4 and 5.
    o.m_textStyle[1] = 0x30;
    o.SetBold(0, 1);
    EXPECT_EQ(o.m_textStyle[1], 0x00);
    o.m_stateText[0] = "zero";
    o.m_stateText[5] = "five";
    EXPECT_STREQ(o.GetStateText(32, 7), "zero");
    EXPECT_STREQ(o.GetStateText(5, 0), "five");
    o.m_type = hmi::kNumericDisplay;
    // Index 5 is in range, but this type answers with state 0 although state 5 still holds its own
    // text.
    EXPECT_STREQ(o.GetStateText(5, 0), "zero");
    o.m_type = hmi::kText;
    o.SetTextColor(5, 3);
    EXPECT_EQ(o.m_textColor[3], 211);
}

TEST_F(ObjectGeometry, TextExtent) {
    struct Case {
        const char* text;
        BYTE font;
        int zoom;
        WORD mode;
        LONG cx, cy;
    } cases[] = {
        {"", 0, 1, 1, 0, 0},          {"AB", 0, 1, 1, 16, 8},     {"AB\rC", 1, 1, 1, 16, 32},
        {"A", 3, 1, 1, 16, 32},       {"A\xB0\xA1", 2, 1, 1, 40, 24}, {"A\xB0\xA1", 2, 1, 4, 48, 24},
        {"AB", 0, 2, 1, 32, 16},      {"ABC\rA", 7, 1, 1, 192, 192}, {"\x01\x02", 0, 1, 1, 0, 8},
        {"23xdrtyuwswefdf", 0, 1, 1, 0, 0},
    };
    CBaseObject o;
    // The height is the font height times the number of lines, the width that of the longest line:
    // AB, a carriage return and C in font 1 give 2 x 8 = 16 by 2 x 16 = 32. Zoom 2 doubles both.
    // Control characters add no width, yet their line still counts 8 high.
    for (const Case& c : cases) {
        g_context.m_zoom = c.zoom;
        g_context.m_characterMode = c.mode;
        CSize size = o.GetTextExtent(c.text, c.font);
        EXPECT_EQ(size.cx, c.cx) << c.text;
        EXPECT_EQ(size.cy, c.cy) << c.text;
    }
}

TEST_F(ObjectGeometry, SetObjectRectTable) {
    struct Case {
        const char* what;
        BYTE type;
        BYTE style;  // scale style, meter style
        int zoom;
        RECT old;
        RECT in;
        RECT expected;
    } cases[] = {
        {"scale style 0 new width", hmi::kScale, 0, 1, {0, 0, 100, 50}, {10, 10, 130, 70}, {10, 10, 130, 70}},
        {"scale style 0 new height", hmi::kScale, 0, 1, {0, 0, 100, 50}, {10, 10, 110, 40}, {10, 10, 70, 40}},
        {"scale style 0 kept inside", hmi::kScale, 0, 1, {0, 0, 100, 50}, {600, 10, 640, 70}, {600, 10, 640, 30}},
        {"scale style 1 free", hmi::kScale, 1, 1, {0, 0, 100, 50}, {10, 10, 30, 200}, {10, 10, 30, 200}},
        {"rectangle at zoom 2", hmi::kRectangle, 0, 2, {0, 0, 10, 10}, {20, 40, 60, 100}, {10, 20, 30, 50}},
        {"outside the area", hmi::kRectangle, 0, 1, {0, 0, 10, 10}, {-1, 0, 60, 100}, {0, 0, 10, 10}},
        {"zero width", hmi::kRectangle, 0, 1, {0, 0, 10, 10}, {5, 0, 5, 100}, {0, 0, 10, 10}},
        {"vertical line moved", hmi::kLine, 0, 1, {100, 0, 100, 50}, {195, 10, 205, 60}, {200, 10, 200, 60}},
        {"horizontal line zoom 2", hmi::kLine, 0, 2, {0, 50, 40, 50}, {20, 90, 100, 110}, {10, 48, 50, 48}},
        {"meter style 1", hmi::kMeterDisplay, 1, 1, {0, 0, 80, 80}, {0, 0, 100, 60}, {0, 0, 100, 100}},
        {"meter style 0 height", hmi::kMeterDisplay, 0, 1, {0, 0, 80, 40}, {0, 0, 80, 60}, {0, 0, 120, 60}},
        {"window attribute", hmi::kWindowAttribute, 0, 1, {0, 0, 80, 40}, {8, 8, 50, 50}, {8, 8, 50, 50}},
    };
    // Where proportions are kept, the side that changed leads: a style 0 scale of 100 x 50 dragged
    // to 100 x 30 becomes 60 x 30, so its right side is 70 and not 110. A rectangle that leaves
    // the area or has no width is refused and the old one stays. An upright line takes the middle
    // of its strip, 195 to 205 giving 200.
    for (const Case& c : cases) {
        g_context.m_zoom = c.zoom;
        std::unique_ptr<CBaseObject> o;
        if (c.type < hmi::kFirstPartType) o = std::make_unique<CDrawObject>();
        else o = std::make_unique<CPartObject>();
        o->m_type = c.type;
        // One column serves both kinds: a scale goes by m_scaleStyle, a meter by m_formatB.
        o->m_scaleStyle = c.style;
        if (auto* part = dynamic_cast<CPartObject*>(o.get())) part->m_formatB = c.style;
        o->m_rect = c.old;
        RECT r = c.in;
        o->SetObjectRect(r, RECT{0, 0, 640, 480}, 0);
        EXPECT_EQ(Text(o->m_rect), Text(c.expected)) << c.what;
    }
}

TEST_F(ObjectGeometry, MeterProportionBeforeFitting) {
    // The meter of style 1 dragged to 100 x 60 from 80 x 80 is square.
    CPartObject o;
    o.m_type = hmi::kMeterDisplay;
    o.m_formatB = 1;
    o.m_rect = CRect(0, 0, 80, 80);
    RECT r{0, 0, 100, 60};
    o.SetObjectRect(r, RECT{0, 0, 640, 480}, 0);
    EXPECT_EQ(o.m_rect.Width(), o.m_rect.Height());
    EXPECT_GE(o.m_rect.Width(), 100);
}

TEST_F(ObjectGeometry, PartGrowsAroundItsTextAtEitherZoom) {
    for (int zoom : {1, 2}) {
        g_context.m_zoom = zoom;
        CPartObject o;
        o.m_type = hmi::kWordLamp;
        o.m_rect = CRect(100, 100, 150, 140);
        o.m_stateText[0] = "ABCDE";  // 40 pixels in the 8-pixel font
        o.m_fontSize[0] = 0;
        o.m_textPos[0] = POINT{130, 100};
        RECT r{100 * zoom, 100 * zoom, 150 * zoom, 140 * zoom};
        o.SetObjectRect(r, RECT{0, 0, 640 * zoom, 480 * zoom}, 0);
        // The text starts at 130 and is 40 wide, so it ends at 170; the right side moves from 150
        // to 172, 2 units beyond it, and the other sides stay.
        EXPECT_EQ(Text(o.m_rect), "100,100,172,140") << zoom;
        EXPECT_EQ(o.m_textPos[0].x, 130) << zoom;
    }
}

TEST_F(ObjectGeometry, TextPartTakesExactlyItsTextSize) {
    CPartObject o;
    o.m_type = hmi::kText;
    o.m_rect = CRect(10, 10, 50, 50);
    o.m_stateText[0] = "ABC";
    o.m_textPos[0] = POINT{10, 10};
    RECT r{20, 30, 100, 100};
    o.SetObjectRect(r, RECT{0, 0, 640, 480}, 0);
    // Three characters of 8 x 8 make 24 x 8, so from the corner (20, 30) the part ends at (44,
    // 38); the size asked for, 80 x 70, is ignored.
    EXPECT_EQ(Text(o.m_rect), "20,30,44,38");
    EXPECT_EQ(o.m_textPos[0].x, 20);
}

TEST_F(ObjectGeometry, AnimationGrowsItsFrame) {
    CPartObject o;
    o.m_type = hmi::kAnimation;
    o.m_stateCount = 2;
    o.m_rect = CRect(0, 0, 20, 20);
    o.m_stateText[1] = "ABCDEFGHIJ";  // 80 pixels
    o.m_textPos[1] = POINT{0, 0};
    RECT r{10, 10, 30, 30};
    o.SetObjectRect(r, RECT{0, 0, 640, 480}, 0);
    // The text of state 1 needs 10 x 8 = 80, which goes into the frame width; m_rect keeps the
    // size it was given, unlike a lamp's.
    EXPECT_EQ(o.m_frameWidth, 80u);
    EXPECT_EQ(o.m_frameHeight, 56u);
    EXPECT_EQ(Text(o.m_rect), "10,10,30,30");
}

TEST_F(ObjectGeometry, PolygonPointsFollowTheRectangle) {
    CDrawObject o;
    o.m_type = hmi::kPolygon;
    o.m_rect = CRect(0, 0, 10, 10);
    o.m_points.AddTail(new CPointObject(0, 0));
    o.m_points.AddTail(new CPointObject(10, 5));
    o.m_points.AddTail(new CPointObject(3, 10));
    RECT r{100, 100, 130, 120};
    o.SetObjectRect(r, RECT{0, 0, 640, 480}, 0);
    auto* last = static_cast<CPointObject*>(o.m_points.GetTail());
    // Vertices scale with the rectangle: x is 100 + 3 x 30 / 10 = 109 and y is 100 + 10 x 20 / 10
    // = 120.
    EXPECT_EQ(last->x, 109);
    EXPECT_EQ(last->y, 120);
    EXPECT_EQ(Text(o.m_rect), "100,100,130,120");
}

TEST_F(ObjectGeometry, PlaceNewSetsTextPositionsAndDirection) {
    CDrawObject o;
    o.m_type = hmi::kRectangle;
    o.PlaceNew(10, 20, 60, 70, 3);
    EXPECT_EQ(Text(o.m_rect), "10,20,60,70");
    EXPECT_EQ(o.m_textPos[31].x, 10);
    EXPECT_EQ(o.m_textPos[31].y, 20);
    EXPECT_EQ(o.m_drawStyle, 3);
}

TEST_F(ObjectGeometry, SelectIfInRect) {
    struct Case {
        BYTE type;
        RECT rect;
        RECT band;
        DWORD selected;
    } cases[] = {
        {hmi::kRectangle, {10, 10, 20, 20}, {0, 0, 30, 30}, 1},
        {hmi::kRectangle, {10, 10, 20, 20}, {11, 0, 30, 30}, 0},
        {hmi::kLine, {10, 10, 10, 20}, {6, 0, 30, 30}, 0},
        {hmi::kLine, {10, 10, 10, 20}, {5, 0, 30, 30}, 1},
        {hmi::kAlarmScan, {10, 10, 20, 20}, {0, 0, 30, 30}, 0},
    };
    // The band must hold the whole object. An upright line at x 10 counts as reaching 5 units
    // further left, so a band from 5 takes it and one from 6 does not. An alarm scan stays
    // unselected even when enclosed.
    for (const Case& c : cases) {
        CBaseObject o;
        o.m_type = c.type;
        o.m_rect = c.rect;
        EXPECT_EQ(o.SelectIfInRect(c.band), c.selected) << int(c.type) << " " << Text(c.band);
    }
    CBaseObject grouped;
    grouped.m_type = hmi::kRectangle;
    grouped.m_rect = CRect(10, 10, 20, 20);
    grouped.m_grouped = 1;
    grouped.m_groupRect = CRect(0, 0, 40, 40);
    // For a grouped object the group rectangle decides: 40 x 40 does not fit the band, though the
    // object's own rectangle does.
    EXPECT_EQ(grouped.SelectIfInRect(RECT{0, 0, 30, 30}), 0u);
}

TEST_F(ObjectGeometry, HitTestTable) {
    struct Case {
        const char* what;
        BYTE type;
        BYTE filled;
        BYTE drawStyle;
        RECT rect;
        POINT at;
        bool hit;
    } cases[] = {
        {"vertical line near", hmi::kLine, 0, 0, {100, 10, 100, 60}, {109, 5}, true},
        {"vertical line bottom", hmi::kLine, 0, 0, {100, 10, 100, 60}, {109, 64}, true},
        {"vertical line beyond", hmi::kLine, 0, 0, {100, 10, 100, 60}, {111, 30}, false},
        {"diagonal near", hmi::kLine, 0, 0, {0, 0, 100, 50}, {50, 30}, true},
        {"diagonal far inside", hmi::kLine, 0, 0, {0, 0, 100, 50}, {50, 40}, false},
        {"diagonal at border", hmi::kLine, 0, 0, {0, 0, 100, 50}, {50, 2}, true},
        {"other diagonal", hmi::kLine, 0, 2, {0, 0, 100, 50}, {50, 22}, true},
        {"rectangle centre", hmi::kRectangle, 0, 0, {0, 0, 100, 100}, {50, 50}, false},
        {"rectangle inside border", hmi::kRectangle, 0, 0, {0, 0, 100, 100}, {3, 50}, true},
        {"filled rectangle centre", hmi::kRectangle, 1, 0, {0, 0, 100, 100}, {50, 50}, true},
        {"polygon anywhere", hmi::kPolygon, 0, 0, {0, 0, 100, 100}, {50, 50}, true},
        {"polygon outside", hmi::kPolygon, 0, 0, {0, 0, 100, 100}, {100, 50}, false},
        {"ellipse outline", hmi::kEllipse, 0, 0, {0, 0, 100, 100}, {2, 50}, true},
        {"ellipse centre", hmi::kEllipse, 0, 0, {0, 0, 100, 100}, {50, 50}, false},
        {"filled ellipse corner", hmi::kEllipse, 1, 0, {0, 0, 100, 100}, {1, 1}, true},
        {"arc inside", hmi::kArc, 0, 0, {0, 0, 100, 100}, {50, 50}, true},
        {"arc corner", hmi::kArc, 0, 0, {0, 0, 100, 100}, {2, 2}, false},
    };
    // A line is hit from about 10 units away: 109 is 9 from x 100 and hits, 111 is 11 away and
    // misses. A sloping line also answers near the border of its rectangle, so (50, 2) hits though
    // the line passes y 25 there. Unfilled rectangles and ellipses miss at their centre, while a
    // polygon or arc answers inside too.
    for (const Case& c : cases) {
        CDrawObject o;
        o.m_type = c.type;
        o.m_filled = c.filled;
        o.m_drawStyle = c.drawStyle;
        o.m_rect = c.rect;
        CRect result = o.HitTest(CPoint(c.at));
        EXPECT_EQ(!result.IsRectNull(), c.hit) << c.what;
    }
}

// A project that knows one label and writes the language and state into its text, so a test can
// see which ones were asked for.
class Labels : public CObjectProject {
public:
    bool GetLabelText(CString& out, const CString& name, int l, int s) const override {
        if (name != "known") return false;
        out = CString("L") + CEditorContext::IntToString(l) + "S" + CEditorContext::IntToString(s);
        return true;
    }
    int GetLanguageCount() const override { return 2; }
    WORD GetPLCTypeIndex() const override { return 0; }
};

TEST_F(ObjectGeometry, LabelTextsAndTheEmptyMarker) {
    Labels labels;
    char doc;
    hmi::SetObjectProject(&labels);
    // Only the address matters: it makes the active document non-null, without which labels are
    // not looked up.
    g_context.SetActiveDoc(reinterpret_cast<CKDDoc*>(&doc), 10, 0, 0);
    CBaseObject o;
    o.m_type = hmi::kWordLamp;
    o.m_stateText[0] = "own";
    o.m_usesLabel = 1;
    o.m_labelName = "known";
    EXPECT_STREQ(o.GetStateText(1, 1), "L1S1");
    o.m_labelName = "deleted";
    EXPECT_STREQ(o.GetStateText(1, 0), "");
    EXPECT_EQ(o.m_usesLabel, 1u);
    // With the label missing, asking for state 0 clears the flag, so state 1 has to be asked first
    // to see it still set.
    EXPECT_STREQ(o.GetStateText(0, 0), "own");
    EXPECT_EQ(o.m_usesLabel, 0u);
    o.m_stateText[2] = CBaseObject::kEmptyTextMarker;
    EXPECT_STREQ(o.GetStateText(2, 0), "");
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    o.m_usesLabel = 1;
    EXPECT_STREQ(o.GetStateText(0, 0), "own");
}

TEST_F(ObjectGeometry, SetTextPosKeepsTextsInsideTheObject) {
    CBaseObject o;
    o.m_type = hmi::kWordLamp;
    o.m_rect = CRect(0, 0, 40, 20);
    o.m_stateText[0] = "AB";
    // AB is 16 x 8, so in 40 x 20 the furthest position is (24, 12); at x 25 the text would end at
    // 41, and the call keeps the old position.
    o.SetTextPos(24, 12, 0, 0);
    EXPECT_EQ(o.m_textPos[0].x, 24);
    o.SetTextPos(25, 12, 0, 0);
    EXPECT_EQ(o.m_textPos[0].x, 24);
    o.m_type = hmi::kWindowAttribute;
    o.SetTextPos(500, 500, 0, 0);
    EXPECT_EQ(o.m_textPos[0].x, 500);
}

TEST_F(ObjectGeometry, CopyFromCopiesPartMembersAndAppendsVertices) {
    CPartObject from;
    from.m_type = hmi::kAnimation;
    from.m_addrText[0] = "D100";
    from.m_labelName = "lab";
    from.m_objectId = 9;
    from.m_points.AddTail(new CPointObject(1, 2));
    CPartObject to;
    to.m_points.AddTail(new CPointObject(5, 5));
    to.CopyFrom(from);
    EXPECT_STREQ(to.m_addrText[0], "D100");
    EXPECT_STREQ(to.m_labelName, "lab");
    EXPECT_EQ(to.m_objectId, 0u);
    // One vertex of its own plus one copied: a caller that wants an exact copy must start with an
    // empty list.
    EXPECT_EQ(to.m_points.GetCount(), 2);
    CDrawObject drawing;
    // The label name exists on a drawing as well but is copied with the part members, so a drawing
    // as target keeps its own.
    drawing.m_labelName = "kept";
    drawing.CopyFrom(from);
    EXPECT_STREQ(drawing.m_labelName, "kept");
}

}  // namespace
