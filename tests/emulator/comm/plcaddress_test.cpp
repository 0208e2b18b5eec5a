/*
 * Checks how a panel's 32-bit PLC address value splits into link, station and register address,
 * and how it is built again. Bit 31 picks the auxiliary link; in multi-station mode bits 24 to 30
 * carry a station. Each test sets its parameters first, since decoding and encoding depend on
 * them.
 */
#include "tests/emulator/comm/commfixture.h"

namespace {

class PlcAddress : public CommFixture {};

TEST_F(PlcAddress, DecodeByModeLinkAndStation) {
  const INT aux = INT(0x80000000u);
  const struct {
    BYTE multi;
    INT value;
    WORD stationIn;
    INT link, address;
    WORD station;
  } cases[] = {
      {1, (5 << 24) | 100, 0, 0, 100, 5},          // station in the value
      {1, aux | 100, 0, 1, 100, 9},                // auxiliary link, configured station
      {1, 100, 0, 0, 100, 3},                      // main link, configured station
      {1, 100, 42, 0, 100, 42},                    // a valid station passed in stays
      {1, 100, 200, 0, 100, 3},                    // an invalid one does not
      {0, (5 << 24) | 100, 0, 0, (5 << 24) | 100, 3},  // single station: all 31 bits are address
      {0, aux | 100, 0, 1, 100, 9},
  };
  for (const auto& c : cases) {
    Parameters({{205, c.multi}, {17, 3}, {307, 9}});
    // No case expects -1, so an address left unwritten fails. The station is read as well as
    // written, so it starts from the case's input.
    INT address = -1;
    WORD station = c.stationIn;
    EXPECT_EQ(DecodePlcAddress(5, c.value, &address, &station), c.link) << std::hex << c.value;
    EXPECT_EQ(address, c.address) << std::hex << c.value;
    EXPECT_EQ(station, c.station) << std::hex << c.value;
  }
}

TEST_F(PlcAddress, ConfiguredStationOutOfRangeLeavesZero) {
  Parameters({{205, 1}, {17, 200}});
  INT address = 0;
  // With no station in value 7 and 200 out of range, nothing replaces this zero.
  WORD station = 0;
  DecodePlcAddress(5, 7, &address, &station);
  EXPECT_EQ(station, 0);
}

TEST_F(PlcAddress, EncodeOnlyInMultiStationMode) {
  Parameters({{205, 1}});
  INT value = 0;
  EncodeStationAddress(100, &value, 5);
  EXPECT_EQ(value, (5 << 24) | 100);
  Parameters({{205, 0}});
  // 77 shows that single-station encoding leaves the output untouched.
  value = 77;
  EncodeStationAddress(100, &value, 5);
  EXPECT_EQ(value, 77);
}

TEST_F(PlcAddress, StationTableAndStationBits) {
  Parameters({{205, 1}});
  // The auxiliary link's entries start at 128, so main-link station 4 stays enabled.
  g_abStationEnabled[128 + 4] = 0;
  PlcRequest request;
  request.nAddress = INT(0x80000000u) | (4 << 24) | 10;
  EXPECT_EQ(StationEnabled(request), 0);
  request.nAddress = (4 << 24) | 10;
  EXPECT_EQ(StationEnabled(request), 1);
  EXPECT_EQ(StationEnabledOn(2, 4), 0);
  EXPECT_EQ(StationEnabledOn(0, 128), 0);

  // The range is 256 bits, 9100 to 9355 inclusive.
  EXPECT_TRUE(IsStationBitAddress(0, 9100));
  EXPECT_TRUE(IsStationBitAddress(0, 9355));
  EXPECT_FALSE(IsStationBitAddress(0, 9356));
  EXPECT_FALSE(IsStationBitAddress(1, 9100));
}

}  // namespace
