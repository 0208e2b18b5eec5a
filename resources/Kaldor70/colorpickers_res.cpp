// The colour pickers: Color, Color Table, Frame Color and the four grey levels.
#include "editor/properties/colorpickerids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// Shared by the push buttons; the default button adds BS_DEFPUSHBUTTON to it.
constexpr DWORD kPush = WS_TABSTOP;

// A cell's control id is IDC_COLOR_CELL_FIRST plus its number, so subtracting the base gives the
// number back. Style 0 leaves out WS_TABSTOP.
#define CELL(n, x, y, w, h) {CtlKind::Custom, IDC_COLOR_CELL_FIRST + (n), nullptr, x, y, w, h, 0}
// Eight cells numbered from first, 16 units apart and 14 wide: the last starts at 125 and ends at
// 139.
#define ROW8(first, y) \
    CELL(first, 13, y, 14, 14), CELL(first + 1, 29, y, 14, 14), CELL(first + 2, 45, y, 14, 14), \
    CELL(first + 3, 61, y, 14, 14), CELL(first + 4, 77, y, 14, 14), CELL(first + 5, 93, y, 14, 14), \
    CELL(first + 6, 109, y, 14, 14), CELL(first + 7, 125, y, 14, 14)
// Places cell n in a grid 16 wide, with a one-unit gap between cells. Cell 37 is column 5, row 2,
// so it lands at x = 7 + 90 = 97, y = 7 + 26 = 33.
#define TCELL(n) CELL(n, 7 + 18 * ((n) % 16), 7 + 13 * ((n) / 16), 17, 12)
// Row r holds cells 16r to 16r + 15; row 7 ends with cell 127.
#define TROW(r)                                                                                              \
    TCELL(16 * (r)), TCELL(16 * (r) + 1), TCELL(16 * (r) + 2), TCELL(16 * (r) + 3), TCELL(16 * (r) + 4),      \
        TCELL(16 * (r) + 5), TCELL(16 * (r) + 6), TCELL(16 * (r) + 7), TCELL(16 * (r) + 8), TCELL(16 * (r) + 9), \
        TCELL(16 * (r) + 10), TCELL(16 * (r) + 11), TCELL(16 * (r) + 12), TCELL(16 * (r) + 13),              \
        TCELL(16 * (r) + 14), TCELL(16 * (r) + 15)

// Cells 0 to 15 are the Basic group and 16 to 31 the Customized group, so the number alone tells
// the group.
const DlgItem kColorPicker[] = {
    {CtlKind::Button, IDC_STATIC, "Basic", 7, 4, 140, 48, BS_GROUPBOX},
    ROW8(0, 16), ROW8(8, 32),
    {CtlKind::Button, IDC_STATIC, "Customized", 7, 56, 140, 48, BS_GROUPBOX},
    ROW8(16, 68), ROW8(24, 84),
    {CtlKind::Button, IDC_COLOR_CUSTOMIZE, "Customize Color ...", 7, 108, 140, 14, kPush},
    {CtlKind::Static, IDC_COLOR_RGB, "R : 255   G : 255   B : 255", 7, 127, 140, 8, 0},
    {CtlKind::Button, IDOK, "OK", 25, 140, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 81, 140, 50, 14, kPush},
};
const hmi::ui::DialogTemplateRegistration kColorPickerDlg("IDD_COLOR_PICKER", IDD_COLOR_PICKER, "Color", 154, 161,
                                                          kColorPicker);

// Eight rows give 128 cells, so the ids from IDC_COLOR_CELL_FIRST up to 127 above it must stay
// free of this dialog's other controls. The last row ends at y = 98 + 12 = 110, just above the RGB
// text at 115.
const DlgItem kColorTable[] = {
    TROW(0), TROW(1), TROW(2), TROW(3), TROW(4), TROW(5), TROW(6), TROW(7),
    {CtlKind::Static, IDC_COLOR_RGB, "R : 255   G : 255   B : 255", 7, 115, 140, 8, 0},
    {CtlKind::Button, IDC_COLOR_NEXT_TABLE, "Next Color Table", 7, 128, 80, 14, kPush},
    {CtlKind::Button, IDOK, "OK", 180, 128, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 236, 128, 50, 14, kPush},
};
const hmi::ui::DialogTemplateRegistration kColorTableDlg("IDD_COLOR_TABLE", IDD_COLOR_TABLE, "Color Table", 302, 149,
                                                         kColorTable);

// Sixteen cells in the columns of the Color dialog, hence the same width of 154.
const DlgItem kFrameColor[] = {
    ROW8(0, 10), ROW8(8, 26),
    {CtlKind::Button, IDOK, "OK", 25, 48, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 81, 48, 50, 14, kPush},
};
const hmi::ui::DialogTemplateRegistration kFrameColorDlg("IDD_FRAME_COLOR", IDD_FRAME_COLOR, "Frame Color", 154, 69,
                                                         kFrameColor);

// Four wide cells stacked 18 units apart, numbered 0 to 3 from the top; the last ends at y = 76.
const DlgItem kFourColor[] = {
    CELL(0, 10, 8, 80, 14), CELL(1, 10, 26, 80, 14), CELL(2, 10, 44, 80, 14), CELL(3, 10, 62, 80, 14),
    {CtlKind::Button, IDOK, "OK", 100, 8, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 100, 26, 50, 14, kPush},
};
const hmi::ui::DialogTemplateRegistration kFourColorDlg("IDD_FOUR_COLOR", IDD_FOUR_COLOR, "Color", 158, 84,
                                                        kFourColor);
}  // namespace
