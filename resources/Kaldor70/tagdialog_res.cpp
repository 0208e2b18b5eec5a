/*
 * Lays out the dialog for a single tag, with its name, mode, device and address, and registers it
 * at program start.
 */
#include "editor/ui/taglabelids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Combo heights include the dropped list; the mode box, with 40, has no scroll bar, while the
// longer device list has one. OK is the default button, so Enter in an edit confirms.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Name:", 7, 9, 40, 8, 0},
    {CtlKind::Edit, IDC_TAG_NAME, nullptr, 50, 7, 133, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {CtlKind::Static, IDC_STATIC, "Mode:", 7, 23, 40, 8, 0},
    {CtlKind::ComboBox, IDC_TAG_MODE, nullptr, 50, 21, 60, 40, CBS_DROPDOWNLIST | WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Device:", 7, 37, 40, 8, 0},
    {CtlKind::ComboBox, IDC_TAG_DEVICE, nullptr, 50, 35, 60, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Address:", 7, 51, 40, 8, 0},
    {CtlKind::Edit, IDC_TAG_ADDRESS, nullptr, 50, 49, 133, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {CtlKind::Button, IDOK, "OK", 79, 70, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 133, 70, 50, 14, WS_TABSTOP},
};

// Cancel ends at 133 + 50 = 183, in line with the edits above it and 7 short of the width.
const hmi::ui::DialogTemplateRegistration kTag("IDD_TAG", IDD_TAG, "Tag", 190, 91, kItems);
}  // namespace
