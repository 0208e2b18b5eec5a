// Template and control ids of the tag and label dialogs, shared by the
// dialog code and its templates in resources/Kaldor70.
#pragma once

enum TagLabelIds {
    // Buttons of the library dialogs (Exit is IDCANCEL).
    IDC_LIB_MODIFY = 3,
    IDC_LIB_ADD = 4,
    IDC_LIB_DELETE = 5,
    IDC_LIB_EXPORT = 1245,
    IDC_LIB_IMPORT = 1246,
    IDC_LIB_EXPORT_CSV = 1247,
    IDC_LIB_IMPORT_CSV = 1248,

    IDD_TAG_LIBRARY = 289,
    IDC_TAG_LIST = 1551,

    IDD_TAG = 290,
    IDC_TAG_DEVICE = 1288,
    IDC_TAG_MODE = 1399,
    IDC_TAG_ADDRESS = 1556,
    IDC_TAG_NAME = 1557,

    IDD_LABEL_NAME = 292,
    IDC_LABEL_STATE_COUNT = 1493,
    IDC_LABEL_NAME = 1568,  // also the name shown on the label editing page

    IDD_SET_LABEL = 298,
    IDC_LABEL_TEXT_FIRST = 1576,  // 1576..1579: languages 0..3
    IDC_LABEL_CHANGE_STATES = 1597,

    IDD_LABEL_MANAGER = 300,
    IDC_LABEL_STATE = 1208,  // state shown, on both label pages
    IDC_LABEL_LIST = 1574,
};
