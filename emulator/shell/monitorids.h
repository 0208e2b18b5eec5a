// Dialog and control ids of the emulator's monitor and search dialogs.
#pragma once

#include "platform/base/types.h"

namespace hmi::shell {

// The Search dialog: the larger font on desktops wider than 800 pixels.
inline constexpr UINT IDD_SEARCH_LARGE = 24137;
inline constexpr UINT IDD_SEARCH = 24138;
inline constexpr int IDC_SEARCH_PLC = 132;
inline constexpr int IDC_SEARCH_PART = 133;
inline constexpr int IDC_SEARCH_RESULTS = 134;
inline constexpr int IDC_SEARCH_DEVICE = 147;
inline constexpr int IDC_SEARCH_FROM = 148;
inline constexpr int IDC_SEARCH_RUN = 149;
inline constexpr int IDC_SEARCH_PARTS = 150;
inline constexpr int IDC_SEARCH_TO = 151;
inline constexpr int IDC_SEARCH_STATUS = 152;
inline constexpr int IDC_SEARCH_COPY = 153;
inline constexpr int IDC_SEARCH_TO_LABEL = 154;

}  // namespace hmi::shell
