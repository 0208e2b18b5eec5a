// The communication defaults reader over arbitrary bytes: every code it
// stores stays within its list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "editor/libraries/plcdefault.h"

// Parses the input into a fresh defaults object, then checks each record's codes and flags against
// their upper limits and looks up the last record's id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto defaults = std::make_unique<CPLCDefault>();
    defaults->ParseDefaultText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i < CPLCDefault::kRecords; ++i) {
        if (defaults->m_baud[i] > 4 || defaults->m_dataBits[i] > 1 || defaults->m_parity[i] > 2 ||
            defaults->m_stopBits[i] > 1)
            std::abort();
        for (BYTE flag : defaults->m_paramEnabled[i])
            if (flag > 1) std::abort();
    }
    // The id comes from the table itself, so a lookup must succeed; duplicates may yield an
    // earlier record, hence only the range is checked.
    const int record = defaults->FindRecord(defaults->m_plcIds[CPLCDefault::kRecords - 1]);
    if (record < 0 || record >= CPLCDefault::kRecords) std::abort();
    return 0;
}
