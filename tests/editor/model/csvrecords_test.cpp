// Splitting CSV text into records and quoting fields for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/csvrecords.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Copies the fields into plain strings so that they can be compared with the tables below. The
// length goes along with the pointer, so a zero byte would not cut a field short.
Records Read(const std::string& text, size_t maxFields = 10) {
    Records out;
    for (const auto& record : hmi::ReadCsvRecords(text, maxFields)) {
        out.emplace_back();
        for (const CString& field : record) out.back().emplace_back(static_cast<LPCTSTR>(field), field.GetLength());
    }
    return out;
}

// A closing quote ends its field and takes the next byte with it, which is normally the comma. So
// "ab"cd,e reads as ab, then d, then e, with the c gone.
TEST(CsvRecords, Reading) {
    struct Case {
        const char* what;
        std::string text;
        Records want;
        size_t maxFields = 10;
    };
    // A line with neither a comma nor a closed quote gives no record, even as the last line, but a
    // line holding just one quoted field does. CR LF inside quotes is stored as a single LF.
    const std::vector<Case> cases = {
        {"plain lines", "a,b,c\r\nd,e,f\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"no final line end", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"bare line feeds", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"quoted comma and doubled quote", "\"x,\"\"y\"\"\",z\r\n", {{"x,\"y\"", "z"}}},
        {"quoted last field before the line end", "a,\"b\"\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"quoted last field before a bare line feed", "a,\"b\"\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"quoted last field at the end of the text", "a,\"b\"", {{"a", "b"}}},
        {"line break inside quotes", "\"one\r\ntwo\",x\r\n", {{"one\ntwo", "x"}}},
        {"byte after a closing quote is consumed", "\"ab\"cd,e\n", {{"ab", "d", "e"}}},
        {"quote in the middle of a field opens quotes", "ab\"c,d\",e\n", {{"abc,d", "e"}}},
        {"lines without a comma are skipped", "alone\r\n\r\n\na,b\r\nlast", {{"a", "b"}}},
        {"empty fields", ",,\r\n", {{"", "", ""}}},
        {"a closing quote closes a field too", "\"a,b\"\r\n\"c\"x\n", {{"a,b"}, {"c"}}},
        {"fields past the limit are dropped", "a,b,c,d,e\r\n", {{"a", "b", "c"}}, 3},
        {"unterminated quotes run to the end", "a,\"b,c\r\nd", {{"a", "b,c\nd"}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.text, c.maxFields), c.want) << c.what;
}

// The line counts from 1 and is the one where the open quote began; 0 means that the quotes were
// closed.
TEST(CsvRecords, TheLineOfQuotesLeftOpen) {
    using hmi::CsvLineFeedInQuotes;
    struct Case {
        std::string text;
        CsvLineFeedInQuotes rule;
        size_t line;
    };
    for (const Case& c : {Case{"a,\"b\r\nc\r\n", CsvLineFeedInQuotes::kKept, 1},
                          Case{"a,b\r\n\r\n\"c,d\ne", CsvLineFeedInQuotes::kEndsRecord, 3},
                          Case{"\"a\nb\nc", CsvLineFeedInQuotes::kEndsRecord, 1},
                          Case{"a,\"b\"\r\n\"c\"\"\"", CsvLineFeedInQuotes::kKept, 0},
                          Case{"a,\"b\"\"", CsvLineFeedInQuotes::kKept, 1}})
        EXPECT_EQ(hmi::ReadCsv(c.text, 3, c.rule).openQuoteLine, c.line) << c.text;
}

TEST(CsvRecords, LongFieldsAreKeptWhole) {
    const std::string big(5000, 'x');
    EXPECT_EQ(Read(big + "," + big + "\r\n"), (Records{{big, big}}));
}

// A comma, a quote, a CR or an LF is enough to put quotes around a field, and inner quotes are
// doubled. An empty field stays bare.
TEST(CsvRecords, Quoting) {
    EXPECT_EQ(hmi::QuoteCsvField("plain text"), "plain text");
    EXPECT_EQ(hmi::QuoteCsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(hmi::QuoteCsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(hmi::QuoteCsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(hmi::QuoteCsvField("cr\r"), "\"cr\r\"");
    EXPECT_EQ(hmi::QuoteCsvField(""), "");
}

}  // namespace
