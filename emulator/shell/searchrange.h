// The Search dialog's address range: the "from" and "to" texts in the
// chosen device type's notation, turned into the type's internal numbering
// (bit numbers for bit devices, word addresses for word devices).
#pragma once

#include <string_view>

#include "formats/plctypeline.h"
#include "platform/base/types.h"

namespace hmi::shell {

struct SearchRange {
  WORD station = 0;
  INT from = 0;
  INT to = 0;
};

// Reads the two texts for the device type row. With multi-station
// addressing "s#address" gives the station; without '#' a text is of
// defaultStation. An empty "to" is the "from" address. Fails (false) when
// "from" is empty, the stations differ, a text is no number in the type's
// notation, the type's letters are unknown, or "to" is below "from"; device
// types that are neither bit nor word devices leave the range 0 to 0.
bool ParseSearchRange(std::string_view fromText, std::string_view toText, const hmi::plctype::PlcAddressRow& row,
                      bool multiStation, WORD defaultStation, SearchRange& range);

}  // namespace hmi::shell
