// The PLC type file and the communication defaults the suite ships: they load
// without a message, every type has its defaults record, the panel's own
// devices and the areas of the built-in protocol modules are there, and the
// line-by-line readers of the other programs find what they expect.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "platform/test/test_env.h"

namespace {

std::string DataDir() { return hmi::test::SourceDir() + "/data"; }

struct Loaded {
    CPLCTypeLIB lib;
    CPLCDefault defaults;
    int messages = 0;
};

std::unique_ptr<Loaded> LoadShipped() {
    auto loaded = std::make_unique<Loaded>();
    loaded->lib.SetErrorReporter([&](const CString&, const CString&) { ++loaded->messages; });
    LoadPlcTables(loaded->lib, loaded->defaults, CString(DataDir()));
    return loaded;
}

int QuotedFields(const std::string& line) {
    int quotes = 0;
    for (char c : line) quotes += c == '"';
    return quotes / 2;
}

TEST(ShippedData, LoadsWithDefaultsForEveryType) {
    auto loaded = LoadShipped();
    EXPECT_EQ(loaded->messages, 0);
    ASSERT_GT(loaded->lib.m_plcCount, 0);
    for (int p = 0; p < loaded->lib.m_plcCount; ++p) {
        WORD id = loaded->lib.GetPLCId(WORD(p));
        int record = loaded->defaults.FindRecord(id);
        EXPECT_EQ(loaded->defaults.m_plcIds[record], id) << "no defaults for PLC type " << id;
        EXPECT_EQ(loaded->lib.FindPLCIndexById(id, 0), p) << "PLC type id " << id << " twice";
    }
}

TEST(ShippedData, ModbusTypesServeThePanelDevicesAndTheModbusAreas) {
    auto loaded = LoadShipped();
    const CPLCTypeLIB& lib = loaded->lib;
    struct Device {
        WORD code;
        BYTE kind;
    };
    const Device panel[] = {{0, 0}, {8, 1}, {120, 0}, {121, 1}, {140, 0}, {141, 1}};
    const Device modbus[] = {{1, 0}, {2, 0}, {4, 1}, {5, 1}, {9, 1}, {11, 1}};
    for (WORD id : {4, 51}) {
        int p = lib.FindPLCIndexById(id, 0);
        ASSERT_GE(p, 0) << "PLC type " << id;
        for (const Device& d : panel) EXPECT_EQ(lib.GetDeviceKind(WORD(p), lib.FindDeviceIndex(WORD(p), d.code)), d.kind);
        for (const Device& d : modbus) EXPECT_EQ(lib.GetDeviceKind(WORD(p), lib.FindDeviceIndex(WORD(p), d.code)), d.kind);
        EXPECT_EQ(lib.FindDeviceCodeByName(WORD(p), "LB"), 0);
        EXPECT_EQ(lib.FindDeviceCodeByName(WORD(p), "LW"), 8);
    }
}

// Every device's lowest and highest address checks and prints back.
TEST(ShippedData, EveryDeviceLimitRoundTrips) {
    auto loaded = LoadShipped();
    const CPLCTypeLIB& lib = loaded->lib;
    for (int p = 0; p < lib.m_plcCount; ++p) {
        for (int row = 0; row < CPLCTypeLIB::kMaxRows; ++row) {
            if (lib.m_deviceKinds[p][row] == 2) continue;
            WORD code = lib.m_deviceCodes[p][row];
            for (DWORD limit : {lib.m_deviceMin[p][row], lib.m_deviceMax[p][row]}) {
                std::string text = std::to_string(limit);
                if (lib.m_deviceKinds[p][row] == 0 && lib.m_deviceFormats[p][row] == 0) text += "15";
                BYTE bit = 0;
                DWORD value = 0;
                ASSERT_EQ(lib.CheckAddress(1, bit, value, CString(text), WORD(p), code, 0), 1)
                    << lib.GetPLCName(WORD(p)) << " " << lib.m_deviceNames[p][row] << " " << text;
                CString printed;
                ASSERT_EQ(lib.FormatAddress(bit, value, printed, WORD(p), code), 1);
                BYTE bit2 = 0;
                DWORD value2 = 0;
                ASSERT_EQ(lib.CheckAddress(1, bit2, value2, printed, WORD(p), code, 0), 1) << printed.str();
                EXPECT_EQ(value2, value);
                EXPECT_EQ(bit2, bit);
            }
        }
    }
}

// The readers that take the file line by line: a header line of five quoted
// fields after an empty line, rows of nine fields with ';' on the last, at
// most 28 rows, and "End" on the last line; the transfer program finds each
// header by CR LF CR LF and the quoted id.
TEST(ShippedData, PlcTypeFileSuitsTheLineReaders) {
    std::string text = hmi::test::ReadFileBytes(DataDir() + "/PLCType.plb");
    ASSERT_FALSE(text.empty());
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_EQ(lines.back(), "\"End\"");
    bool atHeader = true;
    int rows = 0;
    std::set<std::string> ids;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (atHeader) {
            if (line.empty()) continue;
            ASSERT_EQ(QuotedFields(line), 5) << line;
            ASSERT_EQ(line.back(), ';');
            ASSERT_TRUE(i == 0 || lines[i - 1].empty()) << "empty line before " << line;
            std::string id = line.substr(0, line.find('"', 1) + 1);
            EXPECT_NE(("\r\n\r\n" + text).find("\r\n\r\n" + id), std::string::npos);
            EXPECT_TRUE(ids.insert(id).second) << id;
            atHeader = false;
            rows = 0;
            continue;
        }
        ASSERT_EQ(QuotedFields(line), 9) << line;
        ASSERT_LE(++rows, 28);
        atHeader = line.find(';') != std::string::npos;
    }
    EXPECT_TRUE(atHeader) << "the last block ends with ';'";
}

}  // namespace
