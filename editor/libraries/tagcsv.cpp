/*
 * Converts the tag list to three-column CSV text and back, translating between device codes and
 * device names through the PLC type library. Both directions use the same slot, since a name has
 * meaning only within one PLC type.
 */
#include "editor/libraries/tagcsv.h"

#include "editor/libraries/plctypelib.h"
#include "editor/model/csvrecords.h"
#include "editor/model/tagobject.h"

namespace hmi {

namespace {

constexpr size_t kFields = 3;
constexpr BYTE kNoDevice = 255;

// Device and address are written unquoted, so they end before anything that
// would start a field, a quote or a line.
CString UpToSeparator(const CString& text) {
    // An address "12,5" is written as "12".
    const int end = text.FindOneOf("\",\r\n");
    return end < 0 ? text : text.Left(end);
}

BYTE DeviceCode(const CPLCTypeLIB& lib, WORD plcType, const CString& name) {
    // Free rows have empty names; an empty field names no device.
    if (name.IsEmpty()) return kNoDevice;
    // The narrowing turns an answer of -1 into 255, which equals kNoDevice.
    return BYTE(lib.FindDeviceCodeByName(plcType, name));
}

CTagObject* MakeTag(const std::vector<CString>& fields, const CPLCTypeLIB& lib, WORD plcType) {
    // A record with fewer than three fields reads as if the rest were empty.
    auto field = [&](size_t i) { return i < fields.size() ? fields[i] : CString(); };
    const BYTE code = DeviceCode(lib, plcType, field(1));
    // Only the name survives from such a record; its address field is dropped along with the
    // unknown device.
    if (code == kNoDevice)
        return new CTagObject(field(0), CTagObject::kBitMode, DeviceCode(lib, plcType, "LB"), "? (undefined)");
    // The library wants a row here, not a code, so the code is first turned into its row.
    const BYTE mode = lib.GetDeviceKind(plcType, lib.FindDeviceIndex(plcType, code));
    return new CTagObject(field(0), mode, code, field(2));
}

}  // namespace

std::string FormatTagCsv(const CObList& tags, const CPLCTypeLIB& lib, WORD plcType) {
    std::string out;
    for (POSITION pos = tags.GetHeadPosition(); pos;) {
        const auto* tag = static_cast<const CTagObject*>(tags.GetNext(pos));
        CString line = QuoteCsvField(tag->m_name);
        line += ',';
        line += UpToSeparator(lib.GetDeviceName(plcType, lib.FindDeviceIndex(plcType, tag->m_device)));
        line += ',';
        line += UpToSeparator(tag->m_address);
        line += "\r\n";
        out.append(static_cast<LPCTSTR>(line), size_t(line.GetLength()));
    }
    return out;
}

size_t ParseTagCsv(std::string_view text, const CPLCTypeLIB& lib, WORD plcType, CObList& tags) {
    // Ending a record at a quoted line feed limits how much an unclosed quote can swallow.
    const CsvRecords read = ReadCsv(text, kFields, CsvLineFeedInQuotes::kEndsRecord);
    for (const auto& record : read.records) tags.AddTail(MakeTag(record, lib, plcType));
    return read.openQuoteLine;
}

}  // namespace hmi
