// The Attributes bar of the drawing tools and the drawing attributes dialog
// of the message-board actions.
#include "editor/sheets/attributeids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// No button type is needed here because BS_PUSHBUTTON is zero; adding BS_DEFPUSHBUTTON makes the
// same style a default button.
constexpr DWORD kPush = WS_TABSTOP;
// An auto check box flips its own mark when clicked, so a click handler must not toggle it again.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// The ids run on from IDC_LINE_CELL_FIRST, so id minus first gives n. Both tables below reuse the
// same ids, which works because an id has to be unique only within its dialog.
#define LINE_CELL(n, x, y) {CtlKind::Custom, IDC_LINE_CELL_FIRST + (n), nullptr, x, y, 30, 12, 0}

// The cells form two rows of four with a 2-unit gap: x steps by 32 and y by 14, so cell 6 sits at
// 68, 90. Every item has its own id, even the plain captions, so each can be found separately.
const DlgItem kAttributesBar[] = {
    {CtlKind::Static, IDC_LOOK_INTERIOR_HEADER, "Interior", 4, 3, 30, 8, 0},
    {CtlKind::Static, IDC_LOOK_INTERIOR_RULE, nullptr, 36, 7, 94, 1, SS_ETCHEDFRAME},
    {CtlKind::Static, IDC_LOOK_FILL_LABEL, "Interior :", 4, 16, 34, 8, 0},
    {CtlKind::Custom, IDC_LOOK_FILL_SWATCH, nullptr, 40, 14, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_LOOK_FILL_ARROW, "v", 67, 14, 10, 12, kPush},
    {CtlKind::Button, IDC_LOOK_FILLED, "Filled", 84, 15, 44, 10, kCheck},
    {CtlKind::Static, IDC_LOOK_PATTERN_LABEL, "Pattern :", 4, 31, 34, 8, 0},
    {CtlKind::Custom, IDC_LOOK_PATTERN_SWATCH, nullptr, 40, 29, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_LOOK_PATTERN_ARROW, "v", 67, 29, 10, 12, kPush},
    {CtlKind::Button, IDC_LOOK_PATTERN_STYLE, "Pattern Style", 82, 28, 48, 14, kPush},
    {CtlKind::Static, IDC_LOOK_FRAME_HEADER, "Frame", 4, 47, 30, 8, 0},
    {CtlKind::Static, IDC_LOOK_FRAME_RULE, nullptr, 36, 51, 94, 1, SS_ETCHEDFRAME},
    {CtlKind::Static, IDC_LOOK_PEN_LABEL, "Color :", 4, 61, 34, 8, 0},
    {CtlKind::Custom, IDC_LOOK_PEN_SWATCH, nullptr, 40, 59, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_LOOK_PEN_ARROW, "v", 67, 59, 10, 12, kPush},
    LINE_CELL(0, 4, 76), LINE_CELL(1, 36, 76), LINE_CELL(2, 68, 76), LINE_CELL(3, 100, 76),
    LINE_CELL(4, 4, 90), LINE_CELL(5, 36, 90), LINE_CELL(6, 68, 90), LINE_CELL(7, 100, 90),
};
// This registration names its font, unlike the one below. Dialog units scale with the font, so
// changing it also changes the size on screen.
const hmi::ui::DialogTemplateRegistration kAttributesBarDlg("IDD_ATTRIBUTES_BAR", IDD_ATTRIBUTES_BAR, "Attributes",
                                                            134, 106, kAttributesBar, "Arial", 8);

// WS_GROUP on Pen opens the radio set and WS_GROUP on the "Line width" box ends it, which keeps
// Pen, Brush and Clip exclusive among themselves. The tab stop is on Pen alone, and the arrow keys
// move within the set.
const DlgItem kDrawAttributes[] = {
    {CtlKind::Button, IDC_DRAWATTR_MODE_GROUP, "Operation mode", 7, 4, 120, 30, BS_GROUPBOX},
    {CtlKind::Button, IDC_DRAWATTR_PEN, "Pen", 14, 17, 32, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_DRAWATTR_BRUSH, "Brush", 50, 17, 34, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_DRAWATTR_CLIP, "Clip", 88, 17, 32, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_DRAWATTR_WIDTH_GROUP, "Line width", 7, 38, 120, 30, BS_GROUPBOX | WS_GROUP},
    LINE_CELL(0, 14, 51), LINE_CELL(1, 50, 51), LINE_CELL(2, 86, 51),
    {CtlKind::Button, IDC_DRAWATTR_COLOR_GROUP, "Pen color", 7, 72, 120, 30, BS_GROUPBOX},
    {CtlKind::Static, IDC_DRAWATTR_COLOR_LABEL, "Color :", 14, 87, 26, 8, 0},
    {CtlKind::Custom, IDC_DRAWATTR_SWATCH, nullptr, 44, 85, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_DRAWATTR_ARROW, "v", 71, 85, 10, 12, kPush},
    {CtlKind::Button, IDOK, "OK", 136, 8, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 136, 26, 50, 14, kPush},
};
// The caption equals that of the bar above, so the id is what tells the two apart.
const hmi::ui::DialogTemplateRegistration kDrawAttributesDlg("IDD_DRAW_ATTRIBUTES", IDD_DRAW_ATTRIBUTES, "Attributes",
                                                             193, 108, kDrawAttributes);
}  // namespace
