/*
 * Compiles lists of window objects to byte records and compares the bytes, along with the items
 * and library references that go with them. The fixture holds the object list and the item stream;
 * a test fills the list, calls Compile and reads back a count and one flat byte vector. Compiling
 * can also change the list, since a surplus window attribute is removed from it. The plain tests
 * cover the rectangle clamping and the numbering of library bitmaps and shapes that such records
 * depend on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/compiler/compilelog.h"
#include "editor/compiler/drawingelement.h"
#include "editor/compiler/glyphmaker.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/compiler/windowobjectcompiler.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"
#include "platform/base/cmemfile.h"
#include "tests/editor/compiler/compilertestsupport.h"

using compilertest::Bytes;
using compilertest::MakeDrawing;
using compilertest::MakePart;
using hmi::compiler::ClampRect;

namespace {

// The far edges stop at width - 1 and height - 1, so 700 by 500 in a 640 by 480 window ends at
// 639, 479. Reversed corners come out sorted: (30, 40, 10, -5) gives left 10, top 0, right 30,
// bottom 40.
TEST(ClampRect, CutsToTheWindowAndOrdersCorners) {
    struct Case {
        CRect in;
        bool keep;
        CRect out;
    } cases[] = {
        {CRect(10, 20, 30, 40), false, CRect(10, 20, 30, 40)},
        {CRect(600, 400, 700, 500), false, CRect(600, 400, 639, 479)},  // right edge at width - 1
        {CRect(-50, 10, -20, 30), false, CRect(0, 10, 0, 30)},          // left of the window: width 0 at x = 0
        {CRect(600, 400, 700, 500), true, CRect(600, 400, 700, 500)},   // keep: only negatives move
        {CRect(30, 40, 10, -5), false, CRect(10, 0, 30, 40)},
    };
    for (const Case& c : cases) {
        // ClampRect changes its argument, so it works on a copy and the table stays as written.
        CRect r = c.in;
        ClampRect(r, CSize(640, 480), c.keep);
        EXPECT_EQ(r, c.out);
    }
}

class WindowObjectCompilerTest : public ::testing::Test, public compilertest::WindowObjectFixture {};

TEST_F(WindowObjectCompilerTest, DrawingRecords) {
    CDrawObject* line = MakeDrawing(hmi::kLine, CRect(10, 20, 110, 5));
    line->m_drawStyle = 2;  // drawn from bottom left to top right
    // Wider than the record's single colour byte; the low byte 0xF3 is what gets stored.
    line->m_penColor = 0x1F3;
    CDrawObject* unfilled = MakeDrawing(hmi::kRectangle, CRect(0, 0, 700, 30));
    unfilled->m_fillColor = 7;
    unfilled->m_backColor = 9;
    // Set although the rectangle is not filled: the record must show 0xFF for the pattern instead
    // of 4.
    unfilled->m_fillPattern = 4;
    unfilled->m_penStyle = 1;  // dashed: no pen width
    CDrawObject* filled = MakeDrawing(hmi::kEllipse, CRect(1, 2, 3, 4));
    filled->m_filled = 1;
    filled->m_fillPattern = 4;
    filled->m_penWidth = 3;
    CDrawObject* polygon = MakeDrawing(hmi::kPolygon, CRect(5, 5, 50, 50));
    // One point is enough to give this polygon an item; the bare one below has none.
    polygon->m_points.AddTail(new CPointObject(5, 5));
    CDrawObject* bare = MakeDrawing(hmi::kPolygon, CRect(5, 5, 50, 50));
    CDrawObject* arc = MakeDrawing(hmi::kArc, CRect(1, 2, 3, 4));
    arc->m_drawStyle = 1;
    for (CObject* o : {static_cast<CObject*>(line), static_cast<CObject*>(unfilled), static_cast<CObject*>(filled),
                       static_cast<CObject*>(polygon), static_cast<CObject*>(bare), static_cast<CObject*>(arc)})
        objects.AddTail(o);

    const CWindowObjectCompiler::Records records = Compile(0);
    EXPECT_EQ(records.count, 6);
    // A record is 18 bytes: two tag letters, four little-endian words for the corners, six single
    // bytes and a closing word. The rectangle's right edge 700 is cut to 639, which is 0x27F and
    // so stored as 0x7F, 2.
    const std::vector<BYTE> expected = {
        // x1 = right and x2 = left, the y values kept (the rectangle is ordered first)
        'D', 'W', 110, 0, 5, 0, 10, 0, 20, 0, 0, 0, 0, 0, 1, 0xF3, 0xFF, 0xFF,
        'D', 'W', 0, 0, 0, 0, 0x7F, 2, 30, 0, 1, 7, 0xFF, 9, 0, 211, 0xFF, 0xFF,
        'D', 'W', 1, 0, 2, 0, 3, 0, 4, 0, 2, 134, 4, 211, 3, 211, 0xFF, 0xFF,
        'D', 'W', 5, 0, 5, 0, 50, 0, 50, 0, 5, 134, 0xFF, 211, 1, 211, 0, 0,
        'D', 'W', 5, 0, 5, 0, 50, 0, 50, 0, 5, 134, 0xFF, 211, 1, 211, 0xFF, 0xFF,
        'D', 'W', 3, 0, 4, 0, 1, 0, 2, 0, 3, 0, 0, 0, 1, 211, 0xFF, 0xFF};
    EXPECT_EQ(records.bytes, expected);
    // The polygon with a point added the single item, and its record ends in that item's index 0.
    // The other records end in 0xFFFF for no item.
    EXPECT_EQ(items.GetCount(), 1);
}

TEST_F(WindowObjectCompilerTest, StaticItemRecords) {
    CPartObject* scale = MakePart(hmi::kScale, CRect(10, 10, 50, 30));
    CPartObject* text = MakePart(hmi::kText, CRect(10, 10, 50, 30));  // no text flag, still an item
    CPartObject* bitmap = MakePart(hmi::kBitmap, CRect(10, 10, 50, 30));
    bitmap->m_bitmapLib = 80;
    bitmap->m_bitmapNo = 2;
    // Colour and parameter both exceed a byte and are cut to 5 and 3. The closing word 0x8205
    // joins library 80, bitmap 2 and colour 5.
    bitmap->m_fillColor = 0x105;
    bitmap->m_paramA = 0x103;
    CPartObject* shape = MakePart(hmi::kShape, CRect(10, 10, 50, 30));
    shape->m_shapeLib = 81;
    shape->m_shapeNo = 1;
    shape->m_penColor = 6;
    CPartObject* attributes = MakePart(hmi::kScreenAttributes, CRect());
    attributes->m_style = 1;
    attributes->m_shapeLib = 3;  // a slot whose shapes were not compiled
    CPartObject* window = MakePart(hmi::kWindowAttribute, CRect());
    // Stored unclamped as signed words: -4 becomes 0xFFFC and 700 becomes 0x02BC, although both
    // lie outside the window.
    window->m_textPos[0] = POINT{-4, 700};
    window->m_style = 2;
    window->m_penColor = 127;
    window->m_fillColor = 128;
    window->m_paramA = 9;
    CPartObject* message = MakePart(hmi::kSystemMessage, CRect());
    for (CObject* o : {static_cast<CObject*>(scale), static_cast<CObject*>(text), static_cast<CObject*>(bitmap),
                       static_cast<CObject*>(shape), static_cast<CObject*>(attributes),
                       static_cast<CObject*>(window), static_cast<CObject*>(message)})
        objects.AddTail(o);
    objects.AddTail(MakePart(hmi::kWindowAttribute, CRect()));  // a second one goes

    const CWindowObjectCompiler::Records records = Compile(1);
    EXPECT_EQ(records.count, 7);
    // Eight objects went in; the second window attribute was taken out of the list itself, not
    // just skipped in the output.
    EXPECT_EQ(objects.GetCount(), 7);
    // The text and the system message carry item indexes 0 and 1, in list order. The attributes'
    // shape reference is 0xFFFF because slot 3 holds no compiled shapes.
    const std::vector<BYTE> expected = {
        'S', 'C', 10, 0, 10, 0, 50, 0, 30, 0, 1, 211, 8, 4,
        'T', 'X', 0, 0,
        'B', 'P', 10, 0, 10, 0, 50, 0, 30, 0, 3, 0, 5, 0x82,
        'S', 'P', 10, 0, 10, 0, 50, 0, 30, 0, 5, 0, 6, 0xB1,
        'R', 'T', 1, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        'W', 'A', 0xFC, 0xFF, 0xBC, 0x02, 2, 127, 128, 0xFF, 211, 9,
        'S', 'M', 1, 0};
    EXPECT_EQ(records.bytes, expected);
}

TEST_F(WindowObjectCompilerTest, ControlLayoutPutsMovingShapesLast) {
    objects.AddTail(MakePart(hmi::kMovingShape, CRect(0, 0, 10, 10)));
    objects.AddTail(MakePart(hmi::kBitLamp, CRect(0, 0, 10, 10)));
    objects.AddTail(MakePart(hmi::kWindowAttribute, CRect()));
    objects.AddTail(MakeDrawing(hmi::kLine, CRect(0, 0, 10, 10)));
    objects.AddTail(MakePart(hmi::kDataTransfer, CRect()));
    // Control: the line, then the lamp and the window attribute, then the
    // moving shape; the data transfer item belongs to window 1.
    auto tags = [](const CWindowObjectCompiler::Records& records) {
        std::string out;
        // Records carry no length of their own, so the walk looks up the body size by tag. A DW
        // record takes 18 bytes: 2 for the tag and 16 for the body.
        for (size_t at = 0; at < records.bytes.size();) {
            const char tag[3] = {char(records.bytes[at]), char(records.bytes[at + 1]), 0};
            out += std::string(tag) + " ";
            at += 2 + hmi::objfile::FindObjectRecordKind(hmi::objfile::Tag(tag[0], tag[1]))->wBodySize;
        }
        return out;
    };
    CWindowObjectCompiler::Records records = Compile(0);
    EXPECT_EQ(records.count, 4);
    EXPECT_EQ(tags(records), "DW BL WA MV ");
    // The same list compiled again comes out in list order, so the control layout sorted its
    // output without moving the objects. Five objects give four records, as the data transfer
    // object yields none here either.
    records = Compile(1);
    EXPECT_EQ(records.count, 4);
    EXPECT_EQ(tags(records), "MV BL WA DW ");
}

TEST(LibraryNumbers, References) {
    CLibraryNumbers numbers;
    // Marks outside the slot or item range are ignored, and bitmaps and shapes are tracked apart.
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 2, 5);
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 20, 5);   // no such slot
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 2, 48);   // no such item
    EXPECT_TRUE(numbers.IsUsed(CLibraryNumbers::kBitmaps, 2, 5));
    EXPECT_FALSE(numbers.IsUsed(CLibraryNumbers::kShapes, 2, 5));
    EXPECT_EQ(numbers.GetBitmapRef(2, 5, 1), 0xFFFF);  // used but not compiled
    // Numbering hands out the compiled numbers from 0. Before this call the reference is 0xFFFF,
    // even for an item marked as used.
    EXPECT_TRUE(numbers.Number(CLibraryNumbers::kBitmaps, 2, 5));
    EXPECT_EQ(numbers.GetBitmapRef(2, 5, 1), 0);
    EXPECT_EQ(numbers.GetShapeRef(2, 5, 1), 0xFFFF);
    // Libraries 80 and 81 need no marking or numbering. The high byte is 0x80 or 0xB0 plus the
    // item number, the low byte the colour: bitmap 3 with colour 0x22 gives 0x8322.
    EXPECT_EQ(numbers.GetBitmapRef(80, 3, 0x22), 0x8322);
    EXPECT_EQ(numbers.GetShapeRef(81, 0, 0x22), 0xB022);
    EXPECT_EQ(numbers.GetShapeRef(81, 48, 0x22), 0xFFFF);
    EXPECT_EQ(numbers.GetShapeRef(100, 0, 0), 0xFFFF);
}

}  // namespace
