// Template and control ids of the library dialogs and the small editor
// dialogs beside them, shared by the dialog code and its templates in
// resources/Kaldor70.
#pragma once

enum LibDialogIds {
    IDD_GRID_SNAP = 183,
    IDD_BITMAP_LIBRARY = 188,
    IDD_GET_BITMAP = 190,
    IDD_PATTERN_STYLE = 192,
    IDD_SHAPE_LIBRARY = 200,
    IDD_NEW_LIBRARY = 218,
    IDD_IMPORT_BITMAP = 219,
    IDD_GROUP_LIBRARY = 237,
    IDD_PRINT_ATTRIBUTES = 272,
    IDD_MULTI_COPY = 276,

    // Picture cells of the library dialogs (128 + k) and their labels (300 + k).
    IDC_LIB_CELL_FIRST = 128,
    IDC_LIB_CELL_TEXT_FIRST = 300,
    IDC_LIB_DELETE_GROUP = 5,
    IDC_LIB_DELETE_SHAPE = 6,
    IDC_LIB_SHAPE_LIST = 1206,
    IDC_LIB_BITMAP_LIST = 1207,
    IDC_LIB_STATE = 1208,
    IDC_LIB_SCROLL_BITMAP = 1108,
    IDC_LIB_SCROLL = 1216,
    IDC_LIB_NEW = 1244,
    IDC_LIB_EXPORT_BITMAP = 1245,
    IDC_LIB_UNATTACH_SHAPE = 1246,
    IDC_LIB_ADD_BITMAP = 1263,
    IDC_LIB_SELECT = 1265,
    IDC_LIB_DELETE_BITMAP = 1269,
    IDC_LIB_GROUP_LIST = 1326,
    IDC_LIB_PLACE = 1332,
    IDC_LIB_UNATTACH = 1333,
    IDC_LIB_STATE_BUTTON_FIRST = 1624,  // state buttons "0" ..
    // Rows of the bitmap library's cells.
    IDC_LIB_COUNT_FIRST = 1117,       // 1117..1120 "Total states"
    IDC_LIB_COMPRESSED_FIRST = 329,   // 329..332
    IDC_LIB_IMAGE_SIZE_FIRST = 333,   // 333..336

    // Colour boxes and their arrows: cell background and frame colour.
    IDC_BITMAP_BACK_BOX = 1519,
    IDC_BITMAP_BACK_ARROW = 1517,
    IDC_BITMAP_FRAME_BOX = 1520,
    IDC_BITMAP_FRAME_ARROW = 1518,
    IDC_SHAPE_BACK_BOX = 1011,
    IDC_SHAPE_BACK_ARROW = 1080,
    IDC_SHAPE_FRAME_BOX = 1008,
    IDC_SHAPE_FRAME_ARROW = 1039,

    IDC_NEW_LIBRARY_NAME = 1210,

    // Import Bitmap dialog.
    IDC_IMPORT_NUMBER = 1262,
    IDC_IMPORT_NAME = 1126,
    IDC_IMPORT_STATES = 1527,

    // Get Bitmap Graphics page.
    IDC_GETBMP_PATH = 1133,
    IDC_GETBMP_BROWSE = 1129,
    IDC_GETBMP_GROUP = 1134,
    IDC_GETBMP_WIDTH = 1045,
    IDC_GETBMP_HEIGHT = 1044,
    IDC_GETBMP_SIZE = 1529,
    IDC_GETBMP_COLORS = 1040,
    IDC_GETBMP_PREVIEW = 1128,
    IDC_GETBMP_TRANSPARENT = 1344,
    IDC_GETBMP_RED = 1345,
    IDC_GETBMP_GREEN = 1346,
    IDC_GETBMP_BLUE = 1347,
    IDC_GETBMP_SWATCH = 1429,
    IDC_GETBMP_BACK = 1131,

    // Grid/Snap Settings.
    IDC_GRID_X = 1074,
    IDC_GRID_X_SPIN = 1075,
    IDC_GRID_Y = 1045,
    IDC_GRID_Y_SPIN = 1047,
    IDC_GRID_DISPLAY = 1076,
    IDC_GRID_SNAP = 1077,
    IDC_GRID_FIX = 1078,

    // Multi. Copy.
    IDC_MCOPY_PITCH = 1483,
    IDC_MCOPY_INTERVAL = 1415,
    IDC_MCOPY_RGT = 1485,
    IDC_MCOPY_BTM = 1486,
    IDC_MCOPY_X = 1487,
    IDC_MCOPY_Y = 1488,
    IDC_MCOPY_QX = 1489,
    IDC_MCOPY_QY = 1490,
    IDC_MCOPY_X_SPIN = 1051,
    IDC_MCOPY_QX_SPIN = 1052,
    IDC_MCOPY_Y_SPIN = 1053,
    IDC_MCOPY_QY_SPIN = 1054,
    IDC_MCOPY_ADJUST = 1495,

    // Print attributes: modes 0..5.
    IDC_PRINT_MODE_FIRST = 1433,

    // Pattern style: cells 128..154.
    IDC_PATTERN_CELL_FIRST = 128,
};

enum SaveDialogIds {
    IDD_SAVE_TO_SHAPE_LIBRARY = 201,
    IDD_SAVE_TO_GROUP_LIBRARY = 238,
    IDC_SAVE_LIBRARY = 1206,        // shape libraries (Save to Library)
    IDC_SAVE_GROUP_LIBRARY = 1326,  // group libraries
    IDC_SAVE_NUMBER = 1262,         // shape or group number 0..47
    IDC_SAVE_STATE = 1234,
    IDC_SAVE_DESCRIPTION = 1126,
    IDC_SAVE_PREVIEW = 128,
    IDC_SAVE_GROUP_PREVIEW = 1533,
};
