// The communication defaults file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/libraries/plcdefault.h"
#include "platform/test/test_env.h"

namespace {

TEST(PlcDefaults, FieldsOfARecord) {
    CPLCDefault d;
    // The second record has fifteen fields: id, port, baud rate, data bits, parity, stop bits, six
    // flags, the two stations and one too many. Blanks between quotes and commas do not matter.
    d.ParseDefaultText("\"9\",\"0\";\r\n\"7\", \"1\" ,\"38400\",\"7\",\"E\",\"2\",\"1\",\"0\",\"1\",\"1\",\"0\",\"0\",\"1\",\"0\",\"99\";\r\n\"End\"");
    EXPECT_EQ(d.m_plcIds[1], 7);
    EXPECT_EQ(d.m_port[1], 1);
    EXPECT_EQ(d.m_baud[1], 2);
    EXPECT_EQ(d.m_dataBits[1], 0);
    EXPECT_EQ(d.m_parity[1], 1);
    EXPECT_EQ(d.m_stopBits[1], 1);
    const std::array<BYTE, 6> flags = {1, 0, 1, 1, 0, 0};
    EXPECT_EQ(d.m_paramEnabled[1], flags);
    EXPECT_EQ(d.m_hmiStation[1], 1);
    EXPECT_EQ(d.m_plcStation[1], 0);  // the fifteenth field is ignored
    EXPECT_EQ(d.FindRecord(7), 1);
    EXPECT_EQ(d.FindRecord(8), 0);  // an unknown id takes the first record
}

TEST(PlcDefaults, CodesOfEachSetting) {
    CPLCDefault d;
    d.ParseDefaultText("\"1\",\"0\",\"19200\",\"8\",\"n\",\"1\";"
                       "\"2\",\"0\",\"115200\",\"x\",\"o\",\"\";"
                       "\"3\",\"0\",\"57600\",\"4800\";");
    // The rates map to codes, 19200 to 1, 38400 to 2, 57600 to 3 and 115200 to 4. In the third
    // record 4800 stands in the data bits field, so it does not touch the rate.
    EXPECT_EQ(d.m_baud[0], 1);
    EXPECT_EQ(d.m_dataBits[0], 1);
    EXPECT_EQ(d.m_parity[0], 0);
    EXPECT_EQ(d.m_stopBits[0], 0);
    EXPECT_EQ(d.m_baud[1], 4);
    EXPECT_EQ(d.m_parity[1], 2);
    EXPECT_EQ(d.m_stopBits[1], 1);
    // A rate outside the list keeps the code; missing fields keep theirs.
    EXPECT_EQ(d.m_baud[2], 3);
    // A new parse starts again at record 0 without clearing the table, so the code 1 left by 19200
    // is still there after the unlisted 4800.
    d.ParseDefaultText("\"3\",\"0\",\"4800\";");
    EXPECT_EQ(d.m_baud[0], 1);
    EXPECT_EQ(d.m_paramEnabled[2][5], 1);
}

TEST(PlcDefaults, EndMarkersAndLimits) {
    auto d = std::make_unique<CPLCDefault>();
    // Unlike in the type texts, a lower-case end stops the scan here: the port before it is kept
    // and record 6 is not read.
    d->ParseDefaultText("\"5\",\"2\",\"end\",\"3\";\"6\"");
    EXPECT_EQ(d->m_plcIds[0], 5);
    EXPECT_EQ(d->m_port[0], 2);
    EXPECT_EQ(d->m_plcIds[1], 0);
    std::string many;
    for (int i = 0; i < 205; ++i) many += "\"" + std::to_string(i + 1) + "\";";
    d->ParseDefaultText(many);
    EXPECT_EQ(d->m_plcIds[199], 200);
    // A field keeps 18 characters; ';' inside quotes still ends the record.
    auto e = std::make_unique<CPLCDefault>();
    // The cut leaves eighteen zeros, so the id is 0 and not 123. The ';' then moves the 1 into the
    // next record as its id, and 4 becomes that record's port.
    e->ParseDefaultText("\"000000000000000000123\",\"1;\",\"4\"");
    EXPECT_EQ(e->m_plcIds[0], 0);
    EXPECT_EQ(e->m_plcIds[1], 1);
    EXPECT_EQ(e->m_port[1], 4);
}

TEST(PlcDefaults, MissingFileKeepsTheInitialState) {
    CPLCDefault d;
    d.ReadDefaultFile(CString(hmi::test::MakeTempDir("nodefaults") + "/PLCDefault.dat"));
    EXPECT_EQ(d.m_plcIds[0], 0);
    EXPECT_EQ(d.m_baud[0], 0);
    EXPECT_EQ(d.m_paramEnabled[0][3], 1);
}

}  // namespace
