// Template, control and string ids of the object property sheets and their
// pages, shared by the sheet code and the templates in resources/Kaldor70.
#pragma once

enum SheetIds {
    // Page templates.
    IDD_OBJ_PROFILE = 141,
    IDD_OBJ_TEXT = 142,
    IDD_OBJ_BITMAP = 143,
    IDD_OBJ_SCRIPT = 186,
    IDD_OBJ_SHAPE = 187,
    IDD_OBJ_TREND = 228,
    IDD_OBJ_BAR_GRAPH = 229,
    IDD_OBJ_METER_DISPLAY = 236,
    IDD_OBJ_STYLE = 244,
    IDD_OBJ_RECIPE = 252,
    IDD_OBJ_TREND_DISPLAY = 253,
    IDD_OBJ_SET_WORD = 256,
    IDD_OBJ_NUMERIC = 258,
    IDD_OBJ_FUNCTION_KEY = 259,
    IDD_OBJ_EVENT_DISPLAY = 260,
    IDD_OBJ_MOVING_SHAPE = 262,
    IDD_OBJ_SET_BIT = 273,

    // Control ids: each page has a range of its own, so pages can be built
    // side by side: 1100 address page, 1200 set bit, 1250 set word,
    // 1300 numeric, 1350 function key, 1400 moving shape, 1450 profile,
    // 1500 recipe, 1550 shape, 1600 bitmap; 1700 style, 1800 label,
    // 1900 bar graph, 1950 meter display, 2000 trend, 2100 trend display,
    // 2200 event display.

    // The address page ("General", IDD_OBJ_SCRIPT): a read group and a write
    // group of the same controls (write = read + kScriptWriteOffset), the
    // attribute group and the description.
    IDC_SCRIPT_READ_GROUP = 1100,
    IDC_SCRIPT_READ_AUX = 1101,
    IDC_SCRIPT_READ_TAG = 1102,
    IDC_SCRIPT_READ_DEVICE_LABEL = 1103,
    IDC_SCRIPT_READ_DEVICE = 1104,
    IDC_SCRIPT_READ_ADDRESS_LABEL = 1105,
    IDC_SCRIPT_READ_ADDRESS = 1106,
    IDC_SCRIPT_READ_FORMAT = 1107,
    IDC_SCRIPT_READ_WORDS_LABEL = 1108,
    IDC_SCRIPT_READ_WORDS = 1109,
    kScriptWriteOffset = 20,
    IDC_SCRIPT_WRITE_GROUP = 1120,
    IDC_SCRIPT_WRITE_AUX = 1121,
    IDC_SCRIPT_WRITE_TAG = 1122,
    IDC_SCRIPT_WRITE_DEVICE_LABEL = 1123,
    IDC_SCRIPT_WRITE_DEVICE = 1124,
    IDC_SCRIPT_WRITE_ADDRESS_LABEL = 1125,
    IDC_SCRIPT_WRITE_ADDRESS = 1126,
    IDC_SCRIPT_WRITE_FORMAT = 1127,
    IDC_SCRIPT_WRITE_WORDS_LABEL = 1128,
    IDC_SCRIPT_WRITE_WORDS = 1129,
    IDC_SCRIPT_ATTRIBUTE_GROUP = 1140,
    IDC_SCRIPT_STYLE_LABEL = 1141,
    IDC_SCRIPT_STYLE = 1142,
    IDC_SCRIPT_AUX_STYLE_LABEL = 1143,
    IDC_SCRIPT_AUX_STYLE = 1144,
    IDC_SCRIPT_DATA_LABEL = 1145,
    IDC_SCRIPT_DATA = 1146,
    IDC_SCRIPT_DATA2_LABEL = 1147,
    IDC_SCRIPT_DATA2 = 1148,
    IDC_SCRIPT_DESCRIPTION = 1149,

    // Tab titles of the label and trend pages, chosen by the part type.
    IDS_TITLE_FONT = 10200,
    IDS_TITLE_LABEL = 10201,
    IDS_TITLE_TEXT = 10202,
    IDS_TITLE_TREND = 23140,
    IDS_TITLE_PLOT = 23141,
};
