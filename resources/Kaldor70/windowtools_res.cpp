// The Window Copy and Find/Replace Address dialogs.
#include "editor/view/windowtoolids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// Plain push buttons need no button style bit, because BS_PUSHBUTTON is zero. The default button
// of a dialog ORs BS_DEFPUSHBUTTON onto this.
constexpr DWORD kPush = WS_TABSTOP;
// CBS_DROPDOWNLIST lets the user pick an entry but not type one, so the dialog code has to fill
// the list first.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

// The labels share IDC_STATIC and cannot be told apart by id, while the controls the code reads
// have their own. The combo box height of 120 covers the dropped list, not just the closed field.
const DlgItem kWindowCopy[] = {
    {CtlKind::Static, IDC_STATIC, "Source project :", 7, 9, 62, 8, 0},
    {CtlKind::Edit, IDC_WC_SOURCE_PATH, nullptr, 72, 7, 120, 12, kEdit},
    {CtlKind::Button, IDC_WC_BROWSE, "Browse...", 196, 6, 50, 14, kPush},
    {CtlKind::Static, IDC_STATIC, "Source window no. :", 7, 27, 62, 8, 0},
    {CtlKind::Edit, IDC_WC_SOURCE_WINDOW, nullptr, 72, 25, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Desti. window no. :", 7, 45, 62, 8, 0},
    {CtlKind::ComboBox, IDC_WC_DEST_WINDOW, nullptr, 72, 43, 60, 120, kList},
    {CtlKind::Button, IDOK, "OK", 142, 66, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 196, 66, 50, 14, kPush},
};
// The size leaves a margin of 7 beyond the last button: 196 + 50 + 7 = 253 and 66 + 14 + 7 = 87.
const hmi::ui::DialogTemplateRegistration kWindowCopyDlg("IDD_WINDOW_COPY", IDD_WINDOW_COPY, "Window Copy", 253, 87,
                                                         kWindowCopy);

// WS_GROUP on the bit button opens the radio group and WS_GROUP on the window combo box ends it,
// so keep both radio buttons between them. Enter presses Find, the default button, while Exit
// carries IDOK. LBS_USETABSTOPS expands tabs in the result rows into columns.
const DlgItem kFindReplace[] = {
    {CtlKind::Button, IDC_FR_BIT, "Bit address", 7, 8, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_FR_WORD, "Word address", 72, 8, 60, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Static, IDC_STATIC, "Window no. :", 150, 9, 46, 8, 0},
    {CtlKind::ComboBox, IDC_FR_WINDOW, nullptr, 200, 7, 67, 150, kList | WS_GROUP},
    {CtlKind::Button, IDC_STATIC, "Find What", 7, 24, 172, 32, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Device address :", 13, 38, 55, 8, 0},
    {CtlKind::ComboBox, IDC_FR_FIND_DEVICE, nullptr, 70, 36, 50, 150, kList},
    {CtlKind::Edit, IDC_FR_FIND_ADDRESS, nullptr, 124, 36, 48, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Replace With", 7, 60, 172, 32, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Device address :", 13, 74, 55, 8, 0},
    {CtlKind::ComboBox, IDC_FR_REPLACE_DEVICE, nullptr, 70, 72, 50, 150, kList},
    {CtlKind::Edit, IDC_FR_REPLACE_ADDRESS, nullptr, 124, 72, 48, 12, kEdit},
    {CtlKind::Button, IDC_FR_WHOLE, "Match whole address only", 7, 98, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Button, IDC_FR_FIND, "Find", 207, 26, 60, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDC_FR_REPLACE, "Replace", 207, 44, 60, 14, kPush},
    {CtlKind::Button, IDC_FR_REPLACE_ALL, "Replace All", 207, 62, 60, 14, kPush},
    {CtlKind::ListBox, IDC_FR_RESULTS, nullptr, 7, 114, 260, 100,
     LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDOK, "Exit", 207, 220, 60, 14, kPush},
};
// The text name and the numeric id are both passed, so rename them together.
const hmi::ui::DialogTemplateRegistration kFindReplaceDlg("IDD_FIND_REPLACE_ADDRESS", IDD_FIND_REPLACE_ADDRESS,
                                                          "Find/Replace", 274, 241, kFindReplace);

}  // namespace
