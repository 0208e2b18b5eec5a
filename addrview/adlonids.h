// Resource ids of the PLC address viewer Adlon.
#pragma once

#include "platform/base/types.h"

namespace hmi::adlon {

enum : UINT {
  // Templates share one registry with the other programs': 3100 and 3102
  // stand for the About box 100 and the main dialog 102.
  IDD_ADLON_ABOUT = 3100,
  IDS_ABOUTBOX = 101,
  IDD_ADLON = 3102,
  IDR_ADLON_ICON = 128,
  IDC_ADDRESS_LIST = 1001,
  IDC_PLC_COMBO = 1004,
  IDM_ABOUTBOX = 0x0010,
};

}  // namespace hmi::adlon
