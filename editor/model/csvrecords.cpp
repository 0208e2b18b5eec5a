#include "editor/model/csvrecords.h"

#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace hmi {

namespace {

// Larger files are refused rather than read into memory whole.
constexpr size_t kMaxCsvBytes = size_t(256) << 20;

class CsvReader {
public:
    CsvReader(size_t maxFields, CsvLineFeedInQuotes rule) : m_maxFields(maxFields), m_rule(rule) {}

    void Byte(char c) {
        Take(c);
        if (c == '\n') ++m_line;
    }

    CsvRecords Finish() {
        CsvRecords result;
        if (m_quoted && !m_afterQuote) result.openQuoteLine = m_quoteLine;
        if (m_afterQuote) CloseField(false);
        EndLine();
        result.records = std::move(m_records);
        return result;
    }

private:
    void Take(char c) {
        if (m_afterQuote) {
            m_afterQuote = false;
            if (c == '"') {
                m_field += '"';
                return;
            }
            CloseField(false);
            if (c == '\n') EndLine();
            return;
        }
        if (c == '\r') return;
        if (m_quoted) {
            if (c == '"')
                m_afterQuote = true;
            else if (c == '\n' && m_rule == CsvLineFeedInQuotes::kEndsRecord && m_closed > 0)
                EndLine();
            else
                m_field += c;
            return;
        }
        if (c == ',') {
            CloseField(true);
        } else if (c == '\n') {
            EndLine();
        } else {
            if (c == '"') {
                m_quoted = true;
                m_quoteLine = m_line;
            } else {
                m_field += c;
            }
            m_fieldOpen = true;
        }
    }

    // A comma opens the next field, even if it stays empty; the byte that
    // closes a quoted field does not.
    void CloseField(bool nextFieldOpen) {
        if (m_record.size() < m_maxFields) m_record.push_back(m_field);
        m_field.Empty();
        m_quoted = false;
        m_fieldOpen = nextFieldOpen;
        ++m_closed;
    }

    void EndLine() {
        if (m_closed > 0) {
            if (m_fieldOpen) CloseField(false);
            m_records.push_back(std::move(m_record));
        }
        m_record.clear();
        m_field.Empty();
        m_quoted = false;
        m_fieldOpen = false;
        m_closed = 0;
    }

    size_t m_maxFields;
    CsvLineFeedInQuotes m_rule;
    size_t m_line = 1;       // the line of the byte being read
    size_t m_quoteLine = 0;  // the line on which the open quotes opened
    std::vector<std::vector<CString>> m_records;
    std::vector<CString> m_record;
    CString m_field;
    size_t m_closed = 0;  // fields closed on this line
    bool m_quoted = false;
    bool m_fieldOpen = false;  // the line has a field after the last one closed
    bool m_afterQuote = false;  // a quote inside quotes was just read
};

}  // namespace

CString QuoteCsvField(const CString& field) {
    if (field.FindOneOf("\",\r\n") < 0) return field;
    CString quoted("\"");
    for (int i = 0; i < field.GetLength(); ++i) {
        if (field[i] == '"') quoted += '"';
        quoted += field[i];
    }
    quoted += '"';
    return quoted;
}

CsvRecords ReadCsv(std::string_view text, size_t maxFields, CsvLineFeedInQuotes rule) {
    CsvReader reader(maxFields, rule);
    for (char c : text) reader.Byte(c);
    return reader.Finish();
}

std::vector<std::vector<CString>> ReadCsvRecords(std::string_view text, size_t maxFields) {
    return ReadCsv(text, maxFields, CsvLineFeedInQuotes::kKept).records;
}

bool ReadCsvFile(const CString& path, std::string& bytes) {
    FileBytes file = ReadWholeFile(ResolvePath(static_cast<LPCTSTR>(path)), kMaxCsvBytes);
    if (file.status != FileBytes::kRead) return false;
    bytes = std::move(file.bytes);
    return true;
}

bool WriteCsvFile(const CString& path, std::string_view bytes) {
    return WriteWholeFileAtomic(ResolvePath(static_cast<LPCTSTR>(path)), bytes);
}

}  // namespace hmi
