// The CSV files of the tag and label lists: 8-bit text, fields separated by
// commas, records ended by carriage return and line feed, no header line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"

namespace hmi {

// A field as written: in quotes with every quote doubled when it holds a
// quote, a comma or a line break, else as it is.
CString QuoteCsvField(const CString& field);

// The records of a CSV text, read byte by byte:
// - a quote outside quotes opens quotes; inside, a doubled quote is one quote
//   and any other byte closes the field as a comma would and is consumed (a
//   line feed there also ends the record);
// - a comma outside quotes closes the field;
// - carriage returns are dropped everywhere; a line feed inside quotes stays
//   in the field;
// - a line feed outside quotes ends the record: the collected bytes become
//   its last field. A line on which no field was closed (no comma outside
//   quotes, no closing quote) is no record and is skipped, an empty line too;
//   so is such a line at the end of the text.
// Every record has at least one field. Fields have no length limit; fields
// past `maxFields` are dropped.
std::vector<std::vector<CString>> ReadCsvRecords(std::string_view text, size_t maxFields);

// What a line feed inside quotes does: stays in the field (labels, whose texts
// have lines), or, once a field of the line was closed, ends the record as one
// outside quotes would (tags: the export quotes only the name, the first field).
enum class CsvLineFeedInQuotes { kKept, kEndsRecord };

struct CsvRecords {
    std::vector<std::vector<CString>> records;
    // The line (counted from 1 by line feeds) on which quotes opened that the
    // text never closes, which took every later byte into one field; 0 when
    // every quote was closed.
    size_t openQuoteLine = 0;
};

// ReadCsvRecords with the choice of rule, telling of quotes left open.
CsvRecords ReadCsv(std::string_view text, size_t maxFields, CsvLineFeedInQuotes rule);

// A CSV file's bytes. False when it cannot be read.
bool ReadCsvFile(const CString& path, std::string& bytes);
// Writes through a temporary file renamed over `path`; false on failure, and
// the previous file stays.
bool WriteCsvFile(const CString& path, std::string_view bytes);

}  // namespace hmi
