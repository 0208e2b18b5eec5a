// The communication defaults of each PLC type (PLCDefault.dat): the link
// settings the PLC page of the system parameters proposes when the user picks
// a PLC type, and which of its six PLC parameter boxes apply. Read once at
// start-up into g_plcDefaults; nothing writes the file.
#pragma once

#include <array>
#include <string_view>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CPLCDefault : public CObject {
    DECLARE_SERIAL(CPLCDefault)

public:
    static constexpr int kRecords = 200;
    static constexpr int kParams = 6;
    static constexpr int kFieldMax = 18;  // characters a field keeps

    CPLCDefault();

    // A file that cannot be opened leaves the initial state, without a message.
    void ReadDefaultFile(const CString& path);
    // The records of `text`, over the current state, record i of the text into
    // entry i.
    void ParseDefaultText(std::string_view text);

    // The record of a PLC type id: the first with that id, else record 0.
    int FindRecord(WORD plcId) const;

    std::array<WORD, kRecords> m_plcIds{};
    std::array<BYTE, kRecords> m_port{};
    std::array<BYTE, kRecords> m_baud{};      // 0 9600, 1 19200, 2 38400, 3 57600, 4 115200
    std::array<BYTE, kRecords> m_dataBits{};  // 0 seven, 1 eight
    std::array<BYTE, kRecords> m_parity{};    // 0 none, 1 even, 2 odd
    std::array<BYTE, kRecords> m_stopBits{};  // 0 one, 1 two
    std::array<std::array<BYTE, kParams>, kRecords> m_paramEnabled{};
    std::array<WORD, kRecords> m_hmiStation{};
    std::array<WORD, kRecords> m_plcStation{};

private:
    void StoreField(int record, int field, std::string_view text);
};

extern CPLCDefault g_plcDefaults;
