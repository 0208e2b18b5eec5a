/*
 * Describes the layout of the controls dialog as a table of items and registers it under
 * IDD_CONTROLS, the id that CControlsDlg passes to its base class.
 */
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"
#include "tests/platform/ui/controlsdialog.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Order matters: UDS_AUTOBUDDY makes the spin control adopt the control just before it, so the
// speed edit must stay directly ahead of it. The order also sets how Tab moves through the
// controls.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Speed:", 7, 9, 40, 8, 0},
    {CtlKind::Edit, IDC_SPEED, nullptr, 50, 7, 40, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
    {CtlKind::Spin, IDC_SPEED_SPIN, nullptr, 90, 7, 10, 12,
     UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
    {CtlKind::Static, IDC_STATIC, "Level:", 7, 25, 40, 8, 0},
    {CtlKind::Slider, IDC_LEVEL_SLIDER, nullptr, 50, 23, 80, 14, TBS_AUTOTICKS | WS_TABSTOP},
    {CtlKind::ScrollBar, IDC_OFFSET_BAR, nullptr, 137, 7, 10, 60, SBS_VERT},
    {CtlKind::Progress, IDC_PROGRESS, nullptr, 7, 43, 123, 10, 0},
    {CtlKind::ListCtrl, IDC_POINTS, nullptr, 7, 59, 123, 50, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
    {CtlKind::TreeCtrl, IDC_TREE, nullptr, 154, 7, 90, 60,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP},
    {CtlKind::RichEdit, IDC_NOTES, nullptr, 154, 73, 90, 36, ES_MULTILINE | WS_BORDER | WS_TABSTOP},
    {CtlKind::ListBox, IDC_COLORS, nullptr, 7, 115, 60, 40,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {CtlKind::ListBox, IDC_SWATCHES, nullptr, 74, 115, 56, 40,
     LBS_OWNERDRAWVARIABLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {CtlKind::Button, IDOK, "OK", 194, 121, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 194, 139, 50, 14, WS_TABSTOP},
};

// A namespace-scope object, so its constructor runs during static initialisation. The rightmost
// controls end at 154 + 90 = 244, which leaves a margin of 7 in the width of 251.
const hmi::ui::DialogTemplateRegistration kControls("IDD_CONTROLS", IDD_CONTROLS, "Controls", 251, 161, kItems);
}  // namespace
