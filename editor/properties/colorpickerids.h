// Template and control ids of the colour pickers, shared by the dialog code
// and its templates in resources/Kaldor70.
#pragma once

enum ColorPickerIds {
    IDD_COLOR_PICKER = 210,
    IDD_COLOR_TABLE = 234,
    IDD_FRAME_COLOR = 235,
    IDD_FOUR_COLOR = 269,

    // Cell n is control 128 + n in every picker.
    IDC_COLOR_CELL_FIRST = 128,
    IDC_COLOR_CUSTOMIZE = 1121,
    IDC_COLOR_RGB = 1122,
    // "Next Color Table" of the Color Table.
    IDC_COLOR_NEXT_TABLE = 3,
};
