/*
 * Lays out the label editor, with one state chosen at a time and four language texts shown
 * together, and registers it at program start.
 */
#include "editor/ui/taglabelids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// ES_AUTOHSCROLL is left out, so long lines wrap within the box, and ES_WANTRETURN lets Enter add
// a line break.
constexpr DWORD kTextEdit = WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN;

// The language boxes use consecutive ids: language n has IDC_LABEL_TEXT_FIRST + n - 1, so language
// 3 is at + 2. They stand 22 units apart. The name is a Static with no text, filled in by code.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Name:", 7, 9, 40, 8, 0},
    {CtlKind::Static, IDC_LABEL_NAME, nullptr, 50, 9, 150, 8, 0},
    {CtlKind::Static, IDC_STATIC, "State:", 7, 23, 40, 8, 0},
    {CtlKind::ComboBox, IDC_LABEL_STATE, nullptr, 50, 21, 40, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {CtlKind::Button, IDC_LABEL_CHANGE_STATES, "Change State No. ...", 110, 20, 90, 14, WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Language 1:", 7, 41, 40, 8, 0},
    {CtlKind::Edit, IDC_LABEL_TEXT_FIRST, nullptr, 50, 39, 150, 20, kTextEdit},
    {CtlKind::Static, IDC_STATIC, "Language 2:", 7, 63, 40, 8, 0},
    {CtlKind::Edit, IDC_LABEL_TEXT_FIRST + 1, nullptr, 50, 61, 150, 20, kTextEdit},
    {CtlKind::Static, IDC_STATIC, "Language 3:", 7, 85, 40, 8, 0},
    {CtlKind::Edit, IDC_LABEL_TEXT_FIRST + 2, nullptr, 50, 83, 150, 20, kTextEdit},
    {CtlKind::Static, IDC_STATIC, "Language 4:", 7, 107, 40, 8, 0},
    {CtlKind::Edit, IDC_LABEL_TEXT_FIRST + 3, nullptr, 50, 105, 150, 20, kTextEdit},
};

// Height 132 leaves 7 below the last box, which ends at 105 + 20 = 125.
const hmi::ui::DialogTemplateRegistration kSetLabel("IDD_SET_LABEL", IDD_SET_LABEL, "Label", 207, 132, kItems);
}  // namespace
