// PLC address values and the station enable table. An address value keeps the
// link in bit 31 (1 = auxiliary link); in multi-station mode bits 24 to 30 hold
// the station and bits 0 to 23 the address.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

inline constexpr INT kStationCount = 128;

// Entries 0-127 enable the stations of the main link, 128-255 those of the
// auxiliary link; local bits 9100-9355 mirror them.
extern BYTE g_abStationEnabled[2 * kStationCount];

void StationTableReset();   // every station enabled

// An address moved on by an index register; one moved past the largest
// address stays at it.
inline INT IndexedAddress(INT address, INT offset) {
  return INT(std::min<int64_t>(int64_t{address} + offset, kLargestPlcAddress));
}

// Splits an address value; returns the link (0 main, 1 auxiliary). A value
// without a station keeps a valid station passed in, else takes the link's
// configured station.
INT DecodePlcAddress(INT deviceType, INT value, INT* address, WORD* station);

// In multi-station mode puts the station into bits 24-31 of the value;
// otherwise leaves the value alone.
void EncodeStationAddress(INT address, INT* value, INT station);

// The enable entry of a station on a link; 0 for a station or link out of range.
BYTE StationEnabledOn(INT link, INT station);
BYTE StationEnabled(const PlcRequest& request);
bool IsStationBitAddress(INT deviceType, INT address);
