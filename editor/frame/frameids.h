// Resource, command and control ids of the editor's frame: its menus, tool
// bars, status panes, window tree, splash picture and model dialog. Shared by
// the frame code and its resources in resources/Kaldor70.
#pragma once

#include "platform/base/types.h"

enum FrameResourceIds : UINT {
    IDR_MAINFRAME = 128,  // main frame menu (no project), title, icon
    IDR_KDPRJTYPE = 129,  // project document: menu with a project, document strings
    IDB_STANDARD_BAR = 128,
    IDB_DRAW_BAR = 123,
    IDB_MANAGER_BAR = 149,
    IDB_PART1_BAR = 150,
    IDB_PART2_BAR = 151,
    IDB_STATE_BAR = 152,
    IDB_SPLASH = 296,
    IDB_MODEL_PICTURE = 297,
    IDB_TREE_TABS = 255,  // the older build's Tree Bar tab pictures, 16 pixels each
    IDD_ABOUTBOX = 100,
    IDD_MODEL_SELECT = 255,
};

enum FrameControlIds : UINT {
    IDC_TREE_BAR = 150,
    IDC_SCREEN_TREE = 200,
    IDC_FONT_SIZE_COMBO = 231,
    IDC_ZOOM_COMBO = 353,
    IDC_LANGUAGE_COMBO = 356,
    IDC_STATE_COMBO = 504,
    IDC_MODEL_COMBO = 1301,
    IDC_DISPLAY_MODE_COMBO = 1540,
    IDC_LANGUAGE_MODE_COMBO = 1541,
    IDC_MODEL_PICTURE = 1542,
    IDC_ABOUT_VERSION = 1543,
};

enum FrameIndicatorIds : UINT {
    ID_INDICATOR_PLC_TYPE = 357,
    ID_INDICATOR_WIDTH = 358,
    ID_INDICATOR_HEIGHT = 359,
    ID_INDICATOR_X = 130,
    ID_INDICATOR_Y = 131,
    ID_INDICATOR_SCRL = 0xE043,
};

enum FrameStringIds : UINT {
    IDS_LANGUAGE_0 = 10013,  // to 10016
    IDS_FONT_PREFIX = 10208,
    IDS_WINDOWS_BAR = 10209,
    IDS_OBJECTS_TAB = 10210,
    IDS_STATE_PREFIX = 23134,
    IDS_BOTTOM_LAYER = 61456,
    IDS_TREE_CLOSE = 10003,
    IDS_TREE_CREATE = 10004,
    IDS_TREE_OPEN = 10005,
    IDS_TREE_SETTING = 10006,
    IDS_TREE_DELETE = 10007,
};

// Commands the frame, the application and the window tree handle, and the
// view's commands whose buttons the frame's tool bars carry.
enum FrameCommandIds : UINT {
    ID_HELP_FINDER = 57667,
    ID_HELP = 57670,
    ID_CONTEXT_HELP = 57669,
    ID_DEFAULT_HELP = 57671,
    ID_WINDOW_OPEN = 57648,
    ID_WINDOW_CASCADE_CMD = 57650,
    ID_WINDOW_TILE_CMD = 57651,
    ID_VIEW_TREE_BAR = 26600,
    ID_VIEW_MANAGER_BAR = 26601,
    ID_VIEW_DRAW_BAR = 26602,
    ID_VIEW_PART_BAR = 26603,
    ID_VIEW_AUX_PART_BAR = 26604,
    ID_LANGUAGE_DOUBLE = 26502,
    ID_LANGUAGE_SINGLE = 33117,
    ID_TOOLS_COMPRESS = 25204,
    ID_TOOLS_DECOMPILE = 33116,
    ID_TOOLS_COMPILE = 25200,
    ID_TOOLS_ONLINE_SIMULATION = 25201,
    ID_TOOLS_DOWNLOAD = 25202,
    ID_TOOLS_OFFLINE_SIMULATION = 25203,
    ID_TREE_OPEN = 347,
    ID_TREE_DELETE = 348,
    ID_TREE_CREATE = 350,
    ID_TREE_CLOSE = 351,
    ID_TREE_SETTING = 354,
};
