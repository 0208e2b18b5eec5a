#include "editor/model/labelcsv.h"

#include <algorithm>

#include "editor/model/csvrecords.h"
#include "editor/model/labelobject.h"

namespace hmi {

namespace {

constexpr int kLanguages = CLabelObject::kLanguages;
constexpr size_t kFields = 1 + kLanguages * CLabelObject::kMaxStates;

CString WithoutCarriageReturns(const CString& text) {
    CString out(text);
    out.Remove('\r');
    return out;
}

// A line feed read from a file is a line break of the text.
CString WithLineBreaks(const CString& field) {
    CString out;
    for (int i = 0; i < field.GetLength(); ++i) {
        if (field[i] == '\n') out += '\r';
        out += field[i];
    }
    return out;
}

CLabelObject* MakeLabel(const std::vector<CString>& fields) {
    // Fields up to the last non-empty text; when every text is empty the
    // number of fields keeps the state count a label of empty texts exports.
    size_t used = fields.size();
    while (used > 1 && fields[used - 1].IsEmpty()) --used;
    if (used <= 1) used = fields.size();
    // A record of a name alone still makes a label of one state, as the
    // dialogs make them; with none it would be exported as a line without a
    // comma, which is no record.
    const int states = std::clamp<int>(int(used + 2) / kLanguages, 1, CLabelObject::kMaxStates);
    auto* label = new CLabelObject(fields[0], BYTE(states));
    for (int s = 0; s < states; ++s) {
        for (int l = 0; l < kLanguages; ++l) {
            const size_t f = 1 + size_t(kLanguages * s + l);
            if (f < fields.size()) label->Text(l, s) = WithLineBreaks(fields[f]);
        }
    }
    return label;
}

}  // namespace

std::string FormatLabelCsv(const CObList& labels) {
    std::string out;
    for (POSITION pos = labels.GetHeadPosition(); pos;) {
        const auto* label = static_cast<const CLabelObject*>(labels.GetNext(pos));
        CString line = QuoteCsvField(label->m_name);
        const int states = std::min<int>(label->m_stateCount, CLabelObject::kMaxStates);
        for (int s = 0; s < states; ++s) {
            for (int l = 0; l < kLanguages; ++l) {
                line += ',';
                line += QuoteCsvField(WithoutCarriageReturns(label->Text(l, s)));
            }
        }
        line += "\r\n";
        out.append(static_cast<LPCTSTR>(line), size_t(line.GetLength()));
    }
    return out;
}

size_t ParseLabelCsv(std::string_view text, CObList& labels) {
    const CsvRecords read = ReadCsv(text, kFields, CsvLineFeedInQuotes::kKept);
    for (const auto& record : read.records) labels.AddTail(MakeLabel(record));
    return read.openQuoteLine;
}

}  // namespace hmi
