// "Meter Display": the dial style, the arm colour, zero and span.
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// Only the tab stop is needed, as a push button is the default button style.
constexpr DWORD kPush = WS_TABSTOP;
// Accepts any text, including a sign or a decimal point.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// Auto radio buttons clear the others in their group themselves.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

// Only n = 0 opens the group and takes the tab stop. The id is the first id plus n, so STYLE(5,
// ...) gets IDC_METER_STYLE_FIRST + 5, and the ids from + 0 to + 7 must stay free for these
// buttons.
#define STYLE(n, text, x, y) {CtlKind::Button, IDC_METER_STYLE_FIRST + (n), text, x, y, 60, 10, kRadio | ((n) == 0 ? WS_GROUP | WS_TABSTOP : 0)}

// Both style boxes share one radio group, so picking a style in one clears the other. WS_GROUP on
// the Arm label ends that group. Captions repeat between the boxes; only the id tells the styles
// apart.
const DlgItem kItems[] = {
    {CtlKind::Button, IDC_STATIC, "Indicator", 7, 7, 160, 80, BS_GROUPBOX},
    {CtlKind::Button, IDC_STATIC, "Style 1", 14, 18, 70, 64, BS_GROUPBOX},
    STYLE(0, "Up half", 20, 30), STYLE(1, "Full up", 20, 42), STYLE(2, "Full bottom", 20, 54),
    STYLE(3, "3 / 4 full", 20, 66),
    {CtlKind::Button, IDC_STATIC, "Style 2", 90, 18, 70, 64, BS_GROUPBOX},
    STYLE(4, "Up half", 96, 30), STYLE(5, "Full up", 96, 42), STYLE(6, "Full bottom", 96, 54),
    STYLE(7, "3 / 4 full", 96, 66),
    {CtlKind::Static, IDC_STATIC, "Arm :", 176, 22, 24, 8, WS_GROUP},
    {CtlKind::Custom, IDC_METER_ARM_SWATCH, nullptr, 202, 20, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_METER_ARM_ARROW, "v", 233, 20, 10, 12, kPush},
    {CtlKind::Button, IDC_STATIC, "Value", 7, 94, 160, 44, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Zero :", 14, 108, 30, 8, 0},
    {CtlKind::Edit, IDC_METER_ZERO, nullptr, 48, 106, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Span :", 14, 122, 30, 8, 0},
    {CtlKind::Edit, IDC_METER_SPAN, nullptr, 48, 120, 40, 12, kEdit},
};

const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_METER_DISPLAY", IDD_OBJ_METER_DISPLAY, "Meter Display", 266,
                                                180, kItems);
}  // namespace
