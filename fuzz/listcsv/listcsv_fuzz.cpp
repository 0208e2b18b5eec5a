// Tag and label CSV imports over arbitrary text. The first byte picks the list
// (even: tags, odd: labels); the rest is the file. Whatever an import makes
// exports to a text that imports to the same export again, and an export
// leaves no quote open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/libraries/plctypelib.h"
#include "editor/libraries/tagcsv.h"
#include "editor/model/labelcsv.h"
#include "editor/model/namedrecords.h"

namespace {

const CPLCTypeLIB& Library() {
    static const CPLCTypeLIB* lib = [] {
        auto* made = new CPLCTypeLIB;
        const std::string text =
            "\"1\",\"Fuzz PLC\";\r\n"
            "\"B\",\"LB\",\"0\",\"D\",\"9999\",\"0\",\"D\",\"0\",\"0\"\r\n"
            "\"W\",\"LW\",\"8\",\"D\",\"9999\",\"0\",\"W\",\"0\",\"0\"\r\n"
            "\"W\",\"DM\",\"20\",\"H\",\"9999\",\"0\",\"W\",\"0\",\"0\";\r\n"
            "\"End\"\r\n";
        made->ParseTypeText(1, "", reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), 0);
        return made;
    }();
    return *lib;
}

// parse answers the line of a quote left open, 0 for none.
template <class Parse, class Format>
void RoundTrip(std::string_view text, Parse parse, Format format) {
    CObList list;
    parse(text, list);
    const std::string once = format(list);
    hmi::DeleteRecords(list);
    if (parse(once, list) != 0) std::abort();
    if (format(list) != once) std::abort();
    hmi::DeleteRecords(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        RoundTrip(text, [](std::string_view t, CObList& l) {
            hmi::ParseLabelCsv(t, l);
            return size_t(0);
        },
                  [](const CObList& l) { return hmi::FormatLabelCsv(l); });
    } else {
        RoundTrip(text, [](std::string_view t, CObList& l) { return hmi::ParseTagCsv(t, Library(), 0, l); },
                  [](const CObList& l) { return hmi::FormatTagCsv(l, Library(), 0); });
    }
    return 0;
}
