/*
 * Checks that screen-object records survive storing and reading at the format versions a project
 * may have. Tests either store an object, load the bytes into a fresh one and compare, or build
 * the bytes of a layout by hand and look at the members that come out. The version sits in
 * g_context and steers both directions, so bytes must be loaded with the version they were stored
 * with. A part's own members come before the base record, a polygon's vertices after it. Load
 * answering 0 means the reader stayed in step to the last byte.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "editor/model/drawobject.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "object_records.h"
#include "platform/test/runtime_classes.h"

using namespace objtest;

namespace {

// The record does not choose the class: the caller makes an object of the class that fits the
// type, then loads into it.
std::unique_ptr<CBaseObject> NewObject(BYTE type) {
    std::unique_ptr<CBaseObject> o;
    if (type < hmi::kFirstPartType) o = std::make_unique<CDrawObject>();
    else o = std::make_unique<CPartObject>();
    o->m_type = type;
    return o;
}

// Gives every member a value other than its default, in ways the reader
// keeps (the fix-ups on reading are tested on their own).
void Fill(CBaseObject& o, int seed) {
    o.m_objectId = 1000 + seed;
    // Reading forces a count of 2 on two-state types, so a 3 here would not survive the round
    // trip.
    o.m_stateCount = (o.m_type == hmi::kSetBit || o.m_type == hmi::kSetWord || o.m_type == hmi::kFunctionKey) ? 2 : 3;
    o.m_grouped = 1;
    o.m_groupRect = CRect(5, 6, 300, 200);
    o.m_groupNo = 4;
    o.m_rect = CRect(10, 20, 110, 80);
    o.m_filled = 1;
    o.m_pinned = 1;
    o.m_fillColor = 12;
    o.m_penColor = 13;
    o.m_fillPattern = 3;
    o.m_backColor = 14;
    o.m_penWidth = 2;
    o.m_penStyle = 1;
    o.m_drawStyle = 2;
    o.m_scaleStyle = 0;
    o.m_scaleDivisions = 6;
    o.m_scaleTickLength = 9;
    o.m_bitmapLib = 3;
    o.m_bitmapNo = 7;
    // All 32 states are filled, also those beyond m_stateCount, because older layouts such as 26
    // store every record.
    for (int s = 0; s < CBaseObject::kStates; ++s) {
        o.m_stateText[s] = CString("S") + CEditorContext::IntToString(s);
        o.m_fontSize[s] = BYTE(s % 8);
        o.m_textPos[s] = POINT{12 + s, 22 + s};
        o.m_textColor[s] = WORD(300 + s);
        o.m_textStyle[s] = BYTE(0x81);
    }
    if (o.m_type == hmi::kPolygon || o.m_type == hmi::kAnimation) {
        o.m_points.AddTail(new CPointObject(10, 20));
        o.m_points.AddTail(new CPointObject(110, 80));
    }
    auto* part = dynamic_cast<CPartObject*>(&o);
    if (!part) return;
    part->m_description = "desc";
    part->m_shapeLib = 2;
    part->m_shapeNo = 9;
    for (int i = 0; i < 3; ++i) {
        part->m_addrDevice[i] = BYTE(4 + i);
        part->m_addrText[i] = CString("10") + CEditorContext::IntToString(i);
        part->m_addrFlag[i] = BYTE(i);
        part->m_addrWords[i] = BYTE(2 + i);
        part->m_addrUseTag[i] = 1;
        part->m_addrTag[i] = CString("tag") + CEditorContext::IntToString(i);
        part->m_addrAux[i] = 1;
    }
    part->m_usesLabel = 1;
    part->m_labelName = "label";
    part->m_hasText = 1;
    part->m_option = 6;
    part->m_paramA = 21;
    part->m_paramB = 22;
    // An ASCII input keeps its style in the option byte, so it gets the same 6 as m_option above
    // and storing changes neither.
    part->m_style = part->m_type == hmi::kAsciiInput ? 6 : 23;
    part->m_valueA = 0x12345678;
    part->m_valueB = 0x9ABCDEF0;
    part->m_format = 1;
    part->m_formatB = 2;
    part->m_digits = 5;
    part->m_decimals = 2;
    part->m_limitLow = 0x10001;
    part->m_limitHigh = 0x20002;
    part->m_scaleLow = 0x30003;
    part->m_scaleHigh = 0x40004;
    for (int i = 0; i < CPartObject::kChannels; ++i) {
        part->m_channelA[i] = WORD(i + 1);
        part->m_channelB[i] = WORD(i + 2);
        part->m_channelC[i] = WORD(i + 3);
        part->m_channelD[i] = WORD(i + 4);
    }
    part->m_keyFunction = 1;
    part->m_keyCode = 65;
    part->m_windowNo = 12;
    part->m_frameWidth = 64;
    part->m_frameHeight = 72;
}

class ObjectRecord : public ::testing::Test {
protected:
    // A vertex list names its class in the stream and reading creates the objects from that name,
    // so the classes must be registered first.
    void SetUp() override { RegisterModelClasses(); }
    ContextGuard m_guard;
};

TEST_F(ObjectRecord, ClassesResolveByName) {
    EXPECT_TRUE(hmi::test::ClassesResolve({"CBaseObject", "CDrawObject", "CPartObject", "CPointObject"}));
}

// Every type code through its record at each layout version: what is read
// back stores the same bytes again, and the record is read to its last byte.
TEST_F(ObjectRecord, EveryTypeRoundTripsAtEachWrittenVersion) {
    std::vector<int> types;
    for (int t = 2; t <= 7; ++t) types.push_back(t);
    for (int t = 11; t <= 43; ++t) types.push_back(t);
    // Version 10 is not the oldest layout here: it carries labels and address tags as 35 does, and
    // m_addrAux besides.
    for (int version : {10, 35, 27, 26, 23, 22, 21, 20, 19}) {
        for (int type : types) {
            SCOPED_TRACE(::testing::Message() << "version " << version << " type " << type);
            auto source = NewObject(BYTE(type));
            Fill(*source, type);
            std::vector<BYTE> bytes = Store(*source, version);
            auto copy = NewObject(BYTE(type));
            // Cleared so that the type checked below can come only from the record.
            copy->m_type = 0;
            EXPECT_EQ(Load(*copy, bytes, version), 0u);
            const std::vector<BYTE> again = Store(*copy, version);
            // Reading a layout older than 26 resets a picture's state (and,
            // before 22, a trend's page fields): what was read stores as read.
            if (version >= 26 || version == 10) EXPECT_EQ(again, bytes);
            // The second pass must be stable: what reading resets is reset once, and from then on
            // the bytes no longer change.
            auto reread = NewObject(BYTE(type));
            EXPECT_EQ(Load(*reread, again, version), 0u);
            EXPECT_EQ(Store(*reread, version), again);
            EXPECT_EQ(copy->m_type, type);
            EXPECT_TRUE(copy->m_rect.EqualRect(CRect(10, 20, 110, 80)));
            EXPECT_EQ(copy->m_pinned, 1u);
            EXPECT_EQ(copy->m_filled, 1);
            EXPECT_STREQ(copy->m_stateText[0], "S0");
            EXPECT_EQ(copy->m_points.GetCount(), source->m_points.GetCount());
            if (auto* part = dynamic_cast<CPartObject*>(copy.get())) {
                const bool v35 = version == 10 || version == 35;
                // Label use and address tags come back from layouts 10 and 35 only; the older ones
                // leave both off, though the source had them set.
                EXPECT_EQ(part->m_usesLabel, v35 ? 1u : 0u);
                EXPECT_EQ(part->m_addrUseTag[0], v35 ? 1u : 0u);
                EXPECT_EQ(part->m_addrAux[0], version == 10 ? 1 : 0);
                EXPECT_STREQ(part->m_addrText[1], "101");
            }
        }
    }
}

TEST_F(ObjectRecord, StoredStateRecordsFollowVersionAndType) {
    struct Case {
        BYTE type;
        BYTE stateCount;
        int version;
        bool inDocument;
        int records;
    } cases[] = {
        {hmi::kWordLamp, 3, 10, true, 3},    {hmi::kBarGraph, 1, 10, true, 4},
        {hmi::kTrendDisplay, 2, 35, true, 16}, {hmi::kMeterDisplay, 5, 28, true, 2},
        {hmi::kEventDisplay, 1, 10, true, 3}, {hmi::kWordLamp, 3, 26, true, 32},
        {hmi::kBarGraph, 5, 27, true, 5},    {hmi::kWordLamp, 0, 27, true, 0},
        {hmi::kWordLamp, 3, 10, false, 32},  {hmi::kRectangle, 1, 10, true, 1},
    };
    // Type, version and stored count together decide the number of records. At version 10 a word
    // lamp with 3 states stores 3, but a bar graph with 1 stores 4 and an event display with 1
    // stores 3. A trend display counting 2 stores 16 at version 35, a meter counting 5 stores 2 at
    // 28, and version 26 stores all 32.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " version " << c.version);
        auto o = NewObject(c.type);
        o->m_stateCount = c.stateCount;
        o->m_rect = CRect(0, 0, 50, 50);
        // Outside a document all 32 records are stored; an empty state
        // record is 13 bytes.
        const long stored = long(Store(*o, c.version, c.inDocument).size());
        const long all = long(Store(*o, c.version, false).size());
        // The sizes are signed because the difference is zero or negative. Three records give (3 -
        // 32) x 13 = -377, then -377 / 13 = -29 and 32 - 29 = 3.
        EXPECT_EQ(32 + (stored - all) / 13, c.records);
        // A remainder would mean that something other than whole state records differs between the
        // two stores.
        EXPECT_EQ((stored - all) % 13, 0);
    }
}

TEST_F(ObjectRecord, TwoStateTypesReadTwoRecordsWhateverCountWasStored) {
    Bytes b;
    // The count says 5 but only two records follow; reading five would run on into the bytes
    // behind them.
    BaseRecord(b, hmi::kSetBit, 5, RECT{10, 10, 50, 50}, 2);
    CBaseObject o;
    EXPECT_EQ(Load(o, b.b, 10), 0u);
    EXPECT_EQ(o.m_stateCount, 2);
    EXPECT_EQ(o.m_pinned, 0u);
    EXPECT_EQ(o.m_filled, 1);
}

// Damaged or very old files may count more than 32 states: the surplus
// records are read and dropped so the rest of the stream stays in step.
TEST_F(ObjectRecord, StateCountAbove32IsClampedAndSurplusSkipped) {
    Bytes b;
    BaseRecord(b, hmi::kWordLamp, 40, RECT{10, 10, 50, 50}, 40, 11, 12);
    b.b[b.b.size() - 2] = 5;  // bitmap library slot after the records
    CBaseObject o;
    // The 8 surplus records take 8 x 13 = 104 bytes; left in the stream, they would be read as the
    // bitmap slot and what follows.
    EXPECT_EQ(Load(o, b.b, 27), 0u);
    EXPECT_EQ(o.m_stateCount, 32);
    EXPECT_EQ(o.m_bitmapLib, 5);
    EXPECT_EQ(o.m_textPos[31].x, 11);
}

// An object holds the records of the states it uses (and of any later one
// that differs); the others read as the record they share, so every state
// still reads, writes and stores as one of 32.
TEST_F(ObjectRecord, UnusedStatesShareOneRecordAndStoreAsBefore) {
    auto source = NewObject(hmi::kWordLamp);
    source->m_stateCount = 2;
    source->m_rect = CRect(0, 0, 50, 50);
    source->m_stateText[0] = "Off";
    source->m_stateText[1] = "On";
    source->m_textColor[20] = 77;
    const std::vector<BYTE> bytes = Store(*source, 26);  // 32 records stored
    auto loaded = NewObject(hmi::kWordLamp);
    ASSERT_EQ(Load(*loaded, bytes, 26), 0u);
    // State 20 differs from the shared record, so records 0 to 20 are held, which makes 21.
    EXPECT_EQ(loaded->m_states.HeldCount(), 21u);
    EXPECT_EQ(loaded->m_textColor[20], 77);
    // Read through a const view, so that looking at state 31 does not ask for a writable record.
    EXPECT_EQ(std::as_const(*loaded).m_textColor[31], 211);
    EXPECT_EQ(Store(*loaded, 26), bytes);

    // Fills and lists reach the shared record as they would an array's.
    CBaseObject o;
    // A shorter list sets the rest to 0, also in the shared record that answers for state 9.
    o.m_fontSize = {4, 5};
    EXPECT_EQ(std::as_const(o).m_fontSize[9], 0);
    o.m_textPos.fill(POINT{3, 4});
    EXPECT_EQ(std::as_const(o).m_textPos[30].y, 4);
    o.m_textColor[1] = 9;
    CBaseObject copy;
    // The copy must overwrite this, so that state 5 reads the source's default 211 again.
    copy.m_textColor[5] = 1;
    copy.CopyFrom(o);
    EXPECT_EQ(copy.m_textColor[1], 9);
    EXPECT_EQ(copy.m_textColor[5], 211);
    EXPECT_EQ(copy.m_fontSize[1], 5);
    EXPECT_EQ(std::as_const(copy).m_textPos[31].x, 3);
    // Index 5 was reached on the copy itself, so records 0 to 5 are held, though the source was
    // written by index no further than 1.
    EXPECT_EQ(copy.m_states.HeldCount(), 6u);
}

// Tag names and channel tables read as their fill values until written;
// a part that uses neither, read from a file, holds neither; one that does
// reads its values back.
TEST_F(ObjectRecord, TagsAndChannelTablesAreHeldOnlyByPartsThatUseThem) {
    SparseArray<WORD, 4, 2> table;
    EXPECT_EQ(std::as_const(table)[3], 2);
    table.Set(1, 2);
    EXPECT_FALSE(table.IsHeld()) << "the fill value holds nothing";
    table = {7};
    EXPECT_TRUE(table.IsHeld());
    EXPECT_EQ(std::as_const(table)[0], 7);
    EXPECT_EQ(std::as_const(table)[1], 0) << "a list assigns as to an array: the rest value-initialised";
    SparseArray<WORD, 4, 2> copy = table;
    copy[0] = 8;
    EXPECT_EQ(std::as_const(table)[0], 7) << "copies are deep";
    // Filling with the table's own fill value gives the storage up again, and reading goes on
    // answering 2.
    copy.fill(2);
    EXPECT_FALSE(copy.IsHeld());
    EXPECT_TRUE(copy == (std::array<WORD, 4>{2, 2, 2, 2})) << "it reads as an array";

    auto lamp = NewObject(hmi::kWordLamp);
    auto trend = NewObject(hmi::kXYPlot);
    auto* trendPart = static_cast<CPartObject*>(trend.get());
    // One value in the last channel is enough to make this table held; the other three stay at
    // their fill values.
    trendPart->m_channelD[15] = 99;
    trendPart->m_addrTag[2] = "flow";
    for (auto* source : {lamp.get(), trend.get()}) {
        source->m_rect = CRect(0, 0, 50, 50);
        const std::vector<BYTE> bytes = Store(*source, 35);
        auto loaded = NewObject(source->m_type);
        ASSERT_EQ(Load(*loaded, bytes, 35), 0u);
        // A const reference picks the reading operators, so the checks themselves do not make a
        // table held.
        const auto& part = static_cast<const CPartObject&>(*loaded);
        const bool trendType = source == trend.get();
        EXPECT_EQ(part.m_addrTag.IsHeld(), trendType);
        EXPECT_EQ(part.m_channelD.IsHeld(), trendType) << "a table read with other values than the fill";
        EXPECT_FALSE(part.m_channelA.IsHeld()) << "a table read all at its fill value";
        EXPECT_EQ(part.m_channelA[0], 1);
        EXPECT_EQ(part.m_channelB[0], 2);
        EXPECT_EQ(part.m_channelD[15], trendType ? 99 : 2);
        EXPECT_STREQ(part.m_addrTag[2], trendType ? "flow" : "");
        EXPECT_EQ(Store(*loaded, 35), bytes);
    }
}

TEST_F(ObjectRecord, FillByteCarriesPinnedFlag) {
    CBaseObject o;
    o.m_type = hmi::kRectangle;
    o.m_rect = CRect(0, 0, 10, 10);
    o.m_filled = 0x0F;
    o.m_pinned = 7;
    std::vector<BYTE> bytes = Store(o, 10);
    // The bare base record begins with type (1), id (4), state count (1), group flag (4), group
    // rectangle (16), group number (4) and rectangle (16), which puts the fill byte at 46. Its low
    // four bits carry m_filled, 0x0F, and a pin flag of 7 becomes the single bit 0x10.
    EXPECT_EQ(bytes[1 + 4 + 1 + 4 + 16 + 4 + 16], 0x1F);
}

TEST_F(ObjectRecord, DegenerateTextRectIsRefittedToItsText) {
    Bytes b;
    b.u8(hmi::kText).str("").u8(100).u8(0).u8(0).u8(0).str("0").str("0").u8(0).u8(0).u8(1).u8(1);
    b.u8(0).u8(0).u16(5).u16(5);
    // State 0 says "AB" in the 8-pixel font.
    BaseRecord(b, hmi::kText, 1, RECT{20, 20, 27, 40}, 32, 20, 20, "AB");
    CPartObject o;
    // The rectangle is 7 wide, too narrow for AB, which needs 16 x 8. Reading puts the text at (1,
    // 1), so it ends at (17, 9).
    EXPECT_EQ(Load(o, b.b, 22), 0u);
    EXPECT_TRUE(o.m_rect.EqualRect(CRect(1, 1, 17, 9))) << o.m_rect.left << "," << o.m_rect.top << ","
                                                        << o.m_rect.right << "," << o.m_rect.bottom;
    EXPECT_EQ(o.m_hasText, 0);
}

// Coordinates a crafted file can hold: the checks and fix-ups on reading
// neither overflow nor turn them into a rectangle of the wrong sign.
TEST_F(ObjectRecord, ExtremeCoordinatesLoadWithoutOverflow) {
    // The widest span, kMax - kMin, is 4294967295 and does not fit a 32-bit LONG, so plain
    // subtraction of these sides would overflow.
    constexpr LONG kMin = INT32_MIN, kMax = INT32_MAX;
    const struct {
        BYTE type;
        CRect rect;
        POINT text;
        // Set where a width or height is zero or negative.
        bool degenerate;
    } cases[] = {
        {hmi::kText, CRect(kMin, 0, kMax, 100), POINT{kMax, kMin}, false},
        {hmi::kText, CRect(kMax, kMax, kMin, kMin), POINT{kMin, kMax}, true},
        {hmi::kRectangle, CRect(kMin, kMin, kMax, kMin), POINT{0, 0}, true},
        {hmi::kScale, CRect(kMin, 5, kMax, 5), POINT{0, 0}, true},
        {hmi::kPolygon, CRect(kMin, kMax, kMax, kMax), POINT{0, 0}, true},
        {hmi::kLine, CRect(kMax, kMin, kMax, kMin), POINT{0, 0}, true},
        {hmi::kBitLamp, CRect(kMin, kMin, kMax, kMin), POINT{kMax, kMin}, true},
        {hmi::kBitLamp, CRect(kMax, 0, kMax, 0), POINT{kMin, kMax}, true},
        {hmi::kAnimation, CRect(kMin, 3, kMax, 3), POINT{kMax, kMax}, true},
        {hmi::kMeterDisplay, CRect(kMin, kMin, kMax, kMin), POINT{kMin, kMin}, true},
    };
    for (int zoom : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.type) << " zoom " << zoom);
            g_context.m_zoom = 1;
            auto source = NewObject(c.type);
            Fill(*source, 1);
            source->m_grouped = 0;
            source->m_rect = c.rect;
            source->m_textPos.fill(c.text);
            if (auto* part = dynamic_cast<CPartObject*>(source.get())) part->m_frameWidth = 0xFFFFFFFF;
            if (c.type == hmi::kPolygon || c.type == hmi::kAnimation) {
                // The list holds plain pointers and RemoveAll only forgets them, so the vertices
                // from Fill are deleted first. GetNext moves pos on before the object goes.
                for (POSITION pos = source->m_points.GetHeadPosition(); pos;) delete source->m_points.GetNext(pos);
                source->m_points.RemoveAll();
                source->m_points.AddTail(new CPointObject(kMin, kMax));
                source->m_points.AddTail(new CPointObject(kMax, kMin));
            }
            const std::vector<BYTE> bytes = Store(*source, 36);
            g_context.m_zoom = zoom;
            auto loaded = NewObject(c.type);
            EXPECT_EQ(Load(*loaded, bytes, 36), 0u);
            // A degenerate rectangle is placed again at the top left corner.
            if (c.degenerate) EXPECT_LE(loaded->m_rect.left, 8);
            // The answers are not compared; these calls run the hit and text arithmetic on
            // whatever was loaded.
            loaded->GetHitRect();
            loaded->GetLabelTextRect(0, 0);
            loaded->CentreStateTexts();
        }
    }
    g_context.m_zoom = 1;
}

TEST_F(ObjectRecord, PolygonVerticesUseTheObjectListForm) {
    CDrawObject o;
    o.m_type = hmi::kPolygon;
    o.m_rect = CRect(1, 2, 30, 40);
    o.m_points.AddTail(new CPointObject(1, 2));
    o.m_points.AddTail(new CPointObject(30, 40));
    std::vector<BYTE> bytes = Store(o, 10);
    Bytes tail;
    // After the base record's last two bytes comes the count 2. 0xFFFF announces a new class with
    // schema 1 and a name of 12 letters; the class then has index 1, so the second vertex names it
    // as 0x8001, the class bit 0x8000 plus that index.
    tail.u8(100).u8(0).u16(2).u16(0xFFFF).u16(1).u16(12);
    for (char c : std::string("CPointObject")) tail.u8(BYTE(c));
    tail.i32(1).i32(2).u16(0x8001).i32(30).i32(40);
    ASSERT_GE(bytes.size(), tail.b.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - long(tail.b.size()), bytes.end()), tail.b);
}

TEST_F(ObjectRecord, VertexListOfAnotherClassIsRejected) {
    Bytes b;
    BaseRecord(b, hmi::kPolygon, 1, RECT{0, 0, 9, 9}, 1);
    // CPartObject is a registered class with an 11-letter name, so it is refused for being the
    // wrong kind of object, not for an unknown name.
    b.u16(1).u16(0xFFFF).u16(1).u16(11);
    for (char c : std::string("CPartObject")) b.u8(BYTE(c));
    CDrawObject o;
    EXPECT_THROW(
        {
            try {
                Load(o, b.b, 10);
            } catch (CException* e) {
                // MFC exceptions are thrown as pointers and freed with Delete; the int then tells
                // EXPECT_THROW that one arrived.
                e->Delete();
                throw 1;
            }
        },
        int);
    // Nothing of another class may stay in the list, since code that reads it casts the entries to
    // CPointObject unchecked.
    EXPECT_EQ(o.m_points.GetCount(), 0);
}

// Hand-made part records of older formats.
void PartHead(Bytes& b, BYTE type) {
    // The common start of a part record. A test adds the tail of its type and then the base
    // record, in that order; the type byte opens both halves. The second address text comes back
    // as m_addrText[1].
    b.u8(type).str("d").u8(100).u8(0).u8(1).u8(2).str("5").str("6").u8(0).u8(0).u8(1).u8(1).u8(0).u8(0);
    b.u16(5).u16(5);
}

TEST_F(ObjectRecord, Version19NumericInputTakesWordLimits) {
    Bytes b;
    PartHead(b, hmi::kNumericInput);
    // The limits are 16 bits wide in this layout: 0xFFFF must widen to 65535 and not to a negative
    // number. The four words fill the low and high limit, then the low and high scale.
    b.u8(0).u8(1).u8(6).u8(2).u16(0xFFFF).u16(500).u16(7).u16(900);
    BaseRecord(b, hmi::kNumericInput, 1, RECT{10, 10, 100, 40}, 32);
    CPartObject o;
    EXPECT_EQ(Load(o, b.b, 19), 0u);
    EXPECT_EQ(o.m_limitLow, 0xFFFFu);
    EXPECT_EQ(o.m_limitHigh, 500u);
    EXPECT_EQ(o.m_scaleLow, 7u);
    EXPECT_EQ(o.m_scaleHigh, 900u);
    EXPECT_EQ(o.m_digits, 6);
    EXPECT_EQ(o.m_hasText, 1);
    EXPECT_EQ(o.m_usesLabel, 0u);
    EXPECT_STREQ(o.m_addrText[1], "6");
}

TEST_F(ObjectRecord, Version22Tails) {
    {
        Bytes b;
        PartHead(b, hmi::kBitLamp);
        // At version 22 the tail is a 16-bit style and a 32-bit m_valueA.
        b.u16(2).u32(300);
        BaseRecord(b, hmi::kBitLamp, 2, RECT{10, 10, 100, 40}, 32);
        CPartObject o;
        EXPECT_EQ(Load(o, b.b, 22), 0u);
        EXPECT_EQ(o.m_style, 2);
        EXPECT_EQ(o.m_valueA, 300u);
    }
    {
        // Before 22 a bit lamp has no tail: style and break time become 0.
        Bytes b;
        PartHead(b, hmi::kBitLamp);
        BaseRecord(b, hmi::kBitLamp, 2, RECT{10, 10, 100, 40}, 32);
        CPartObject o;
        EXPECT_EQ(Load(o, b.b, 21), 0u);
        EXPECT_EQ(o.m_style, 0);
        EXPECT_EQ(o.m_valueA, 0u);
    }
    {
        Bytes b;
        PartHead(b, hmi::kMovingShape);
        b.u16(3).u32(1).u32(2).u32(3).u32(4);
        BaseRecord(b, hmi::kMovingShape, 1, RECT{10, 10, 100, 40}, 32);
        CPartObject o;
        EXPECT_EQ(Load(o, b.b, 22), 0u);
        EXPECT_EQ(o.m_style, 3);
        EXPECT_EQ(o.m_scaleHigh, 4u);
    }
    {
        // A bitmap read from before 26 shows its library item's first state.
        Bytes b;
        PartHead(b, hmi::kBitmap);
        // Changes the low byte of the head's next-to-last word from 5 to 9, so the 0 expected in
        // m_paramA is not simply that word read back.
        b.b[b.b.size() - 4] = 9;
        BaseRecord(b, hmi::kBitmap, 1, RECT{10, 10, 100, 40}, 32);
        CPartObject o;
        EXPECT_EQ(Load(o, b.b, 22), 0u);
        EXPECT_EQ(o.m_paramA, 0);
    }
}

TEST_F(ObjectRecord, Version30TrendReadsThirdAddressTwiceAndKeepsTheSecond) {
    Bytes b;
    PartHead(b, hmi::kTrendDisplay);
    // This first copy of the third address supplies flag 1 and word count 2, which stay; its
    // device 3 and its text give way to those of the second copy.
    b.u8(3).str("first").u8(1).u8(2);
    // The two tables are interleaved, one pair for each channel, so channel 15 gets 40 + 15 = 55
    // in m_channelA.
    for (int i = 0; i < 16; ++i) b.u16(40 + i).u16(60 + i);
    // The second copy brings only device and text; the bytes after it are the key function, the
    // option and the 16-bit style.
    b.u8(8).str("second").u8(0x11).u8(4).u16(1);
    BaseRecord(b, hmi::kTrendDisplay, 2, RECT{10, 10, 100, 40}, 16);
    CPartObject o;
    EXPECT_EQ(Load(o, b.b, 30), 0u);
    EXPECT_EQ(o.m_addrDevice[2], 8);
    EXPECT_STREQ(o.m_addrText[2], "second");
    EXPECT_EQ(o.m_addrFlag[2], 1);
    EXPECT_EQ(o.m_addrWords[2], 2);
    EXPECT_EQ(o.m_channelA[15], 55);
    EXPECT_EQ(o.m_channelB[0], 60);
    EXPECT_EQ(o.m_keyFunction, 0x11);
    EXPECT_EQ(o.m_option, 4);
    EXPECT_EQ(o.m_style, 1);
    EXPECT_EQ(o.m_addrUseTag[2], 0u);
}

TEST_F(ObjectRecord, AsciiInputKeepsItsStyleInTheOptionByte) {
    CPartObject o;
    o.m_type = hmi::kAsciiInput;
    o.m_rect = CRect(0, 0, 40, 40);
    o.m_style = 0;
    o.m_option = 9;
    std::vector<BYTE> bytes = Store(o, 10);
    // Storing writes the style over m_option in the object itself, so the 9 is gone afterwards.
    EXPECT_EQ(o.m_option, 0);
    o.m_style = 1;
    CPartObject copy;
    Load(copy, Store(o, 10), 10);
    EXPECT_EQ(copy.m_style, 1);
    EXPECT_EQ(copy.m_hasText, 1);
}

TEST_F(ObjectRecord, TruncatedRecordThrows) {
    auto o = NewObject(hmi::kXYPlot);
    Fill(*o, 1);
    std::vector<BYTE> bytes = Store(*o, 10);
    // The cuts leave one byte, half the record, and all but the last byte; the last shows that
    // even the final byte is needed.
    for (size_t cut : {size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        CPartObject copy;
        bool threw = false;
        try {
            Load(copy, std::vector<BYTE>(bytes.begin(), bytes.begin() + long(cut)), 10);
        } catch (CException* e) {
            e->Delete();
            threw = true;
        }
        EXPECT_TRUE(threw) << cut;
    }
}

}  // namespace
