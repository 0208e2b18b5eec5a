// A line the refresh thread makes for a monitor's list box (the Message
// Monitor's event lines, the PLC Monitor's block activity) and the item data
// it goes into the list with.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace hmi::shell {

struct MonitorLine {
  std::string sText;
  DWORD dwItem = 0;
};

}  // namespace hmi::shell
