// The label list as CSV text, both ways.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/labelcsv.h"
#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"

namespace {

// Both lists hold plain pointers and the fixture owns the labels behind them. TearDown deletes
// them, also after a failed ASSERT has left the test early. A test that parses more than once must
// empty the read list itself before each further parse, as new labels would otherwise join the old
// ones.
class LabelCsvTest : public ::testing::Test {
protected:
    void TearDown() override {
        hmi::DeleteRecords(labels);
        hmi::DeleteRecords(read);
    }
    // The list keeps the new label, so the returned pointer is for filling in texts and must not
    // be deleted by the caller.
    CLabelObject* Add(const char* name, int states) {
        auto* label = new CLabelObject(name, BYTE(states));
        labels.AddTail(label);
        return label;
    }
    // The position i must exist, so check the count first.
    CLabelObject* Read(int i) { return static_cast<CLabelObject*>(read.GetAt(read.FindIndex(i))); }
    CObList labels;
    CObList read;
};

// The name comes first, then the four texts of state 0, then the four of state 1. Text takes the
// language first and the state second.
TEST_F(LabelCsvTest, PlainWordsExportUnquoted) {
    CLabelObject* label = Add("Pump", 2);
    const char* words[2][4] = {{"off", "aus", "arret", "apagado"}, {"on", "ein", "marche", "encendido"}};
    for (int s = 0; s < 2; ++s)
        for (int l = 0; l < 4; ++l) label->Text(l, s) = words[s][l];
    EXPECT_EQ(hmi::FormatLabelCsv(labels), "Pump,off,aus,arret,apagado,on,ein,marche,encendido\r\n");
}

TEST_F(LabelCsvTest, RoundTripWithQuotesCommasAndLineBreaks) {
    CLabelObject* a = Add("name, with comma", 2);
    a->Text(0, 0) = "first\r\nsecond";
    a->Text(1, 0) = "say \"stop\"";
    a->Text(3, 1) = "last";
    CLabelObject* b = Add("Plain", 1);
    b->Text(0, 0) = "x";
    const std::string csv = hmi::FormatLabelCsv(labels);
    // A line break within a text is written as a bare LF and becomes CR LF again on reading. The
    // six commas before "last" enclose five empty texts: languages 2 and 3 of state 0 and
    // languages 0 to 2 of state 1.
    EXPECT_EQ(csv,
              "\"name, with comma\",\"first\nsecond\",\"say \"\"stop\"\"\",,,,,,last\r\n"
              "Plain,x,,,\r\n");
    // Without its final line end the file reads the same.
    for (const std::string& text : {csv, csv.substr(0, csv.size() - 2)}) {
        hmi::DeleteRecords(read);
        hmi::ParseLabelCsv(text, read);
        ASSERT_EQ(read.GetCount(), 2);
        EXPECT_EQ(Read(0)->m_name, "name, with comma");
        EXPECT_EQ(Read(0)->m_stateCount, 2);
        EXPECT_EQ(Read(0)->Text(0, 0), "first\r\nsecond");
        EXPECT_EQ(Read(0)->Text(1, 0), "say \"stop\"");
        EXPECT_EQ(Read(0)->Text(3, 1), "last");
        EXPECT_EQ(Read(1)->m_name, "Plain");
        EXPECT_EQ(Read(1)->m_stateCount, 1);
        EXPECT_EQ(Read(1)->Text(0, 0), "x");
    }
}

// The texts up to the last non-empty field are divided by four and rounded up, with at least one
// state. In L,a,b,c,d,e the e is the fifth text, which makes two states. With no text at all the
// number of fields is used instead: twelve empty texts make three states.
TEST_F(LabelCsvTest, StateCountComesFromTheLastNonEmptyField) {
    struct Case {
        const char* line;
        int states;
    };
    const Case cases[] = {
        {"L,a,b,c,d,e,f,g,h,,,,\r\n", 2},  // trailing empty texts shorten it
        {"L,a,b,c,d,e\r\n", 2},            // name and five texts
        {"L,a\r\n", 1},
        {"L,,,,\r\n", 1},                  // a name alone still makes one state
        {"L,,,,,,,,,,,,\r\n", 3},          // every text empty: the field count decides
        {"L,,,,,,,,,x,,,\r\n", 3},
        {",,,,\r\n", 1},                   // all fields empty: the field count decides
        {",,,,,,,,\r\n", 2},
    };
    for (const auto& c : cases) {
        hmi::DeleteRecords(read);
        hmi::ParseLabelCsv(c.line, read);
        ASSERT_EQ(read.GetCount(), 1) << c.line;
        EXPECT_EQ(Read(0)->m_stateCount, c.states) << c.line;
    }
    hmi::DeleteRecords(read);
    hmi::ParseLabelCsv("L,a,b,c,d,e\r\n", read);
    EXPECT_EQ(Read(0)->Text(0, 1), "e");
    // The second state has just its first text in the line; the other languages are left empty.
    EXPECT_EQ(Read(0)->Text(1, 1), "");
}

TEST_F(LabelCsvTest, LabelOfEmptyTextsKeepsItsStateCount) {
    Add("Blank", 3);
    // 32 states of four texts and the name make 129 fields, so the reader's field limit must not
    // be lower than that.
    Add("Wide", 32);
    hmi::ParseLabelCsv(hmi::FormatLabelCsv(labels), read);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(Read(0)->m_stateCount, 3);
    EXPECT_EQ(Read(1)->m_stateCount, 32);
}

TEST_F(LabelCsvTest, MoreThanThirtyTwoStatesKeepsThirtyTwo) {
    std::string line = "Many";
    // The text at language l of state s is number 4 * s + l, so the last one kept is 4 * 31 + 3 =
    // 127. The texts 128 to 139 have no state left to go to.
    for (int i = 0; i < 140; ++i) line += "," + std::to_string(i);
    hmi::ParseLabelCsv(line + "\r\n", read);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(Read(0)->m_stateCount, 32);
    EXPECT_EQ(Read(0)->Text(3, 31), "127");
}

// Of the four lines only one has a comma. The stray, the empty and the unfinished last line must
// not turn into labels.
TEST_F(LabelCsvTest, LinesWithoutCommaAreSkipped) {
    hmi::ParseLabelCsv("stray\r\n\r\nGood,a,b,c,d\r\ntrailing", read);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(Read(0)->m_name, "Good");
}

}  // namespace
