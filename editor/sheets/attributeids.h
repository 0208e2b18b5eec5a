// Template and control ids of the Attributes bar, the drawing attributes
// dialog and the look, label, bar graph, meter, trend and event display
// pages, shared by their code and the templates in resources/Kaldor70.
// Control ids need only be unique inside their template.
#pragma once

enum AttributeIds {
    IDD_ATTRIBUTES_BAR = 213,
    IDD_DRAW_ATTRIBUTES = 271,

    // The look of a drawing, on the Attributes bar and the style page alike.
    IDC_LOOK_INTERIOR_HEADER = 2100,
    IDC_LOOK_INTERIOR_RULE = 2101,
    IDC_LOOK_FILL_LABEL = 2102,
    IDC_LOOK_FILL_SWATCH = 2103,
    IDC_LOOK_FILL_ARROW = 2104,
    IDC_LOOK_FILLED = 2105,
    IDC_LOOK_PATTERN_LABEL = 2106,
    IDC_LOOK_PATTERN_SWATCH = 2107,
    IDC_LOOK_PATTERN_ARROW = 2108,
    IDC_LOOK_PATTERN_STYLE = 2109,
    IDC_LOOK_FRAME_HEADER = 2110,
    IDC_LOOK_FRAME_RULE = 2111,
    IDC_LOOK_PEN_LABEL = 2112,
    IDC_LOOK_PEN_SWATCH = 2113,
    IDC_LOOK_PEN_ARROW = 2114,
    // Line cell n (0 dotted, 1..7 solid of width n) is control 128 + n; the
    // width cells of the drawing attributes dialog and the pen-width cells of
    // the trend page count the same way.
    IDC_LINE_CELL_FIRST = 128,

    // The scale group of the style page.
    IDC_STYLE_SCALE_HEADER = 2120,
    IDC_STYLE_SCALE_RULE = 2121,
    IDC_STYLE_SCALE_STYLE_LABEL = 2122,
    IDC_STYLE_UP = 2123,
    IDC_STYLE_DOWN = 2124,
    IDC_STYLE_FULL = 2125,
    IDC_STYLE_THREE_QUARTER = 2126,
    IDC_STYLE_VERT = 2127,
    IDC_STYLE_HORIZ = 2128,
    IDC_STYLE_DIVISION_LABEL = 2129,
    IDC_STYLE_DIVISION = 2130,
    IDC_STYLE_METER_LENGTH_LABEL = 2131,
    IDC_STYLE_METER_LENGTH = 2132,

    // The drawing attributes dialog.
    IDC_DRAWATTR_MODE_GROUP = 2140,
    IDC_DRAWATTR_PEN = 2141,
    IDC_DRAWATTR_BRUSH = 2142,
    IDC_DRAWATTR_CLIP = 2143,
    IDC_DRAWATTR_WIDTH_GROUP = 2144,
    IDC_DRAWATTR_COLOR_GROUP = 2145,
    IDC_DRAWATTR_COLOR_LABEL = 2146,
    IDC_DRAWATTR_SWATCH = 2147,
    IDC_DRAWATTR_ARROW = 2148,
};
