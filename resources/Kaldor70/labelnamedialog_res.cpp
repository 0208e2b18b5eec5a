/*
 * Describes and registers the small dialog that asks for a label's name and its number of states.
 */
#include "editor/ui/taglabelids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// ES_NUMBER keeps letters from being typed, but sets no range and lets the field stay empty.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Name:", 7, 9, 40, 8, 0},
    {CtlKind::Edit, IDC_LABEL_NAME, nullptr, 50, 7, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {CtlKind::Static, IDC_STATIC, "States:", 7, 23, 40, 8, 0},
    {CtlKind::Edit, IDC_LABEL_STATE_COUNT, nullptr, 50, 21, 40, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
    {CtlKind::Button, IDOK, "OK", 66, 40, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 120, 40, 50, 14, WS_TABSTOP},
};

// The size is 120 + 50 + 7 = 177 by 40 + 14 + 7 = 61.
const hmi::ui::DialogTemplateRegistration kLabelName("IDD_LABEL_NAME", IDD_LABEL_NAME, "Label", 177, 61, kItems);
}  // namespace
