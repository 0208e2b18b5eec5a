// Resource ids of the emulator's printing dialogs.
#pragma once

#include "platform/base/types.h"

namespace hmi::shell {

inline constexpr UINT IDD_EMULATOR_PAGE_SETUP = 24164;
inline constexpr UINT IDD_PRINT_WINDOW = 24165;

// Print Window.
inline constexpr int IDC_PW_LIST = 134;
inline constexpr int IDC_PW_IMAGE = 171;
inline constexpr int IDC_PW_TABLE = 172;
inline constexpr int IDC_PW_ALARM_TEXT = 187;

// Page Setup.
inline constexpr int IDC_PS_LEFT = 170;
inline constexpr int IDC_PS_TOP = 149;
inline constexpr int IDC_PS_WIDTH = 150;
inline constexpr int IDC_PS_HEIGHT = 151;
inline constexpr int IDC_PS_PAGE = 173;
inline constexpr int IDC_PS_WINDOW = 174;
inline constexpr int IDC_PS_FILE = 175;
inline constexpr int IDC_PS_DATE = 176;

}  // namespace hmi::shell
