// "Bar Graph": direction, variable alarm, colours, alarm limits, zero and span.
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// A plain push button needs no style bit of its own because BS_PUSHBUTTON is 0; only the tab stop
// has to be given.
constexpr DWORD kPush = WS_TABSTOP;
// CBS_DROPDOWNLIST allows a choice from the list but no typing, so the selection is either an
// existing entry or none.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// ES_AUTOHSCROLL lets a value grow longer than the visible box. There is no ES_NUMBER, so the
// control also takes signs, decimal points and letters.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

// Each colour row is a label, a swatch and an arrow button, and rows are 14 units apart. The
// swatch ends at 206 + 30 = 236 and its arrow starts at 237. Labels sit 2 units lower than their
// 12-unit controls, which centres the 8-unit text: (12 - 8) / 2 = 2.
const DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Direction :", 14, 16, 60, 8, 0},
    {CtlKind::ComboBox, IDC_BAR_DIRECTION, nullptr, 80, 14, 60, 80, kList},
    {CtlKind::Static, IDC_STATIC, "Variable alarm :", 14, 34, 60, 8, 0},
    {CtlKind::ComboBox, IDC_BAR_VARIABLE_ALARM, nullptr, 80, 32, 60, 60, kList},
    {CtlKind::Button, IDC_STATIC, "Color", 150, 7, 108, 74, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Bar :", 158, 22, 46, 8, 0},
    {CtlKind::Custom, IDC_BAR_BAR_SWATCH, nullptr, 206, 20, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_BAR_BAR_ARROW, "v", 237, 20, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Background :", 158, 36, 46, 8, 0},
    {CtlKind::Custom, IDC_BAR_BACK_SWATCH, nullptr, 206, 34, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_BAR_BACK_ARROW, "v", 237, 34, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Frame :", 158, 50, 46, 8, 0},
    {CtlKind::Custom, IDC_BAR_FRAME_SWATCH, nullptr, 206, 48, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_BAR_FRAME_ARROW, "v", 237, 48, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Alarm :", 158, 64, 46, 8, 0},
    {CtlKind::Custom, IDC_BAR_ALARM_SWATCH, nullptr, 206, 62, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_BAR_ALARM_ARROW, "v", 237, 62, 10, 12, kPush},
    {CtlKind::Button, IDC_STATIC, "Value", 7, 88, 251, 64, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Low alarm limit :", 14, 104, 62, 8, 0},
    {CtlKind::Edit, IDC_BAR_LOW_LIMIT, nullptr, 80, 102, 44, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "High alarm limit :", 134, 104, 62, 8, 0},
    {CtlKind::Edit, IDC_BAR_HIGH_LIMIT, nullptr, 200, 102, 44, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Zero :", 14, 126, 62, 8, 0},
    {CtlKind::Edit, IDC_BAR_ZERO, nullptr, 80, 124, 44, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Span :", 134, 126, 62, 8, 0},
    {CtlKind::Edit, IDC_BAR_SPAN, nullptr, 200, 124, 44, 12, kEdit},
};

// Both group boxes end at x = 258 (150 + 108 and 7 + 251), which leaves 8 units to the page width
// of 266.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_BAR_GRAPH", IDD_OBJ_BAR_GRAPH, "Bar Graph", 266, 180, kItems);
}  // namespace
