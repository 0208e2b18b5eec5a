/*
 * Turns the text of quoted fields into per-record arrays of link settings and parameter flags.
 * ReadDefaultFile loads the bytes, ParseDefaultText splits them into records and fields, and
 * StoreField converts one field into the codes the arrays hold. The arrays run in parallel, so the
 * index FindRecord returns picks the same record in each of them.
 */
#include "editor/libraries/plcdefault.h"

#include <string>

#include "editor/libraries/decimalfield.h"
#include "platform/base/carchive.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

IMPLEMENT_SERIAL(CPLCDefault, CObject, 1)

CPLCDefault g_plcDefaults;

namespace {

constexpr int kFieldCount = 14;
constexpr size_t kMaxFileBytes = 16u << 20;

bool IsEndMarker(std::string_view field) { return field == "End" || field == "end" || field == "END"; }

char First(std::string_view text) { return text.empty() ? '\0' : text[0]; }

}  // namespace

CPLCDefault::CPLCDefault() {
    // Parameter boxes start enabled, so a record the text leaves out, or one without fields 7 to
    // 12, keeps all six on.
    for (auto& flags : m_paramEnabled) flags.fill(1);
}

void CPLCDefault::ReadDefaultFile(const CString& path) {
    hmi::FileBytes file = hmi::ReadWholeFile(hmi::ResolvePath(path.view()), kMaxFileBytes);
    if (file.status == hmi::FileBytes::kRead) ParseDefaultText(file.bytes);
}

void CPLCDefault::ParseDefaultText(std::string_view text) {
    int record = 0, field = 1;
    bool inQuote = false;
    std::string token;
    for (char c : text) {
        if (c == ';') {
            // Also inside quotes; an open quote stays open.
            ++record;
            field = 1;
            continue;
        }
        if (c == '"') {
            if (!inQuote) {
                inQuote = true;
                token.clear();
                continue;
            }
            inQuote = false;
            if (IsEndMarker(token)) return;
            // Records past the arrays and fields past the fourteenth are still scanned but dropped
            // here, which keeps the indexes in StoreField within bounds.
            if (record < kRecords && field <= kFieldCount) StoreField(record, field, token);
            ++field;
            continue;
        }
        // Characters beyond kFieldMax are dropped, while the closing quote is still recognised.
        if (inQuote && token.size() < size_t(kFieldMax)) token += c;
    }
}

void CPLCDefault::StoreField(int record, int field, std::string_view text) {
    const DWORD number = hmi::DecimalField(text);
    switch (field) {
        case 1: m_plcIds[record] = WORD(number); break;
        case 2: m_port[record] = BYTE(number); break;
        case 3:
            // A rate outside the list keeps the code.
            switch (number) {
                case 9600: m_baud[record] = 0; break;
                case 19200: m_baud[record] = 1; break;
                case 38400: m_baud[record] = 2; break;
                case 57600: m_baud[record] = 3; break;
                case 115200: m_baud[record] = 4; break;
            }
            break;
        case 4: m_dataBits[record] = number == 7 ? 0 : 1; break;
        case 5: {
            char c = First(text);
            // Anything but N or E, an empty field included, becomes 2.
            m_parity[record] = (c == 'N' || c == 'n') ? 0 : (c == 'E' || c == 'e') ? 1 : 2;
            break;
        }
        case 6: m_stopBits[record] = First(text) == '1' ? 0 : 1; break;
        case 13: m_hmiStation[record] = WORD(number); break;
        case 14: m_plcStation[record] = WORD(number); break;
        // Fields 7 to 12 land here and map to boxes 0 to 5, so field 9 sets box 2.
        default: m_paramEnabled[record][field - 7] = First(text) == '1' ? 1 : 0; break;
    }
}

int CPLCDefault::FindRecord(WORD plcId) const {
    for (int i = 0; i < kRecords; ++i)
        if (m_plcIds[i] == plcId) return i;
    // Callers get a usable index for an unknown id too, so the result alone does not show whether
    // the id was found.
    return 0;
}
