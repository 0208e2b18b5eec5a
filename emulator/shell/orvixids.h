// Resource and command ids of the emulator program.
#pragma once

#include "platform/base/types.h"

namespace hmi::shell {

inline constexpr UINT IDR_ORVIX_FRAME = 2;          // frame menu, icon
// Dialog templates share one table with the other programs' in the test
// that checks them all, so their ids carry the program's own range.
inline constexpr UINT IDD_ORVIX_ABOUT = 24100;
inline constexpr UINT IDD_WAIT_CLOSE = 24114;
inline constexpr UINT IDD_SYSTEM_RESOURCE = 24135;

inline constexpr UINT IDS_ORVIX_TITLE = 61204;      // "Orvix  2.1"
inline constexpr UINT IDS_ORVIX_NAME = 61206;       // "Orvix"
inline constexpr UINT IDS_EDITOR_NAME = 61207;      // "Kaldor"

inline constexpr UINT ID_DATA_MONITOR = 32802;
inline constexpr UINT ID_EMULATOR_EXIT = 32804;
inline constexpr UINT ID_EMULATOR_ABOUT = 32806;
inline constexpr UINT ID_PLC_MONITOR = 32808;
inline constexpr UINT ID_SYSTEM_RESOURCE = 32809;
inline constexpr UINT ID_MESSAGE_MONITOR = 32810;
inline constexpr UINT ID_SEARCH = 32811;
inline constexpr UINT ID_EMULATOR_SETTING = 32814;
inline constexpr UINT ID_EMULATOR_HELP = 32815;
inline constexpr UINT ID_PRINT_SCREEN = 32816;
inline constexpr UINT ID_PRINT_SCREEN_PREVIEW = 32817;
inline constexpr UINT ID_PAGE_SETUP = 32818;
inline constexpr UINT ID_PRINT_WINDOW = 32819;
inline constexpr UINT ID_PRINT_WINDOW_PREVIEW = 32820;
inline constexpr UINT ID_PRINT_SCREEN_FILE = 32821;
inline constexpr UINT ID_PRINT_WINDOW_FILE = 32822;
inline constexpr UINT ID_APP_ABOUT_BOX = 57664;
inline constexpr UINT ID_APP_EXIT_FRAME = 57665;
inline constexpr UINT ID_HELP_TOPICS = 57671;
inline constexpr UINT ID_STATUS_BAR_FIRST = 59393;

// System Resource fields.
inline constexpr int IDC_RES_WINDOW0 = 136;
inline constexpr int IDC_RES_BASE = 137;
inline constexpr int IDC_RES_POPUP1 = 138;   // to 143
inline constexpr int IDC_RES_FAST = 144;
inline constexpr int IDC_RES_SECOND_TIMERS = 145;
inline constexpr int IDC_RES_FAST_TIMERS = 146;
inline constexpr int IDC_RES_OBJECT_QUEUE = 147;
inline constexpr int IDC_RES_PRIORITY_QUEUE = 148;
inline constexpr int IDC_RES_POLL_QUEUE = 149;
inline constexpr int IDC_RES_COMMAND_QUEUE = 150;
inline constexpr int IDC_RES_COMMON = 151;

}  // namespace hmi::shell
