// The records of lamps, switches, keys, displays, windows, alarms, events,
// controls and trends: one table row per kind (object in, record bytes out),
// then the checks and project changes some of them make, and window 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/compiler/windowobjectcompiler.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"
#include "platform/base/bytes.h"
#include "tests/editor/compiler/compilertestsupport.h"

using compilertest::MakePart;

namespace {

// Expected record bytes, field by field.
struct Rec {
    // Starts a record with its two-letter tag; the calls that follow append fields in record
    // order, each returning the same Rec so that a row reads as one chain.
    explicit Rec(const char* tag) : b{BYTE(tag[0]), BYTE(tag[1])} {}
    Rec& U8(int v) {
        b.push_back(BYTE(v));
        return *this;
    }
    // Low byte first. Masking both halves lets a negative int through as well: -4 is appended as
    // FC FF.
    Rec& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    Rec& U32(DWORD v) { return U16(int(v & 0xFFFF)).U16(int(v >> 16)); }
    Rec& Rect(int l, int t, int r, int btm) { return U16(l).U16(t).U16(r).U16(btm); }
    // detail usually has one of two meanings: for a bit device the bit number within the word, for
    // a word device the word count, with 0x80 added when the flag is set. Some kinds below put
    // another value there.
    Rec& Addr(int device, int detail, DWORD address) { return U8(device).U8(detail).U32(address); }
    // No shape, no bitmap, no text.
    Rec& NoPictures() { return U16(0xFFFF).U16(0xFFFF).U16(0xFFFF); }
    std::vector<BYTE> b;
};

// Bit addresses count through 16-bit words, so the compiler is expected to split them: 35 is 2 *
// 16 + 3. Addresses on device 8 go into the record unsplit.
constexpr BYTE kBitDevice = 0;
constexpr BYTE kWordDevice = 8;

void SetAddress(CPartObject& part, int i, BYTE device, const char* text, BYTE words = 1, BYTE flag = 0) {
    part.m_addrDevice[size_t(i)] = device;
    part.m_addrText[size_t(i)] = text;
    part.m_addrWords[size_t(i)] = words;
    part.m_addrFlag[size_t(i)] = flag;
}

// setup runs on a part that is already placed and otherwise as MakePart built it, so a record also
// pins down the values that setup leaves alone.
struct Row {
    const char* name;
    BYTE type;
    std::function<void(CPartObject&)> setup;
    std::vector<BYTE> record;
};

// Every part is placed at (10, 20)-(110, 60) in window 12.
const Row kRows[] = {
    {"bit lamp", hmi::kBitLamp,
     [](CPartObject& p) {
         SetAddress(p, 0, kBitDevice, "35");  // word 2, bit 3
         p.m_style = 2;
         // Cut to one byte, 0x34: oversized test values like this one show how wide the record
         // field is.
         p.m_valueA = 0x1234;
     },
     Rec("BL").Rect(10, 20, 110, 60).Addr(0, 3, 2).U8(2).U8(0x34).NoPictures().b},
    {"word lamp", hmi::kWordLamp,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "100", 3, 1);
         p.m_stateCount = 4;
     },
     Rec("WL").Rect(10, 20, 110, 60).Addr(8, 0x83, 100).U8(0).U8(4).NoPictures().b},
    {"set bit", hmi::kSetBit,
     [](CPartObject& p) {
         SetAddress(p, 0, kBitDevice, "17");
         p.m_style = 6;
         p.m_paramA = 0x10A;
     },
     Rec("SB").Rect(10, 20, 110, 60).Addr(0, 1, 1).U8(6).U8(0x0A).NoPictures().b},
    {"set word, periodical", hmi::kSetWord,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "7");
         p.m_style = 6;
         // Stored in one byte as 300 - 256 = 44, while 70000 in a 16-bit field leaves 70000 -
         // 65536 = 4464.
         p.m_paramA = 300;
         p.m_valueA = 70000;
         p.m_valueB = 5;
     },
     Rec("SW").Rect(10, 20, 110, 60).Addr(8, 1, 7).U8(6).U8(44).U16(4464).U16(5).NoPictures().b},
    {"set word, constant", hmi::kSetWord,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "7");
         p.m_style = 0;
         // With style 0 this byte combines two parameters: paramA 3 fills the low half, and the
         // low half of paramB, 18 = 0x12, fills the high half, giving 0x23.
         p.m_paramA = 3;
         p.m_paramB = 18;
     },
     Rec("SW").Rect(10, 20, 110, 60).Addr(8, 1, 7).U8(0).U8(0x23).U16(0).U16(0).NoPictures().b},
    {"toggle switch", hmi::kToggleSwitch,
     [](CPartObject& p) {
         SetAddress(p, 0, kBitDevice, "33");
         SetAddress(p, 1, kBitDevice, "50");
         p.m_style = 3;
     },
     Rec("TS").Rect(10, 20, 110, 60).Addr(0, 1, 2).Addr(0, 2, 3).U8(3).U8(0).NoPictures().b},
    {"multistate switch", hmi::kMultiStateSwitch,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "9", 3, 1);
         SetAddress(p, 1, kWordDevice, "10", 2);
         p.m_style = 1;
         p.m_stateCount = 5;
     },
     Rec("MS").Rect(10, 20, 110, 60).Addr(8, 0x83, 9).Addr(8, 2, 10).U8(1).U8(5).NoPictures().b},
    {"function key", hmi::kFunctionKey,
     [](CPartObject& p) {
         p.m_keyFunction = 1;
         p.m_keyCode = 65;
         p.m_windowNo = 22;
         p.m_shapeLib = 81;
         p.m_shapeNo = 1;
         p.m_penColor = 6;
     },
     Rec("FK").Rect(10, 20, 110, 60).U8(1).U8(65).U16(22).U16(0xB106).U16(0xFFFF).U16(0xFFFF).b},
    {"numeric input", hmi::kNumericInput,
     [](CPartObject& p) {
         // Text positions are stored relative to the part's corner: 6 - 10 = -4, written as
         // 0xFFFC, and 22 - 20 = 2.
         p.m_textPos[0] = POINT{6, 22};  // left of the rectangle: a negative x offset
         SetAddress(p, 0, kWordDevice, "5", 2);
         SetAddress(p, 1, kWordDevice, "6", 2);  // no preset: the word address leaves 0
         p.m_format = 0;
         // formatB goes into the high half of the byte that holds format in its low half: 1 and 0
         // give 0x10, and the numeric display row gives 0x11.
         p.m_formatB = 1;
         p.m_digits = 4;
         p.m_decimals = 2;
         p.m_fontSize[0] = 3;
         p.m_textColor[0] = 0x1F5;
         p.m_limitLow = DWORD(-5);
         // Numeric parts keep their limits in 32 bits, so 100000 survives here; the moving shape
         // row stores the same limit in 16 bits as 34464.
         p.m_limitHigh = 100000;
         p.m_scaleLow = 0;
         p.m_scaleHigh = 1000;
     },
     Rec("NE").Rect(10, 20, 110, 60).U16(0xFFFC).U16(2).Addr(8, 2, 5).Addr(8, 0, 6).U8(0x10).U8(4).U8(2).U8(0)
         .U8(3).U8(0xF5).U32(DWORD(-5)).U32(100000).U32(0).U32(1000).U16(0xFFFF).U16(0).b},
    {"numeric display", hmi::kNumericDisplay,
     [](CPartObject& p) {
         // Digits, text colour and the upper scale value are not set in this row, so 4, 211 and 1
         // are what the record must hold without them.
         SetAddress(p, 0, kWordDevice, "5");
         p.m_format = 1;
         p.m_formatB = 1;
         p.m_limitHigh = 100000;
     },
     Rec("ND").Rect(10, 20, 110, 60).Addr(8, 1, 5).U8(0x11).U8(4).U8(0).U8(0).U8(0).U8(211).U32(0).U32(100000)
         .U32(0).U32(1).b},
    {"ASCII input", hmi::kAsciiInput,
     [](CPartObject& p) {
         p.m_textPos[0] = POINT{14, 22};
         SetAddress(p, 0, kWordDevice, "40", 4);
         SetAddress(p, 1, kBitDevice, "18");
         p.m_style = 2;
         p.m_fontSize[0] = 1;
     },
     Rec("AE").Rect(10, 20, 110, 60).U16(4).U16(2).Addr(8, 4, 40).Addr(0, 2, 1).U8(1).U8(211).U16(0xFFFF).U16(1).b},
    {"ASCII display", hmi::kAsciiDisplay,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "40", 4);
         p.m_textColor[0] = 7;
     },
     Rec("AD").Rect(10, 20, 110, 60).Addr(8, 4, 40).U8(0).U8(7).b},
    {"moving shape", hmi::kMovingShape,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "3", 2);
         p.m_style = 2;
         p.m_stateCount = 3;
         p.m_limitHigh = 100000;
         p.m_scaleHigh = 50;
     },
     Rec("MV").Rect(10, 20, 110, 60).Addr(8, 2, 3).U8(2).U8(3).U16(0).U16(34464).U16(0).U16(50).NoPictures().b},
    {"animation without a path", hmi::kAnimation,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "3");
         // An animation record carries no rectangle; two zero words and the frame size stand in
         // its place, the width cut from 70000 to 4464.
         p.m_frameWidth = 70000;
         p.m_frameHeight = 30;
         p.m_stateCount = 2;
     },
     Rec("AN").U16(0).U16(0).U16(4464).U16(30).Addr(8, 1, 3).U16(0xFFFF).U8(2).U8(0).NoPictures().b},
    {"bar graph", hmi::kBarGraph,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "3");
         // format 3 and formatB 1 share one 16-bit field, expected as 7.
         p.m_format = 3;  // grows to the left
         p.m_formatB = 1;
         // Each colour has its high byte set, so the expected 1, 2, 3 and 4 prove that one byte
         // per colour is kept.
         for (int c = 0; c < 4; ++c) p.m_textColor[size_t(c)] = WORD(0x100 + c + 1);
         p.m_limitLow = 10;
         p.m_limitHigh = 70000;
     },
     Rec("BG").Rect(10, 20, 110, 60).Addr(8, 1, 3).U16(7).U8(1).U8(2).U8(3).U8(4).U16(10).U16(4464).U16(0).U16(1)
         .U16(0xFFFF).U16(0xFFFF).b},
    {"meter", hmi::kMeterDisplay,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "3");
         p.m_formatB = 5;
         p.m_textColor[0] = 9;
         p.m_textColor[1] = 10;
         p.m_scaleHigh = 65537;
     },
     Rec("MD").Rect(10, 20, 110, 60).Addr(8, 1, 3).U16(5).U8(9).U8(10).U16(0).U16(1).b},
    {"indirect window", hmi::kIndirectWindow, [](CPartObject& p) { SetAddress(p, 0, kWordDevice, "12"); },
     Rec("WP").Rect(10, 20, 110, 60).Addr(8, 1, 12).U16(0).b},
    {"direct window", hmi::kDirectWindow,
     [](CPartObject& p) {
         SetAddress(p, 0, kBitDevice, "20");
         p.m_windowNo = 22;
     },
     Rec("WC").Rect(10, 20, 110, 60).Addr(0, 4, 1).U16(22).b},
    {"alarm display", hmi::kAlarmDisplay,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "12", 2);
         p.m_paramA = 5;
         p.m_paramB = 30;
     },
     Rec("AL").Rect(10, 20, 110, 60).Addr(8, 2, 12).U8(5).U8(30).b},
    {"alarm scan item, always a text", hmi::kAlarmScan,
     [](CPartObject& p) {
         SetAddress(p, 0, kBitDevice, "21");
         p.m_paramA = 1;
         p.m_paramB = 3;
     },
     Rec("AS").Addr(0, 5, 1).U8(1).U8(3).U16(0).b},
    {"alarm bar", hmi::kAlarmBar,
     [](CPartObject& p) {
         p.m_paramA = 2;
         p.m_paramB = 40;
     },
     Rec("AB").Rect(10, 20, 110, 60).U8(2).U8(40).b},
    {"event display", hmi::kEventDisplay,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "1", 3);
         SetAddress(p, 1, kWordDevice, "2", 1, 1);
         p.m_paramA = 6;
         p.m_paramB = 32;
         p.m_option = 2;
         // The third colour is stored apart from the first two, after the low byte of style and
         // keyFunction.
         p.m_textColor = {11, 12, 13};
         p.m_style = 0x104;
         p.m_keyFunction = 1;
     },
     Rec("ED").Rect(10, 20, 110, 60).Addr(8, 3, 1).U8(6).U8(32).Addr(8, 0x81, 2).U8(2).U8(11).U8(12).U8(4).U8(1)
         .U8(13).U16(0).b},
    {"event log item on a word", hmi::kEventLog,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "30", 2);
         p.m_paramA = 0x08;
         p.m_paramB = 4;
         p.m_valueA = 0x12345;
         p.m_style = 77;
     },
     Rec("EL").Addr(8, 2, 30).U8(0x08).U8(4).U16(0x2345).U16(77).U16(0).b},
    {"event log item on a bit", hmi::kEventLog,
     [](CPartObject& p) {
         // The word count 2 has no effect on a bit device: 37 is 2 * 16 + 5, so the detail byte is
         // the bit number 5.
         SetAddress(p, 0, kBitDevice, "37", 2);
         p.m_paramA = 0x01;
         p.m_paramB = 0;
         p.m_style = 0;
     },
     Rec("EL").Addr(0, 5, 2).U8(0x01).U8(0).U16(0).U16(0).U16(0).b},
    {"PLC control, write data", hmi::kPlcControl,
     [](CPartObject& p) {
         // Four words are set, yet the detail byte is 0x81: this control is recorded with one
         // word, and only the flag is kept.
         SetAddress(p, 0, kWordDevice, "50", 4, 1);
         p.m_style = 5;
     },
     Rec("RC").Addr(8, 0x81, 50).U8(5).U8(5).b},
    {"PLC control, hardcopy", hmi::kPlcControl,
     [](CPartObject& p) {
         SetAddress(p, 0, kBitDevice, "51", 4);
         p.m_style = 2;
     },
     Rec("RC").Addr(0, 3, 3).U8(2).U8(5).b},
    {"recipe transfer", hmi::kRecipeTransfer,
     [](CPartObject& p) {
         // The detail byte is neither word count nor flag here but the low byte of paramA, 300 -
         // 256 = 44; the full 300 follows later in the record.
         SetAddress(p, 0, kWordDevice, "60", 3, 1);
         p.m_paramA = 300;
         p.m_style = 1;
     },
     Rec("RP").Rect(10, 20, 110, 60).Addr(8, 44, 60).U8(1).U8(0).U16(300).NoPictures().b},
    {"trend display", hmi::kTrendDisplay,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "70", 2);  // two channels
         SetAddress(p, 1, kWordDevice, "80", 1, 1);
         p.m_style = 1;
     },
     Rec("TD").Rect(10, 20, 110, 60).U8(0).U8(1).Addr(8, 0x81, 80).U16(0).b},
    {"XY plot", hmi::kXYPlot,
     [](CPartObject& p) {
         SetAddress(p, 0, kWordDevice, "70", 1);
         SetAddress(p, 1, kBitDevice, "81");
         p.m_style = 1;
     },
     Rec("XY").Rect(10, 20, 110, 60).U8(0).U8(0).Addr(0, 1, 5).U16(0).b},
};

// A fresh fixture per row keeps the items and logged errors of one row out of the next. The checks
// are non-fatal, so one wrong record does not hide the rows after it, and SCOPED_TRACE names the
// row that failed.
TEST(PartRecords, OneRowPerKind) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        compilertest::WindowObjectFixture f;
        CPartObject* part = f.Add(MakePart(row.type, CRect(10, 20, 110, 60)));
        row.setup(*part);
        const CWindowObjectCompiler::Records records = f.Compile(1);
        EXPECT_EQ(records.count, 1);
        EXPECT_EQ(records.bytes, row.record);
        EXPECT_EQ(f.log.GetErrorCount(), 0);
    }
}

// Records refer to texts, channels and paths by item number, given out in part order. Three parts
// yield four items because the animation needs two.
TEST(PartRecords, TextsAndChannelsGoToTheItemStream) {
    compilertest::WindowObjectFixture f;
    CPartObject* lamp = f.Add(MakePart(hmi::kBitLamp, CRect(10, 20, 110, 60)));
    lamp->m_hasText = 1;
    lamp->m_stateCount = 2;
    lamp->m_stateText[0] = "Off";
    lamp->m_stateText[1] = "On";
    CPartObject* trend = f.Add(MakePart(hmi::kTrendDisplay, CRect(10, 20, 110, 60)));
    trend->m_addrWords[0] = 2;
    trend->m_textColor = {5, 6};
    trend->m_channelA = {100, 200};
    trend->m_channelB = {300, 400};
    CPartObject* animation = f.Add(MakePart(hmi::kAnimation, CRect(10, 20, 110, 60)));
    animation->m_points.AddTail(new CPointObject(1, 2));
    animation->m_hasText = 1;
    const CWindowObjectCompiler::Records records = f.Compile(1);
    ASSERT_EQ(records.count, 3);
    // The lamp's texts are item 0; the trend's channels item 1; the
    // animation's path item 2 before its texts, item 3.
    EXPECT_EQ(records.bytes[2 + 20], 0);
    // The lamp record is 24 bytes long. In the trend record the item number follows the tag, the
    // rectangle, two single bytes and one address: 2 + 8 + 2 + 6 = 18.
    EXPECT_EQ(records.bytes[24 + 2 + 16], 1);
    const size_t animation_at = 24 + 20;
    // The path number follows four words and the address, 8 + 6 = 14; the text number sits 8 bytes
    // later, behind two single bytes, the shape and the bitmap.
    EXPECT_EQ(records.bytes[animation_at + 2 + 14], 2);
    EXPECT_EQ(records.bytes[animation_at + 2 + 22], 3);
    EXPECT_EQ(f.items.GetCount(), 4);
    const std::vector<BYTE> items = f.Items();
    const size_t channels = 4 + 16 + 16;  // the lamp's item: the entries "Off" and "On" (padded)
    // After four head bytes each channel takes three words, low byte first: colour, channelA,
    // channelB. Channel 0 is 5, 100 and 300, the last written as 44, 1 because 300 = 256 + 44.
    const std::vector<BYTE> trendItem = {'H', 'A', 5, 2, 5, 0, 100, 0, 44, 1, 6, 0, 200, 0, 144, 1};
    ASSERT_GE(items.size(), channels + trendItem.size());
    EXPECT_EQ(std::vector<BYTE>(items.begin() + long(channels), items.begin() + long(channels + trendItem.size())),
              trendItem);
}

// Compiles four parts, three of them with a fault, in one window. Faults are logged in part order;
// the direct window and the lamp are named by tag and object id, the macro control by the id of
// the macro it wants.
TEST(PartRecords, ChecksAgainstTheProject) {
    compilertest::WindowObjectFixture f;
    CPartObject* direct = f.Add(MakePart(hmi::kDirectWindow, CRect(10, 20, 110, 60)));
    direct->m_windowNo = 30;  // no such window
    direct->m_objectId = 5;
    CPartObject* change = f.Add(MakePart(hmi::kPlcControl, CRect()));
    change->m_style = 0;
    SetAddress(*change, 0, kWordDevice, "4");
    CPartObject* macro = f.Add(MakePart(hmi::kPlcControl, CRect()));
    macro->m_style = 7;
    macro->m_paramA = 3;
    // The macro exists but is not marked for download, so the control that names id 3 must still
    // report -38.
    f.macros.AddTail(compilertest::MakeMacro(3, 0, "idle", ""));
    CPartObject* refused = f.Add(MakePart(hmi::kBitLamp, CRect(10, 20, 110, 60)));
    refused->m_addrText[0] = "x1";
    refused->m_objectId = 8;

    const CWindowObjectCompiler::Records records = f.Compile(1);
    EXPECT_EQ(records.count, 4);  // every record is still written
    EXPECT_EQ(hmi::GetLE16(&records.bytes[2 + 14]), 30);
    EXPECT_EQ(change->m_addrWords[0], 2);  // a window change reads two words, and the project keeps it
    // The direct window record takes 18 bytes, so this is the second record's detail byte, behind
    // its tag and device.
    EXPECT_EQ(records.bytes[18 + 3], 2);
    CMessageBuilder messages;
    ASSERT_EQ(f.log.GetErrorCount(), 3);
    EXPECT_EQ(f.log.GetErrors()[0], messages.BuildMessage(-35, "Window 12 : Part<WC_5>"));
    EXPECT_EQ(f.log.GetErrors()[1], messages.BuildMessage(-38, "3"));
    EXPECT_EQ(f.log.GetErrors()[2], messages.BuildMessage(-33, " Window 12 : Part<BL_8>"));

    // A downloaded macro with the id satisfies the control.
    compilertest::WindowObjectFixture g;
    // The unmarked macro with the same id comes first, so the search must not stop at it.
    g.macros.AddTail(compilertest::MakeMacro(3, 0, "idle", ""));
    g.macros.AddTail(compilertest::MakeMacro(3, 1, "run", ""));
    CPartObject* run = g.Add(MakePart(hmi::kPlcControl, CRect()));
    run->m_style = 7;
    run->m_paramA = 3;
    g.Compile(1);
    EXPECT_EQ(g.log.GetErrorCount(), 0);
}

// The expected list holds window 1's data transfers, then one sampling record for each trend or
// plot found in the other windows. A sampling record's zero-based position in this list is the
// number its display record carries, so CompileSamplingWindow runs before the displays are
// compiled.
TEST(SamplingWindow, DataTransfersThenOneSamplingRecordPerDisplay) {
    compilertest::WindowObjectFixture f;
    std::array<CObList, 30> windows;
    CPartObject* bits = MakePart(hmi::kDataTransfer, CRect());
    bits->m_style = 0;
    SetAddress(*bits, 0, kBitDevice, "19", 3);
    SetAddress(*bits, 1, kBitDevice, "36", 3);
    bits->m_paramA = 10;
    bits->m_paramB = 8;
    CPartObject* words = MakePart(hmi::kDataTransfer, CRect());
    words->m_style = 1;
    SetAddress(*words, 0, kWordDevice, "100", 4);
    SetAddress(*words, 1, kWordDevice, "200", 5, 1);
    windows[1].AddTail(bits);
    windows[1].AddTail(words);
    windows[1].AddTail(MakePart(hmi::kBitLamp, CRect()));  // not a window 1 record
    CPartObject* trend = MakePart(hmi::kTrendDisplay, CRect(0, 0, 239, 100));
    SetAddress(*trend, 0, kBitDevice, "35", 2);    // a bit address still gets channels and flag
    SetAddress(*trend, 2, kBitDevice, "50");
    trend->m_paramA = 60;
    // Ten points leave nine gaps over a width of 239, and 239 / 9 rounds down to 26, the step byte
    // expected in the DL record.
    trend->m_paramB = 10;
    trend->m_keyFunction = 0x11;
    trend->m_option = 25;
    windows[12].AddTail(trend);
    CPartObject* plot = MakePart(hmi::kXYPlot, CRect(0, 0, 99, 100));
    SetAddress(*plot, 0, kWordDevice, "7", 1, 1);
    plot->m_paramB = 1;  // one plot point: no step
    windows[20].AddTail(plot);

    const CWindowObjectCompiler::Records records = f.compiler.CompileSamplingWindow(windows.data(), 30, CSize(640, 480));
    EXPECT_EQ(records.count, 4);
    std::vector<BYTE> expected;
    for (const Rec& r : {Rec("DF").Addr(0, 3, 1).Addr(0, 4, 2).U8(0).U8(8).U8(10).U8(0),
                         Rec("DF").Addr(8, 4, 100).Addr(8, 0x85, 200).U8(1).U8(5).U8(5).U8(0),
                         Rec("DL").Addr(0, 2, 2).Addr(0, 2, 3).U16(60).U8(26).U8(10).U8(0x11).U8(25),
                         Rec("DX").Addr(8, 0x81, 7).Addr(0, 0, 0).U16(5).U8(0).U8(1).U8(0).U8(0)})
        expected.insert(expected.end(), r.b.begin(), r.b.end());
    EXPECT_EQ(records.bytes, expected);

    // The display records name their sampling records: 2 and 3.
    for (int w : {12, 20}) {
        // Each display is compiled alone, so its record starts at byte 0 and the sampling number
        // follows tag and rectangle at 2 + 8. The table rows for these kinds, compiled without a
        // sampling pass, have 0 there.
        f.objects.AddTail(windows[size_t(w)].RemoveHead());
        const CWindowObjectCompiler::Records display = f.Compile(1);
        EXPECT_EQ(display.bytes[2 + 8], w == 12 ? 2 : 3);
        // Without this the second round would compile the trend first and read its number again.
        delete f.objects.RemoveHead();
    }
    // Frees the remaining parts and also empties the lists, which the last check relies on.
    for (CObList& list : windows)
        while (!list.IsEmpty()) delete list.RemoveHead();

    // Nothing to sample: no records.
    EXPECT_EQ(f.compiler.CompileSamplingWindow(windows.data(), 30, CSize(640, 480)).count, 0);
}

}  // namespace
