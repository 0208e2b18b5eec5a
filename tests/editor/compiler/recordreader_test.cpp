// Records of every kind compiled, read back by the decompiler's record reader
// and compiled again: the same bytes come out. Addresses are checked against
// the shipped PLC type file both ways.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "editor/compiler/addressconverter.h"
#include "editor/compiler/compilelog.h"
#include "editor/compiler/glyphmaker.h"
#include "editor/compiler/itemreader.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/compiler/objectfiletables.h"
#include "editor/compiler/recordreader.h"
#include "editor/compiler/windowobjectcompiler.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"
#include "platform/base/bytes.h"
#include "platform/base/cmemfile.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"

using compilertest::MakeDrawing;
using compilertest::MakePart;
namespace dc = hmi::decompiler;

namespace {

// The index is the window number, so 13 entries are needed to reach window 12. The tests fill
// windows 1 and 12.
constexpr int kWindows = 13;
using Windows = std::array<CObList, kWindows>;

// The lists own their objects, but a CObList holds bare pointers and deletes nothing itself.
// Taking each head off before deleting it leaves the list empty and ready to fill again.
void Clear(Windows& windows) {
    for (CObList& list : windows)
        while (!list.IsEmpty()) delete list.RemoveHead();
}

// What one call of Compile produces. The two record streams stay apart because ReadBack has to put
// their objects into different windows, while both share one set of items.
struct Compiled {
    std::vector<BYTE> sampling;  // window 1's records
    std::vector<BYTE> window;    // window 12's records
    std::vector<BYTE> items;
    // Goes into the header that ReadBack builds in front of the items, since the item bytes alone
    // do not carry it there.
    WORD itemCount = 0;
    int errors = 0;
};

// Holds both sides of a round trip: a test fills first, Compile turns it into bytes, and ReadBack
// rebuilds the objects in second. Objects belong to the list they are in and are deleted with the
// fixture, so an object must never be in both at once.
class RecordReaderTest : public ::testing::Test {
protected:
    RecordReaderTest() {
        lib.ParseTypeText(0, CString(hmi::test::SourceDir() + "/data/PLCType.plb"), nullptr, 0, 0);
        // Type id 4 must stay the same as plcTypeId in ReadBack. Otherwise addresses would be
        // written by the rules of one PLC type and read by those of another.
        slot = SHORT(lib.FindPLCIndexById(4, 0));
    }
    ~RecordReaderTest() override {
        Clear(first);
        Clear(second);
        while (!labels.IsEmpty()) delete labels.RemoveHead();
    }

    // Each call starts with a new log, item file and glyph maker, so nothing carries over from an
    // earlier compile and the results of two calls can be compared byte for byte.
    Compiled Compile(Windows& windows) {
        std::array<CString, 4> fonts;
        CMemFile font16, font24, itemFile;
        CCompileLog log;
        CGlyphMaker glyphs(fonts, nullptr, font16, font24);
        CItemStream items(itemFile, glyphs, log, 4, false);
        CLibraryNumbers libraries;
        CObList tags, macros;
        CAddressConverter addresses(tags, &lib, slot, slot, log);
        CWindowObjectCompiler compiler(items, libraries, addresses, log,
                                       CWindowObjectCompiler::Project{[](WORD) { return true; }, &macros});
        Compiled out;
        log.SetCurrentWindow(1);
        out.sampling = compiler.CompileSamplingWindow(windows.data(), kWindows, CSize(640, 480)).bytes;
        log.SetCurrentWindow(12);
        out.window = compiler.CompileWindowObjects(windows[12], CSize(640, 480), 1, [](POSITION, CBaseObject*) {}).bytes;
        // Copied out here because itemFile is a local and is gone once the method returns.
        out.items = compilertest::Bytes(itemFile);
        out.itemCount = items.GetCount();
        out.errors = log.GetErrorCount();
        // An error fails the test with its own text but does not end it, so the byte comparisons
        // that follow still run.
        for (int i = 0; i < log.GetErrorCount(); ++i) ADD_FAILURE() << log.GetErrors()[i].str();
        return out;
    }

    // Reads the records of window 1, then of window 12, into `second`.
    void ReadBack(const Compiled& c) {
        // Builds an eight-byte header: six letters, then the item count with its low byte first in
        // bytes 6 and 7. The items follow from offset 8, and IndexItems can run only when all of
        // this is in place.
        file = {'H', 'A', 'N', 'D', 'L', 'E', 0, 0};
        hmi::PutLE16(&file[6], c.itemCount);
        file.insert(file.end(), c.items.begin(), c.items.end());
        positions = dc::IndexItems(file, 0, 10000);
        dc::CItemReader items(file, positions, characters, labels, false, true);
        dc::AddressTextContext context;
        context.types = &lib;
        context.plcTypeId = 4;
        dc::CRecordReader reader(context, items, libraryMaps, 10);
        // Pairs each stream with the window it was compiled from, which is also the index in
        // second that receives its objects.
        for (auto [bytes, w] : {std::pair{&c.sampling, 1}, std::pair{&c.window, 12}}) {
            dc::FileCursor at(*bytes, 0);
            // Ends at the last byte of the stream, or earlier once the cursor is no longer Ok, so
            // a record that is cut short cannot keep the loop going.
            while (at.Ok() && at.At() < bytes->size()) {
                const WORD tag = at.U16();
                std::unique_ptr<CBaseObject> object;
                const dc::CRecordReader::Result result = reader.Read(tag, at, object);
                // A failed ASSERT leaves only ReadBack, not the test that called it. The tests
                // therefore check the object counts in second afterwards.
                ASSERT_TRUE(result == dc::CRecordReader::kObject || result == dc::CRecordReader::kNoObject)
                    << char(tag & 0xFF) << char(tag >> 8);
                // A record may be read without yielding an object, and then nothing is added.
                // Otherwise release hands ownership to the list, which Clear empties later.
                if (object) second[size_t(w)].AddTail(object.release());
            }
        }
    }

    // The part belongs to first as soon as it is added. The returned pointer is only for setting
    // its fields and must not be deleted by the test.
    CPartObject* Part(int w, BYTE type, CRect rect = CRect(20, 20, 120, 80)) {
        CPartObject* part = MakePart(type, rect);
        first[size_t(w)].AddTail(part);
        return part;
    }

    CPLCTypeLIB lib;
    SHORT slot = 0;
    Windows first, second;
    CObList labels;
    std::vector<BYTE> file;
    std::vector<DWORD> positions;
    dc::CharacterTable characters;
    dc::LibraryMaps libraryMaps;
};

// Names the first record that differs, with the body offset and both bytes.
void ExpectSameRecords(const std::vector<BYTE>& after, const std::vector<BYTE>& before) {
    size_t at = 0;
    // Both streams are walked with one offset, and both must still hold the two tag bytes before
    // they are read.
    while (at + 2 <= before.size() && at + 2 <= after.size()) {
        const auto* kind = hmi::objfile::FindObjectRecordKind(hmi::GetLE16(&before[at]));
        ASSERT_NE(kind, nullptr);
        // Here i counts from the tag, so the body starts at i = 2. A difference at i = 6 is
        // reported as body offset 4.
        for (size_t i = 0; i < size_t(2 + kind->wBodySize); ++i) {
            // The length test comes first so that a shorter stream is not read past its end. The
            // missing byte is then shown as -1.
            if (at + i >= after.size() || after[at + i] != before[at + i]) {
                ADD_FAILURE() << "record " << char(before[at]) << char(before[at + 1]) << " body offset "
                              << int(i) - 2 << ": " << int(at + i < after.size() ? after[at + i] : -1) << " for "
                              << int(before[at + i]);
                // Leaves this record only. The walk goes on, so a later record can still report
                // its own first difference.
                break;
            }
        }
        // The step comes from the kind found in before, so after stays aligned only while its
        // records have the same kinds in the same order.
        at += 2 + kind->wBodySize;
    }
    // The walk stops at the shorter stream, so extra or missing records at the end show up only
    // here.
    EXPECT_EQ(after.size(), before.size());
}

// Word device LW (code 8) and bit device LB (code 0) of the shipped type.
void Word(CPartObject* p, int i, const char* text, BYTE words = 1, BYTE flag = 0) {
    p->m_addrDevice[size_t(i)] = 8;
    p->m_addrText[size_t(i)] = text;
    p->m_addrWords[size_t(i)] = words;
    p->m_addrFlag[size_t(i)] = flag;
}
// Sets the device and text only. A word count or flag given to the same address earlier by Word
// stays as it was.
void Bit(CPartObject* p, int i, const char* text) {
    p->m_addrDevice[size_t(i)] = 0;
    p->m_addrText[size_t(i)] = text;
}

TEST_F(RecordReaderTest, EveryKindComesBackToTheSameBytes) {
    // The only object in window 1, which is why the loop below leaves this kind out and second[1]
    // must end up with a count of one.
    CPartObject* transfer = Part(1, hmi::kDataTransfer, CRect());
    transfer->m_style = 1;
    Word(transfer, 0, "10", 2);
    Word(transfer, 1, "20", 3, 1);
    CDrawObject* line = MakeDrawing(hmi::kLine, CRect(10, 20, 110, 5));
    // The bottom, 5, lies above the top, 20, so the height is -15. The slant of the line must
    // survive without the rectangle being put in order.
    line->m_drawStyle = 2;
    first[12].AddTail(line);
    CDrawObject* polygon = MakeDrawing(hmi::kPolygon, CRect(5, 5, 50, 50));
    polygon->m_points.AddTail(new CPointObject(5, 5));
    polygon->m_filled = 1;
    polygon->m_fillPattern = 3;
    first[12].AddTail(polygon);
    first[12].AddTail(MakeDrawing(hmi::kScale, CRect(10, 10, 50, 30)));
    // Relies on the part types being consecutive values from kText to kXYPlot. A type added
    // between them is tested without further change.
    for (BYTE type = hmi::kText; type <= hmi::kXYPlot; ++type) {
        if (type == hmi::kDataTransfer) continue;
        CPartObject* p = Part(12, type);
        p->m_hasText = 1;
        p->m_stateText[0] = "On";
        Word(p, 0, "100", 2);
        Word(p, 1, "200");
        Bit(p, 2, "7");
        p->m_style = 1;
        p->m_paramA = 9;
        p->m_paramB = 10;
        if (type == hmi::kBitLamp || type == hmi::kSetBit || type == hmi::kToggleSwitch || type == hmi::kAlarmScan ||
            type == hmi::kDirectWindow || type == hmi::kEventLog) {
            // Replaces the word addresses set above, so this must come after them.
            Bit(p, 0, "35");
            Bit(p, 1, "40");
        }
        if (type == hmi::kPlcControl) p->m_style = 5;
        if (type == hmi::kEventLog) p->m_paramA = 0x01;  // triggered by a bit
        if (type == hmi::kMeterDisplay) p->m_rect = CRect(20, 20, 120, 70);  // a half dial: twice as wide as high
        if (type >= hmi::kNumericInput && type <= hmi::kAsciiDisplay) {
            // As the editor leaves a field: sized to its mask, its text at the corner.
            const bool numeric = type == hmi::kNumericInput || type == hmi::kNumericDisplay;
            p->m_hasText = 0;
            p->SetStateText(numeric ? p->GetNumericMask() : p->GetAsciiMask(), 0, 0, 0, RECT{0, 0, 640, 480}, TRUE);
            // Read after SetStateText so that the position is taken from the rectangle as that
            // call leaves it.
            p->m_textPos[0] = POINT{p->m_rect.left, p->m_rect.top};
        }
        if (type == hmi::kAnimation) p->m_points.AddTail(new CPointObject(30, 30));
        if (type == hmi::kTrendDisplay || type == hmi::kXYPlot) p->m_addrWords[0] = 2;
    }
    const Compiled before = Compile(first);
    ReadBack(before);
    EXPECT_EQ(second[12].GetCount(), first[12].GetCount());
    EXPECT_EQ(second[1].GetCount(), 1);
    // Compiles only what was read back. A field the reader loses shows up as a difference below,
    // provided it affects the compiled bytes.
    const Compiled after = Compile(second);
    EXPECT_EQ(after.sampling, before.sampling);
    ExpectSameRecords(after.window, before.window);
    EXPECT_EQ(after.items, before.items);
}

// An animation is placed by its path: read back, its rectangle is the
// bounding box of the points, which stay where they were, round after round.
TEST_F(RecordReaderTest, AnimationComesBackAroundItsPath) {
    using Path = std::vector<std::pair<LONG, LONG>>;
    // The x values run from 100 to 300 and the y values from 200 to 420, which gives the box
    // expected below. The part itself starts with Part's default rectangle, so that box can only
    // come from the points.
    const Path path = {{100, 200}, {300, 400}, {150, 420}};
    CPartObject* animation = Part(12, hmi::kAnimation);
    for (auto [x, y] : path) animation->m_points.AddTail(new CPointObject(x, y));
    Word(animation, 0, "100", 2);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // ReadBack appends to second, so second must be empty at the start of each round.
        ReadBack(Compile(first));
        ASSERT_EQ(second[12].GetCount(), 1);
        const auto* back = static_cast<const CPartObject*>(second[12].GetHead());
        const CRect& r = back->m_rect;
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{100, 200, 300, 420}));
        Path points;
        for (POSITION pos = back->m_points.GetHeadPosition(); pos;) {
            const auto* p = static_cast<const CPointObject*>(back->m_points.GetNext(pos));
            points.emplace_back(p->x, p->y);
        }
        // Compares the order of the points as well as their values.
        EXPECT_EQ(points, path);
        // What came back is compiled in the next round.
        Clear(first);
        for (size_t w = 0; w < first.size(); ++w) {
            // AddTail with a list copies the pointers, so for a moment both lists hold the same
            // objects. RemoveAll then drops them from second without deleting them, which leaves
            // one owner and prevents a double delete in the destructor.
            first[w].AddTail(&second[w]);
            second[w].RemoveAll();
        }
    }
}

}  // namespace
