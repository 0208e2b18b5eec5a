// " Style": the look of a drawing and the scale group.
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// BS_PUSHBUTTON is 0, so the tab stop alone gives an ordinary push button.
constexpr DWORD kPush = WS_TABSTOP;
// Division and meter length are entered as text in these boxes.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// Has no tab stop on purpose of grouping: only the first radio button adds WS_TABSTOP and
// WS_GROUP, and the arrow keys move within the group.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

// The cell number is the id minus IDC_LINE_CELL_FIRST. The trend page builds its pen cells on the
// same ids, which works because ids need to be unique only within one page.
#define LINE_CELL(n, x, y) {CtlKind::Custom, IDC_LINE_CELL_FIRST + (n), nullptr, x, y, 30, 12, 0}

// The six scale radio buttons form one group, from WS_GROUP on "Up" to the next WS_GROUP, which
// the "Division :" label carries to end it. A radio button added after that label would no longer
// exclude the others. Line cells stand 34 apart and are 30 wide, so cell 5 is the second of the
// lower row, at x 48, y 100. Each rule lies 4 units below the top of its header, half of the
// header's height of 8.
const DlgItem kItems[] = {
    {CtlKind::Static, IDC_LOOK_INTERIOR_HEADER, "Interior", 7, 7, 30, 8, 0},
    {CtlKind::Static, IDC_LOOK_INTERIOR_RULE, nullptr, 40, 11, 212, 1, SS_ETCHEDFRAME},
    {CtlKind::Static, IDC_LOOK_FILL_LABEL, "Interior :", 14, 22, 36, 8, 0},
    {CtlKind::Custom, IDC_LOOK_FILL_SWATCH, nullptr, 54, 20, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_LOOK_FILL_ARROW, "v", 85, 20, 10, 12, kPush},
    {CtlKind::Button, IDC_LOOK_FILLED, "Filled", 110, 21, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Static, IDC_LOOK_PATTERN_LABEL, "Pattern :", 14, 38, 36, 8, 0},
    {CtlKind::Custom, IDC_LOOK_PATTERN_SWATCH, nullptr, 54, 36, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_LOOK_PATTERN_ARROW, "v", 85, 36, 10, 12, kPush},
    {CtlKind::Button, IDC_LOOK_PATTERN_STYLE, "Pattern Style ...", 110, 35, 64, 14, kPush},
    {CtlKind::Static, IDC_LOOK_FRAME_HEADER, "Frame", 7, 56, 30, 8, 0},
    {CtlKind::Static, IDC_LOOK_FRAME_RULE, nullptr, 40, 60, 212, 1, SS_ETCHEDFRAME},
    {CtlKind::Static, IDC_LOOK_PEN_LABEL, "Color :", 14, 71, 36, 8, 0},
    {CtlKind::Custom, IDC_LOOK_PEN_SWATCH, nullptr, 54, 69, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_LOOK_PEN_ARROW, "v", 85, 69, 10, 12, kPush},
    LINE_CELL(0, 14, 86), LINE_CELL(1, 48, 86), LINE_CELL(2, 82, 86), LINE_CELL(3, 116, 86),
    LINE_CELL(4, 14, 100), LINE_CELL(5, 48, 100), LINE_CELL(6, 82, 100), LINE_CELL(7, 116, 100),
    {CtlKind::Static, IDC_STYLE_SCALE_HEADER, "Scale", 7, 120, 30, 8, 0},
    {CtlKind::Static, IDC_STYLE_SCALE_RULE, nullptr, 40, 124, 212, 1, SS_ETCHEDFRAME},
    {CtlKind::Static, IDC_STYLE_SCALE_STYLE_LABEL, "Style :", 14, 135, 30, 8, 0},
    {CtlKind::Button, IDC_STYLE_UP, "Up", 48, 134, 30, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_STYLE_DOWN, "Down", 80, 134, 32, 10, kRadio},
    {CtlKind::Button, IDC_STYLE_FULL, "Full", 114, 134, 30, 10, kRadio},
    {CtlKind::Button, IDC_STYLE_THREE_QUARTER, "3 / 4", 146, 134, 32, 10, kRadio},
    {CtlKind::Button, IDC_STYLE_VERT, "Vert.", 180, 134, 32, 10, kRadio},
    {CtlKind::Button, IDC_STYLE_HORIZ, "Horiz.", 214, 134, 36, 10, kRadio},
    {CtlKind::Static, IDC_STYLE_DIVISION_LABEL, "Division :", 14, 153, 34, 8, WS_GROUP},
    {CtlKind::Edit, IDC_STYLE_DIVISION, nullptr, 52, 151, 34, 12, kEdit},
    {CtlKind::Static, IDC_STYLE_METER_LENGTH_LABEL, "Meter length :", 110, 153, 50, 8, 0},
    {CtlKind::Edit, IDC_STYLE_METER_LENGTH, nullptr, 162, 151, 34, 12, kEdit},
};

// The leading blank in the title is part of the text passed on; a comparison with "Style" would
// fail.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_STYLE", IDD_OBJ_STYLE, " Style", 266, 180, kItems);
}  // namespace
