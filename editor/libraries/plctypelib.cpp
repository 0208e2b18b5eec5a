/*
 * Parses quoted, sectioned text into tables of PLC types and their device rows, and answers
 * lookups on them. ParseTypeText takes the type file or a block in memory; both go through
 * ParseText, which steps a ScanState through alternating header and row sections and hands each
 * closed field to StoreHeaderField or StoreRowField. A header's id field claims the next slot from
 * m_plcCount, and the fields and rows after it land in that slot. Slots add up across calls, so
 * parse order decides their numbers, and searches by id, code or name take the first match.
 */
#include "editor/libraries/plctypelib.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "editor/libraries/decimalfield.h"
#include "editor/model/buildprofile.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/messagereport.h"
#include "platform/base/carchive.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

IMPLEMENT_SERIAL(CPLCTypeLIB, CObject, 1)

namespace {

using namespace hmi::plctype;

// Names some PLC type files and packages spell in older ways, and the names
// the editor shows for them. Compared exactly, first match wins.
constexpr std::pair<std::string_view, std::string_view> kRenames[] = {
    {"siemens Bridge_MPI Adapter", "SIEMENS Bridge_MPI Adapter"},
    {"Siemens S7/300 PC adapter", "SIEMENS S7/300 PC Adapter"},
    {"SIEMENS S7/300 HMI adapter", "SIEMENS S7/300 HMI Adapter"},
    {"Modbus RTU Server", "MODBUS RTU Server"},
    {"Toshiba T serial", "Toshiba T Serial"},
    {"Modbus RTU Extend V3[Aux]", "MODBUS RTU Extend [AUX V3.00]"},
    {"Modbus RTU Extend V3", "MODBUS RTU Extend [PDS V3.00]"},
    {"[pds]Sharp JW Series Ver1.0", "SHARP JW Series [PDS V1.00]"},
    {"[pds]OMRON CQM1H-CPU61 Ver10", "OMRON CQM1H-CPU61 [PDS V1.00]"},
    {"[PDS] LG GLOFA Cnet Ver2.00", "LG GLOFA Cnet [PDS V2.00]"},
    {"[pds]hmi70AsciiDriver V3.1", "HMI70ASCII Driver [PDS V3.10]"},
    {"[PDS]AB Logix DF1 V2.00", "AB Logix DF1 [PDS V2.00]"},
    {"[PDS]FX2N-10GM/20GM V1.01", "FX2N-10GM/20GM [PDS V1.01]"},
    {"[pds]Fuji NB Series Ver1.0", "FUJI NB Series [PDS V1.00]"},
    {"[PDS]YOKOGAWA Series V1.04", "YOKOGAWA Series [PDS V1.04]"},
    {"[PDS]MITSUBISHI Melsec_Q v2", "MITSUBISHI QJ71 [PDS V2.00]"},
    {"MITSUBISHI Melsec_Q[pds]", "MITSUBISHI Melsec_Q [PDS V1.00]"},
    {"[PDS]OMRON CJ1/CS1 V1.2", "OMRON CJ1/CS1 [PDS V1.20]"},
    {"[PDS]keyence KV-16DT V2.0", "KEYENCE KV/Visual KV [PDS V2.00]"},
    {"Compumotor 6K series", "COMPUMOTOR 6K Series [PDS V1.00]"},
    {"MITSUBISHI FX2n D(bit)", "MITSUBISHI FX2n D(bit) [PDS V1.00]"},
    {"SAIA PCD PGU mode", "SAIA PCD PGU Mode [PDS V1.00]"},
    {"SAIA PCD S-BUS mode", "SAIA PCD S-BUS Mode [PDS V1.00]"},
    {"Taian TP02", "TAIAN TP02 [PDS V1.00]"},
};

// The result views either a literal of the table or the caller's own text, so it must be copied
// before that text goes away. Because whole names are compared, "Modbus RTU Extend V3" does not
// catch the entry that ends in "[Aux]".
std::string_view RenamedPlcName(std::string_view name) {
    for (const auto& [from, to] : kRenames)
        if (name == from) return to;
    return name;
}

// The PLC type file is small text; a file beyond this is not one.
constexpr size_t kMaxTypeFileBytes = 64u << 20;

}  // namespace

// The scanner's place in the text: header or rows, the field number within
// the header or row, the row of the block and the slot its block fills (-1
// while no block is being filled, or for a block beyond the last slot).
struct CPLCTypeLIB::ScanState {
    bool inRows = false;
    int field = 1;
    int row = 0;
    int slot = -1;
};

CPLCTypeLIB::CPLCTypeLIB()
    : m_deviceNames(kMaxPlcTypes),
      m_deviceCodes(kMaxPlcTypes),
      m_deviceKinds(kMaxPlcTypes),
      m_deviceRadix(kMaxPlcTypes),
      m_deviceMax(kMaxPlcTypes),
      m_deviceMin(kMaxPlcTypes),
      m_deviceFormats(kMaxPlcTypes),
      m_deviceOffsets(kMaxPlcTypes),
      m_deviceWordOffsets(kMaxPlcTypes) {
    // Each slot gets its free rows before any text is parsed, so lookups on an unused slot find no
    // device.
    for (int p = 0; p < kMaxPlcTypes; ++p) ClearRows(p);
    m_slotDriver.fill(-1);
}

// Puts a slot back to having no devices. The kind kFreeRow is what hides a row from searches by
// code; the code alone cannot, since 0 is also a valid device code.
void CPLCTypeLIB::ClearRows(int p) {
    m_deviceNames[p].fill(CString("?"));
    m_deviceCodes[p].fill(0);
    m_deviceKinds[p].fill(kFreeRow);
    m_deviceRadix[p].fill(0);
    m_deviceMax[p].fill(0);
    m_deviceMin[p].fill(0);
    m_deviceFormats[p].fill(3);
    m_deviceOffsets[p].fill(0);
    m_deviceWordOffsets[p].fill(0);
}

// Source 0 reads the file at the path and ignores the block and the flag; any other source parses
// the block and ignores the path. Only the low byte of driverFlag is kept, as the auxiliary flag
// of each type the block defines.
void CPLCTypeLIB::ParseTypeText(int source, const CString& path, const BYTE* block, DWORD size, DWORD driverFlag) {
    if (source == 0) {
        hmi::FileBytes file = hmi::ReadWholeFile(hmi::ResolvePath(path.view()), kMaxTypeFileBytes);
        if (file.status != hmi::FileBytes::kRead) {
            // The built-in type goes in before the report, so the library already offers a type
            // when the message appears.
            SetBuiltInType();
            ReportMissingFile(path);
            return;
        }
        ParseText(file.bytes, 0);
        return;
    }
    if (!block) return;
    ParseText(std::string_view(reinterpret_cast<const char*>(block), size), BYTE(driverFlag));
}

// Every byte is examined, the last one too, so a text that ends with a
// field's closing quote keeps that field.
void CPLCTypeLIB::ParseText(std::string_view text, BYTE auxFlag) {
    // The state lives for one text only: each call starts in a header section with no slot
    // claimed, while m_plcCount carries on from earlier calls.
    ScanState s;
    bool inQuote = false;
    std::string field;
    for (char c : text) {
        if (c == kBlockEnd) {
            // Also inside quotes: a field cannot hold ';', and an open quote
            // stays open into the next section.
            if (s.inRows) s.row = 0;
            // Sections alternate: the first ';' ends a header and opens its rows, the second ends
            // the rows and opens the next header. The row number returns to 0 only when rows end,
            // ready for the next block.
            s.inRows = !s.inRows;
            s.field = 1;
            continue;
        }
        // This test comes before the quote test, so within rows the character ends the row even
        // inside quotes. In a header it is ordinary text.
        if (c == kRowEnd && s.inRows) {
            s.field = 1;
            // Keeps s.row a valid index for StoreRowField. Reaching the limit ends the scan of the
            // whole text, not just of this block.
            if (++s.row >= kMaxRows) return;
            continue;
        }
        if (c == kQuote) {
            if (!inQuote) {
                inQuote = true;
                field.clear();
                continue;
            }
            inQuote = false;
            // The end field is tested before storing, so it never reaches a table, and whatever
            // follows it is not read.
            if (field == kEndField) return;
            if (s.inRows)
                StoreRowField(s, field);
            else
                StoreHeaderField(s, field, auxFlag);
            continue;
        }
        if (inQuote && field.size() < size_t(kFieldMax)) field += c;
    }
}

// The id field has to come before the name and driver fields, because it picks the slot they are
// stored in.
void CPLCTypeLIB::StoreHeaderField(ScanState& s, std::string_view field, BYTE auxFlag) {
    int fieldNo = s.field++;
    if (fieldNo == kHeaderId) {
        // A block beyond the last slot is ignored whole.
        // The older build's library holds fewer PLC types.
        const int capacity = std::min(int(kMaxPlcTypes), hmi::Build().libraries.plcTypeSlots);
        // The slot is the count before the increment: with 3 types loaded the new one goes to slot
        // 3 and the count becomes 4. At capacity the slot becomes -1, which makes the rest of the
        // block fall through without being stored.
        s.slot = m_plcCount < capacity ? m_plcCount++ : -1;
        if (s.slot < 0) return;
        // The slot may hold the built-in type; none of its rows stays.
        ClearRows(s.slot);
        m_plcIds[s.slot] = WORD(hmi::DecimalField(field));
        m_auxFlags[s.slot] = auxFlag;
        return;
    }
    if (s.slot < 0) return;
    if (fieldNo == kHeaderName)
        m_plcNames[s.slot] = CString(hmi::Build().libraries.renamePlcTypes ? RenamedPlcName(field) : field);
    else if (fieldNo == kHeaderDriver)
        m_driverBinaries[s.slot] = CString(field);
}

void CPLCTypeLIB::StoreRowField(ScanState& s, std::string_view field) {
    int fieldNo = s.field;
    // Wrapping to field 1 does not advance the row; only the row end character does, so surplus
    // fields overwrite the same row from its first field.
    s.field = fieldNo == kRowFieldCount ? 1 : fieldNo + 1;
    // Fields of an ignored block are still counted above, but nothing is stored.
    if (s.slot < 0) return;
    const int p = s.slot, i = s.row;
    switch (fieldNo) {
        // Only the first letter counts, in either case. Another letter or an empty field leaves
        // the kind as ClearRows set it, so the row stays free and searches by code skip it.
        case kRowKind: {
            char letter = field.empty() ? '\0' : UpperAscii(field[0]);
            if (letter == 'B') m_deviceKinds[p][i] = kBitDevice;
            if (letter == 'W') m_deviceKinds[p][i] = kWordDevice;
            break;
        }
        case kRowName: m_deviceNames[p][i] = CString(field); break;
        case kRowCode: m_deviceCodes[p][i] = WORD(hmi::DecimalField(field)); break;
        case kRowRadix: m_deviceRadix[p][i] = RadixCode(field); break;
        case kRowMax: m_deviceMax[p][i] = hmi::DecimalField(field); break;
        case kRowMin: m_deviceMin[p][i] = hmi::DecimalField(field); break;
        case kRowFormat:
            // The kind decides which format table applies, so the kind field must be stored before
            // the format field of the same row.
            m_deviceFormats[p][i] = m_deviceKinds[p][i] == kBitDevice ? BitFormatCode(field) : WordFormatCode(field);
            break;
        case kRowOffset: m_deviceOffsets[p][i] = LONG(hmi::DecimalField(field)); break;
        case kRowWordOffset: m_deviceWordOffsets[p][i] = LONG(hmi::DecimalField(field)); break;
    }
}

// Without a PLC type file the editor still offers one PLC type, in slot 0;
// the count stays 0 so the first package type takes the slot over.
void CPLCTypeLIB::SetBuiltInType() {
    // Rows 2 and up are not touched here; they keep the free state they already have.
    m_plcIds[0] = 0;
    m_auxFlags[0] = 0;
    m_plcNames[0] = "OMRON";
    struct Row {
        const char* name;
        WORD code;
        BYTE kind;
        DWORD max;
        BYTE format;
    };
    const Row rows[] = {{"IR", 0, kBitDevice, 999, 0}, {"DM", 1, kWordDevice, 9999, 3}};
    for (int i = 0; i < 2; ++i) {
        m_deviceNames[0][i] = rows[i].name;
        m_deviceCodes[0][i] = rows[i].code;
        m_deviceKinds[0][i] = rows[i].kind;
        m_deviceRadix[0][i] = kRadixDecimal;
        m_deviceMax[0][i] = rows[i].max;
        m_deviceMin[0][i] = 0;
        m_deviceFormats[0][i] = rows[i].format;
    }
}

void CPLCTypeLIB::ReportMissingFile(const CString& path) const {
    // With no handler installed the message goes out through the general report; an installed
    // handler gets the finished text and the title instead.
    if (!m_reportError) {
        hmi::ReportMessage(-2, hmi::kMessageError, hmi::PathInText(path.view()).c_str());
        return;
    }
    m_reportError(CMessageBuilder().BuildMessage(-2, hmi::PathInText(path.view()).c_str()), CString("Fatal Error"));
}

// Lookups.

CString CPLCTypeLIB::GetPLCName(WORD p) const { return p < kMaxPlcTypes ? m_plcNames[p] : CString(); }

// An index out of range gives kNoPlcId, which FindPLCIndexById answers with -1, so the two can be
// chained without a check between them.
WORD CPLCTypeLIB::GetPLCId(WORD p) const { return p < kMaxPlcTypes ? m_plcIds[p] : kNoPlcId; }

// Two slots may share an id; the lowest one wins. With auxOnly set, slots whose flag is not 1 are
// passed over, so a later slot with the same id can be the answer.
int CPLCTypeLIB::FindPLCIndexById(WORD id, int auxOnly) const {
    if (id == kNoPlcId) return -1;
    for (int p = 0; p < kMaxPlcTypes; ++p) {
        if (!IsFilledSlot(p) || m_plcIds[p] != id) continue;
        if (auxOnly && m_auxFlags[p] != 1) continue;
        return p;
    }
    return -1;
}

CString CPLCTypeLIB::GetDeviceName(WORD p, WORD d) const {
    if (p >= kMaxPlcTypes || d >= kMaxRows || m_deviceKinds[p][d] == kFreeRow) return CString("?");
    return m_deviceNames[p][d];
}

BYTE CPLCTypeLIB::GetDeviceKind(WORD p, WORD d) const {
    if (p >= kMaxPlcTypes || d >= kMaxRows) return kFreeRow;
    return m_deviceKinds[p][d];
}

// Finds the row that carries a device code; the first one wins if a code is repeated. With orRow
// set, a code no row carries is used as a row number itself, which is why codes of kMaxRows and
// above are refused at the start.
int CPLCTypeLIB::RowOfCode(WORD p, WORD code, bool orRow) const {
    if (p >= kMaxPlcTypes || code >= kMaxRows) return -1;
    // The kind is tested along with the code because free rows hold code 0 and would otherwise
    // match a search for it.
    for (int i = 0; i < kMaxRows; ++i)
        if (m_deviceKinds[p][i] != kFreeRow && m_deviceCodes[p][i] == code) return i;
    return orRow ? int(code) : -1;
}

BYTE CPLCTypeLIB::FindDeviceIndex(WORD p, WORD code) const {
    int row = RowOfCode(p, code);
    // 255 stands for no row, the byte form of -1.
    return row < 0 ? BYTE(255) : BYTE(row);
}

// Counts only rows of the given kind, from 0. With kinds bit, word, bit in rows 0 to 2, n = 1 for
// bit devices gives the code of row 2. A result of 0 can be a real code or mean that there is no
// such row.
BYTE CPLCTypeLIB::GetDeviceCodeByKindIndex(WORD p, WORD n, BYTE kind) const {
    if (p >= kMaxPlcTypes || n >= kMaxRows) return 0;
    int seen = 0;
    for (int i = 0; i < kMaxRows; ++i) {
        if (m_deviceKinds[p][i] != kind) continue;
        if (seen++ == n) return BYTE(m_deviceCodes[p][i]);
    }
    return 0;
}

// The reverse of GetDeviceCodeByKindIndex: in the same example the code of row 2 gives 1. A row of
// another kind with that code is neither matched nor counted.
BYTE CPLCTypeLIB::GetKindIndexOfDevice(WORD p, WORD code, BYTE kind) const {
    if (p >= kMaxPlcTypes || code >= kMaxRows) return 255;
    int seen = 0;
    for (int i = 0; i < kMaxRows; ++i) {
        if (m_deviceKinds[p][i] != kind) continue;
        if (m_deviceCodes[p][i] == code) return BYTE(seen);
        ++seen;
    }
    return 255;
}

// Compares names alone, without looking at the kind. The result is an int so that -1 stays
// distinct from every WORD code.
int CPLCTypeLIB::FindDeviceCodeByName(WORD p, const CString& name) const {
    if (p >= kMaxPlcTypes) return -1;
    for (int i = 0; i < kMaxRows; ++i)
        if (m_deviceNames[p][i] == name) return m_deviceCodes[p][i];
    return -1;
}

BYTE CPLCTypeLIB::GetDeviceDataType(WORD p, const CString& name) const {
    if (p >= kMaxPlcTypes) return 255;
    for (int i = 0; i < kMaxRows; ++i) {
        if (m_deviceNames[p][i] != name) continue;
        if (m_deviceKinds[p][i] == kBitDevice) return 0;
        // Word formats are shifted up by one because 0 already means a bit device. A format above
        // kWordE does not end the search; a later row with the same name may still answer.
        if (m_deviceFormats[p][i] <= kWordE) return BYTE(m_deviceFormats[p][i] + 1);
    }
    return 255;
}

BYTE CPLCTypeLIB::GetDeviceFormat(WORD p, WORD code) const {
    int row = RowOfCode(p, code);
    // A code without a row reads as format 2.
    return row < 0 ? BYTE(2) : m_deviceFormats[p][row];
}

// Callers ask only for codes of existing rows; any other code reads as the
// "other" radix, as the checked lookup answers for unknown types.
BYTE CPLCTypeLIB::GetDeviceRadix(WORD p, WORD code) const {
    int row = RowOfCode(p, code);
    return row < 0 ? BYTE(kRadixOther) : m_deviceRadix[p][row];
}

// Differs from GetDeviceRadix for a code no row carries: code 7 then reads the radix of row 7,
// which is 0 if that row was never filled. Only a type or code out of range gives kRadixOther.
BYTE CPLCTypeLIB::GetDeviceRadixChecked(WORD p, WORD code) const {
    int row = RowOfCode(p, code, true);
    return row < 0 ? BYTE(kRadixOther) : m_deviceRadix[p][row];
}

// Uses the same fallback to the row number as the checked radix lookup, so radix and offsets come
// from one row. An unfilled row gives 0, which shifts nothing.
LONG CPLCTypeLIB::GetDeviceOffset(WORD p, WORD code) const {
    int row = RowOfCode(p, code, true);
    return row < 0 ? 0 : m_deviceOffsets[p][row];
}

LONG CPLCTypeLIB::GetDeviceWordOffset(WORD p, WORD code) const {
    int row = RowOfCode(p, code, true);
    return row < 0 ? 0 : m_deviceWordOffsets[p][row];
}
