// The numeric page: format, conversion, digits and ranges.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Shared by the digit counts and the ranges. The control itself does not reject letters, even
// where a spin button is attached.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// There are two independent radio groups: Decimal to Double float, and Raw data display with Do
// conversion. WS_GROUP on Decimal and on Raw data display separates them; without the second one,
// choosing a conversion would clear the display format. Each spin control must directly follow its
// edit, because UDS_AUTOBUDDY takes the preceding control as its buddy and UDS_SETBUDDYINT writes
// the position into it. The edits with a spin are 46 wide, so 194 + 46 + 10 = 250 matches the
// right edge of the 56-wide edits below.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_STATIC, "Display", 7, 7, 100, 92, BS_GROUPBOX},
    {CtlKind::Button, IDC_NUMERIC_DECIMAL, "Decimal", 14, 19, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_NUMERIC_HEX, "Hex", 14, 32, 80, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_NUMERIC_BINARY, "Binary", 14, 45, 80, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_NUMERIC_MASK, "Mask", 14, 58, 80, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_NUMERIC_SINGLE, "Single float", 14, 71, 80, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_NUMERIC_DOUBLE, "Double float", 14, 84, 80, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_NUMERIC_CONVERSION_GROUP, nullptr, 7, 103, 100, 40, BS_GROUPBOX},
    {CtlKind::Button, IDC_NUMERIC_RAW, "Raw data display", 14, 113, 88, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_NUMERIC_CONVERT, "Do conversion", 14, 127, 88, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_STATIC, "Numeric", 113, 7, 146, 136, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "No. above Dec. :", 120, 21, 70, 8, 0},
    {CtlKind::Edit, IDC_NUMERIC_ABOVE, nullptr, 194, 19, 46, 12, kEdit},
    {CtlKind::Spin, IDC_NUMERIC_ABOVE_SPIN, nullptr, 240, 19, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Static, IDC_NUMERIC_BELOW_LABEL, "No. below Dec. :", 120, 39, 70, 8, 0},
    {CtlKind::Edit, IDC_NUMERIC_BELOW, nullptr, 194, 37, 46, 12, kEdit},
    {CtlKind::Spin, IDC_NUMERIC_BELOW_SPIN, nullptr, 240, 37, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Static, IDC_STATIC, "Input low :", 120, 57, 70, 8, 0},
    {CtlKind::Edit, IDC_NUMERIC_INPUT_LOW, nullptr, 194, 55, 56, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Input high :", 120, 75, 70, 8, 0},
    {CtlKind::Edit, IDC_NUMERIC_INPUT_HIGH, nullptr, 194, 73, 56, 12, kEdit},
    {CtlKind::Static, IDC_NUMERIC_ENG_LOW_LABEL, "Engineering low :", 120, 93, 70, 8, 0},
    {CtlKind::Edit, IDC_NUMERIC_ENG_LOW, nullptr, 194, 91, 56, 12, kEdit},
    {CtlKind::Static, IDC_NUMERIC_ENG_HIGH_LABEL, "Engineering high :", 120, 111, 70, 8, 0},
    {CtlKind::Edit, IDC_NUMERIC_ENG_HIGH, nullptr, 194, 109, 56, 12, kEdit},
};

// Registration happens during static initialization, and kItems stands above it so that the table
// is initialized first.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_NUMERIC", IDD_OBJ_NUMERIC, "Numeric", 266, 180, kItems);
}  // namespace
