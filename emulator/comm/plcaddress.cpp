/*
 * Turns packed address values into link, station and plain address and back, and answers whether a
 * station may be talked to. A request's value is decoded first; the link and station that come out
 * then index one flat enable table. The multi-station setting is read at each call and decides
 * whether bits 24 to 30 are a station or part of the address.
 */
#include "emulator/comm/plcaddress.h"

#include <cstring>

#include "emulator/comm/linkparameters.h"

BYTE g_abStationEnabled[2 * kStationCount];

namespace {

// The range spans 256 bits, one for each entry of the enable table (2 x 128).
constexpr INT kStationBitFirst = 9100;
constexpr INT kStationBitLast = 9355;

INT ConfiguredStation(INT link) {
  return SystemParameterByte(link ? linkparam::kAuxStation : linkparam::kMainStation);
}

bool ValidStation(INT station) { return station >= 1 && station < kStationCount; }

}  // namespace

void StationTableReset() { std::memset(g_abStationEnabled, 1, sizeof g_abStationEnabled); }

INT DecodePlcAddress(INT deviceType, INT value, INT* address, WORD* station) {
  const DWORD bits = DWORD(value);
  const INT link = INT(bits >> 31);
  if (!linkparam::MultiStation()) {
    *address = INT(bits & 0x7FFFFFFF);
    *station = WORD(ConfiguredStation(link));
    return link;
  }
  *address = INT(bits & 0x00FFFFFF);
  // A zero field means no station given, so a value cannot name station 0 itself. Example:
  // 0x85000064 splits into link 1, station 5, address 100.
  const INT encoded = INT((bits >> 24) & 0x7F);
  if (encoded != 0) {
    *station = WORD(encoded);
  } else if (!ValidStation(*station)) {
    // A configured station outside 1 to 127 falls back to 0, which still indexes the enable table.
    const INT configured = ConfiguredStation(link);
    *station = WORD(ValidStation(configured) ? configured : 0);
  }
  return link;
}

void EncodeStationAddress(INT address, INT* value, INT station) {
  if (!linkparam::MultiStation()) return;
  *value = INT((DWORD(address) & 0x00FFFFFF) | (DWORD(station & 0x7F) << 24));
}

BYTE StationEnabledOn(INT link, INT station) {
  if (link < 0 || link > 1 || station < 0 || station >= kStationCount) return 0;
  return g_abStationEnabled[link * kStationCount + station];
}

BYTE StationEnabled(const PlcRequest& request) {
  INT address = 0;
  WORD station = request.wStation;
  const INT link = DecodePlcAddress(request.bDeviceType, request.nAddress, &address, &station);
  return StationEnabledOn(link, station);
}

bool IsStationBitAddress(INT deviceType, INT address) {
  return deviceType == 0 && address >= kStationBitFirst && address <= kStationBitLast;
}
