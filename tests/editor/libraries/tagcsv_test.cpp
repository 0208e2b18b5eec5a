// The tag list as CSV text, both ways, against a small PLC type.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/libraries/plctypelib.h"
#include "editor/libraries/tagcsv.h"
#include "editor/model/namedrecords.h"
#include "editor/model/tagobject.h"
#include "plctypetext.h"

using plctest::Row;

namespace {

// Holds one small PLC type and two tag lists: `tags` for export and `read` for what the parser
// returns.
class TagCsvTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bit devices LB (code 0) and "X,Y" (21), word devices LW (8) and DM (20). The comma in
        // the last name is there to show what export does with a separator inside a device name.
        plctest::ParseText(lib, plctest::File({plctest::Block(
                                    {"1", "Test PLC"},
                                    {Row("B", "LB", "0"), Row("W", "LW", "8"), Row("W", "DM", "20"),
                                     Row("B", "X,Y", "21")})}));
    }
    // A CObList does not delete the objects it points to, so the records must be freed explicitly.
    void TearDown() override {
        hmi::DeleteRecords(tags);
        hmi::DeleteRecords(read);
    }
    // The index is not checked, so tests assert the count before they call this with fixed
    // numbers.
    CTagObject* Read(int i) { return static_cast<CTagObject*>(read.GetAt(read.FindIndex(i))); }
    CPLCTypeLIB lib;
    CObList tags;
    CObList read;
};

TEST_F(TagCsvTest, ExportQuotesOnlyTheName) {
    tags.AddTail(new CTagObject("a,b", CTagObject::kWordMode, 20, "100"));
    tags.AddTail(new CTagObject("say \"x\"", CTagObject::kBitMode, 0, "5"));
    tags.AddTail(new CTagObject("cut", CTagObject::kBitMode, 21, "7,8\"9"));
    tags.AddTail(new CTagObject("gone", CTagObject::kWordMode, 99, "1"));
    // A name with a comma or quote is quoted and its quotes doubled. Device and address are cut at
    // their first comma instead: "X,Y" becomes X and 7,8"9 becomes 7. Code 99 is not in the PLC
    // type and is written as a question mark.
    EXPECT_EQ(hmi::FormatTagCsv(tags, lib, 0),
              "\"a,b\",DM,100\r\n"
              "\"say \"\"x\"\"\",LB,5\r\n"
              "cut,X,7\r\n"
              "gone,?,1\r\n");
}

TEST_F(TagCsvTest, RoundTripWithAndWithoutFinalLineEnd) {
    tags.AddTail(new CTagObject("a,b", CTagObject::kWordMode, 20, "100"));
    tags.AddTail(new CTagObject("q\"\"q", CTagObject::kBitMode, 0, "5"));
    tags.AddTail(new CTagObject("Word", CTagObject::kWordMode, 8, "300"));
    const std::string csv = hmi::FormatTagCsv(tags, lib, 0);
    // The second text lacks the closing CR and LF, two characters, and must still yield its last
    // record.
    for (const std::string& text : {csv, csv.substr(0, csv.size() - 2)}) {
        hmi::DeleteRecords(read);
        hmi::ParseTagCsv(text, lib, 0, read);
        ASSERT_EQ(read.GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const auto* want = static_cast<CTagObject*>(tags.GetAt(tags.FindIndex(i)));
            EXPECT_EQ(Read(i)->m_name, want->m_name);
            // The text has no column for the mode, so it has to be recovered from the device: DM
            // gives word mode, LB bit mode.
            EXPECT_EQ(Read(i)->m_mode, want->m_mode);
            EXPECT_EQ(Read(i)->m_device, want->m_device);
            EXPECT_EQ(Read(i)->m_address, want->m_address);
        }
    }
}

TEST_F(TagCsvTest, ImportRules) {
    hmi::ParseTagCsv("\"two \"\"\"\" quotes\",DM,1\r\n"  // a doubled quote is one quote
                     "Nowhere,ZZ,4\r\n"                   // a device the PLC type lacks
                     "no comma here\r\n"                  // skipped
                     "Lamp,LB,\"9\"\r\n"                  // quoted address before the line end
                     "Extra,LW,3,more,fields\r\n"
                     "\"Quoted, alone\"\r\n"              // a name and nothing else
                     "Last,ZZ,5",                         // no final line end
                     lib, 0, read);
    // Seven lines go in and the one without a comma is dropped.
    ASSERT_EQ(read.GetCount(), 6);
    EXPECT_EQ(Read(0)->m_name, "two \"\" quotes");
    EXPECT_EQ(Read(0)->m_device, 20);
    EXPECT_EQ(Read(0)->m_mode, CTagObject::kWordMode);
    // The unknown or absent device turns into code 0 in bit mode, and the address in the text is
    // discarded: the 4 of "Nowhere" and the 5 of "Last" do not survive.
    for (int i : {1, 4, 5}) {
        EXPECT_EQ(Read(i)->m_device, 0) << i;
        EXPECT_EQ(Read(i)->m_mode, CTagObject::kBitMode) << i;
        EXPECT_EQ(Read(i)->m_address, "? (undefined)") << i;
    }
    EXPECT_EQ(Read(2)->m_name, "Lamp");
    EXPECT_EQ(Read(2)->m_address, "9");
    EXPECT_EQ(Read(3)->m_device, 8);
    EXPECT_EQ(Read(3)->m_address, "3");
    EXPECT_EQ(Read(4)->m_name, "Quoted, alone");
    EXPECT_EQ(Read(5)->m_name, "Last");
}

TEST_F(TagCsvTest, ALineFeedInQuotesEndsTheRecordOncePastTheName) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names, addresses;
        // The line, counted from 1, where a quote opens that is never closed; 0 when there is
        // none.
        size_t openQuoteLine;
    };
    const std::vector<Case> cases = {
        // The address ends at the line feed; the quote after "2" opens quotes
        // that run to the end of the text.
        {"line feed in a quoted address", "x,DM,\"1\n2\"\r\ny,DM,3\r\n", {"x"}, {"1"}, 2},
        {"line feed in a quoted device", "x,\"DM\n5\r\ny,DM,3\r\n", {"x", "y"}, {"", "3"}, 0},
        {"a name keeps its line feed", "\"two\nlines\",DM,4\r\n", {"two\nlines"}, {"4"}, 0},
        {"an unterminated quote takes the rest", "a,DM,1\r\n\"b,DM,2\r\nc,DM,3\r\n", {"a"}, {"1"}, 2},
        {"a quote closed at the end of the text", "a,DM,\"1\"", {"a"}, {"1"}, 0},
    };
    for (const Case& c : cases) {
        hmi::DeleteRecords(read);
        // In the second case the device's quote ends with its line, so the result is 0, the
        // remaining "5" is skipped for want of a comma, and y is read normally. In the fourth, the
        // quote before b swallows c as well.
        EXPECT_EQ(hmi::ParseTagCsv(c.text, lib, 0, read), c.openQuoteLine) << c.what;
        std::vector<std::string> names, addresses;
        for (int i = 0; i < read.GetCount(); ++i) {
            names.emplace_back(static_cast<LPCTSTR>(Read(i)->m_name));
            addresses.emplace_back(static_cast<LPCTSTR>(Read(i)->m_address));
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(addresses, c.addresses) << c.what;
    }
}

TEST_F(TagCsvTest, WithoutLbAnUnknownDeviceGets255) {
    CPLCTypeLIB other;
    plctest::ParseText(other, plctest::File({plctest::Block({"2", "No LB"}, {Row("W", "D", "3")})}));
    hmi::ParseTagCsv("t,Q,1\r\nu,,2\r\n", other, 0, read);
    ASSERT_EQ(read.GetCount(), 2);
    // Code 255 marks a device that could not be resolved when the type has no LB to fall back on;
    // an empty device name, as in the second record, is treated the same way.
    EXPECT_EQ(Read(0)->m_device, 255);
    EXPECT_EQ(Read(1)->m_device, 255);
    EXPECT_EQ(Read(1)->m_address, "? (undefined)");
}

}  // namespace
