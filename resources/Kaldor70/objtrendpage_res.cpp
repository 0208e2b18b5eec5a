// The trend page ("Trend" or "Plot"): description, channel, pen and values.
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// The colour arrow is an ordinary push button, type 0.
constexpr DWORD kPush = WS_TABSTOP;
// Channel numbers are picked, not typed.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The zero and span values are plain text to the control; it does not restrict them to digits.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

// Same id scheme as the line cells of the style page, at a wider spacing.
#define PEN_CELL(n, x, y) {CtlKind::Custom, IDC_LINE_CELL_FIRST + (n), nullptr, x, y, 30, 12, 0}

// Pen cells stand 40 apart in two rows of four, so cell 6 is at x 92 + 2 * 40 = 172 in the row at
// y 71. All eight lie inside the pen group, which ends at x 258 and y 88. The value labels have
// ids of their own while "Color :" does not, so only the former can be addressed singly.
const DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 9, 46, 8, 0},
    {CtlKind::Edit, IDC_TREND_DESCRIPTION, nullptr, 56, 7, 200, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Channel", 7, 26, 70, 30, BS_GROUPBOX},
    {CtlKind::ComboBox, IDC_TREND_CHANNEL, nullptr, 14, 38, 50, 120, kList},
    {CtlKind::Button, IDC_STATIC, "Pen attribute", 84, 26, 174, 62, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Color :", 92, 40, 26, 8, 0},
    {CtlKind::Custom, IDC_TREND_SWATCH, nullptr, 122, 38, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_TREND_ARROW, "v", 153, 38, 10, 12, kPush},
    PEN_CELL(0, 92, 56), PEN_CELL(1, 132, 56), PEN_CELL(2, 172, 56), PEN_CELL(3, 212, 56),
    PEN_CELL(4, 92, 71), PEN_CELL(5, 132, 71), PEN_CELL(6, 172, 71), PEN_CELL(7, 212, 71),
    {CtlKind::Button, IDC_STATIC, "Value", 7, 94, 251, 48, BS_GROUPBOX},
    {CtlKind::Static, IDC_TREND_H_ZERO_LABEL, "H. Zero :", 14, 108, 40, 8, 0},
    {CtlKind::Edit, IDC_TREND_H_ZERO, nullptr, 58, 106, 50, 12, kEdit},
    {CtlKind::Static, IDC_TREND_H_SPAN_LABEL, "H. Span :", 132, 108, 40, 8, 0},
    {CtlKind::Edit, IDC_TREND_H_SPAN, nullptr, 176, 106, 50, 12, kEdit},
    {CtlKind::Static, IDC_TREND_V_ZERO_LABEL, "V. Zero :", 14, 124, 40, 8, 0},
    {CtlKind::Edit, IDC_TREND_V_ZERO, nullptr, 58, 122, 50, 12, kEdit},
    {CtlKind::Static, IDC_TREND_V_SPAN_LABEL, "V. Span :", 132, 124, 40, 8, 0},
    {CtlKind::Edit, IDC_TREND_V_SPAN, nullptr, 176, 122, 50, 12, kEdit},
};

// Registered as "Trend"; the alternative title "Plot" is kept in the string table of sheet titles.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_TREND", IDD_OBJ_TREND, "Trend", 266, 180, kItems);
}  // namespace
