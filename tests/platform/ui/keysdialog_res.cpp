/*
 * Lays out the keys dialog as a table of controls and registers it through a namespace-scope
 * object, so linking this code in is enough for tests to create the dialog by number or script it
 * by name.
 */
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"
#include "tests/platform/ui/keysdialog.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The order is part of the tests: a label's mnemonic goes to the control after it, and Tab follows
// the rows. WS_GROUP on Low opens the radio group and on OK closes it. Adding WS_TABSTOP to
// another row, or moving one, changes the order the Tab test expects.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "&Name:", 7, 9, 40, 8, 0},
    {CtlKind::Edit, IDC_KEYS_NAME, nullptr, 50, 7, 80, 12, WS_TABSTOP | WS_BORDER},
    {CtlKind::Static, IDC_STATIC, "&Skipped:", 7, 23, 40, 8, 0},
    {CtlKind::Edit, IDC_KEYS_SKIPPED, nullptr, 50, 21, 80, 12, WS_BORDER},
    {CtlKind::Button, IDC_KEYS_CHECK, "&Check", 7, 37, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Button, IDC_STATIC, "Level", 7, 50, 123, 24, BS_GROUPBOX},
    {CtlKind::Button, IDC_KEYS_LOW, "Low", 12, 60, 35, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_KEYS_MID, "Mid", 50, 60, 35, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_KEYS_HIGH, "High", 91, 60, 35, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDOK, "OK", 137, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {CtlKind::Button, IDC_KEYS_APPLY, "Apply", 137, 24, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 137, 41, 50, 14, WS_TABSTOP},
    {CtlKind::Edit, IDC_KEYS_LINES, nullptr, 7, 92, 80, 30, ES_MULTILINE | ES_WANTRETURN | WS_BORDER},
    {CtlKind::ComboBox, IDC_KEYS_LIST, nullptr, 94, 92, 60, 40, CBS_DROPDOWNLIST},
    {CtlKind::Custom, IDC_KEYS_SWATCH, nullptr, 160, 92, 20, 14, 0},
    {CtlKind::ListCtrl, IDC_KEYS_ROWS, nullptr, 94, 106, 86, 20, LVS_REPORT | LVS_EDITLABELS | WS_BORDER},
    {CtlKind::Static, IDC_KEYS_NOTE, "Salt && pepper", 7, 80, 80, 8, WS_GROUP},
};

const hmi::ui::DialogTemplateRegistration kKeys("IDD_KEYS", IDD_KEYS, "Keys", 194, 130, kItems);
}  // namespace
