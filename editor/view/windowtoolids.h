// Template and control ids of the Window Copy and Find/Replace Address
// dialogs, shared with their templates in resources/Kaldor70.
#pragma once

enum WindowToolIds {
    IDD_WINDOW_COPY = 277,
    IDD_FIND_REPLACE_ADDRESS = 296,

    // Window Copy.
    IDC_WC_SOURCE_PATH = 1488,
    IDC_WC_BROWSE = 1129,
    IDC_WC_SOURCE_WINDOW = 1491,
    IDC_WC_DEST_WINDOW = 1486,

    // Find/Replace Address.
    IDC_FR_BIT = 1610,
    IDC_FR_WORD = 1611,
    IDC_FR_WINDOW = 1082,
    IDC_FR_FIND_DEVICE = 1081,
    IDC_FR_FIND_ADDRESS = 1607,
    IDC_FR_REPLACE_DEVICE = 1084,
    IDC_FR_REPLACE_ADDRESS = 1492,
    IDC_FR_FIND = 1605,
    IDC_FR_REPLACE = 1606,
    IDC_FR_REPLACE_ALL = 1608,
    IDC_FR_WHOLE = 1612,
    IDC_FR_RESULTS = 1604,
};
