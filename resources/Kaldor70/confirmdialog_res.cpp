/*
 * Describes and registers a confirmation box with a read-only message and four answers.
 */
#include "editor/ui/compressids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;

// IDCANCEL carries the answer "No", so code that treats it as abandoning the whole operation would
// misread it. The buttons step by 62 units.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Edit, IDC_CONFIRM_TEXT, nullptr, 7, 7, 246, 40,
     ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDOK, "OK", 7, 55, 58, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "No", 69, 55, 58, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_CONFIRM_YES_TO_ALL, "Yes to all", 131, 55, 58, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_CONFIRM_NO_TO_ALL, "No to all", 193, 55, 58, 14, WS_TABSTOP},
};

// The height is 55 + 14 + 7 = 76.
const hmi::ui::DialogTemplateRegistration kConfirm("IDD_CONFIRM", IDD_CONFIRM, "Kaldor", 260, 76, kItems);
}  // namespace
