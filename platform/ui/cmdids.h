// Command ids the framework itself handles, in the range the system's
// resources leave to it.
#pragma once

#include "platform/base/types.h"

constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
// Both ends count: 0xE110 to 0xE11F makes 16 ids, and the range entries of a message map likewise
// include their last id.
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
constexpr UINT ID_INDICATOR_CAPS = 0xE041;
constexpr UINT ID_INDICATOR_NUM = 0xE042;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// Shares 0xE800 with ID_VIEW_TOOLBAR, as the next constant shares 0xE801 with ID_VIEW_STATUS_BAR.
// Change both of a pair together, or the command and the bar no longer have the same id.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
