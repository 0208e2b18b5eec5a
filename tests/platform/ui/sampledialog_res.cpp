/*
 * Lays out the sample dialog as a table of controls and registers it under IDD_SAMPLE, the id that
 * the dialog's constructor passes to its base.
 */
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"
#include "tests/platform/ui/sampledialog.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Table order is also tab order. WS_GROUP on "Slow" starts the radio group and WS_GROUP on
// "Ratio:" ends it, so moving either changes which buttons exclude each other. The combo box's
// height of 60 includes its open list, which is why it may reach over the rows below.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Count:", 7, 9, 40, 8, 0},
    {CtlKind::Edit, IDC_COUNT, nullptr, 50, 7, 50, 12, WS_TABSTOP | WS_BORDER},
    {CtlKind::Static, IDC_STATIC, "Name:", 7, 23, 40, 8, 0},
    {CtlKind::Edit, IDC_NAME, nullptr, 50, 21, 80, 12, WS_TABSTOP | WS_BORDER},
    {CtlKind::Static, IDC_STATIC, "Mode:", 7, 37, 40, 8, 0},
    {CtlKind::ComboBox, IDC_MODE, nullptr, 50, 35, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
    {CtlKind::Button, IDC_ENABLED, "&Enabled", 7, 51, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Button, IDC_STATIC, "Speed", 7, 64, 123, 24, BS_GROUPBOX},
    {CtlKind::Button, IDC_SLOW, "Slow", 12, 74, 35, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_MEDIUM, "Medium", 50, 74, 38, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FAST, "Fast", 91, 74, 35, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Static, IDC_STATIC, "Ratio:", 7, 95, 40, 8, WS_GROUP},
    {CtlKind::Edit, IDC_RATIO, nullptr, 50, 93, 50, 12, WS_TABSTOP | WS_BORDER},
    {CtlKind::ListBox, IDC_ITEMS, nullptr, 137, 7, 60, 50, WS_TABSTOP | WS_BORDER | WS_VSCROLL},
    {CtlKind::Button, IDOK, "OK", 137, 77, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 137, 93, 50, 14, WS_TABSTOP},
};

// Sizes are in dialog units. The list box ends at 137 + 60 = 197 of 204 and Cancel at 93 + 14 =
// 107 of 114.
const hmi::ui::DialogTemplateRegistration kSample("IDD_SAMPLE", IDD_SAMPLE, "Sample", 204, 114, kItems);
}  // namespace
