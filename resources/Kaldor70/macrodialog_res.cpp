/*
 * Describes the macro dialog as a constant table of controls, two lists side by side with a column
 * of command buttons, and registers it under IDD_MACRO during static initialization, so no
 * function here has to be called.
 */
#include "editor/macro/macroids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// LBS_SORT orders entries by their text, so a row index says nothing about the order of insertion.
constexpr DWORD kList = LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// Add carries the default button style, so Enter pressed in a list triggers Add and not OK.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Downloaded Macro :", 7, 7, 115, 8, 0},
    {CtlKind::ListBox, IDC_MACRO_DOWNLOADED, nullptr, 7, 17, 115, 126, kList},
    {CtlKind::Static, IDC_STATIC, "Not-downloaded Macro :", 128, 7, 115, 8, 0},
    {CtlKind::ListBox, IDC_MACRO_NOT_DOWNLOADED, nullptr, 128, 17, 115, 126, kList},
    {CtlKind::Button, IDC_MACRO_ADD, "Add", 250, 17, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDC_MACRO_DELETE, "Delete", 250, 34, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_MACRO_EDIT, "Edit", 250, 51, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_MACRO_COPY, "Copy", 250, 68, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_MACRO_PASTE, "Paste", 250, 85, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_MACRO_OK, "OK", 250, 112, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 250, 129, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_MACRO_HELP, "Help", 250, 150, 50, 14, WS_TABSTOP},
};

// The width is the buttons' right edge, 250 + 50, plus a margin of 7.
const hmi::ui::DialogTemplateRegistration kMacro("IDD_MACRO", IDD_MACRO, "Macro", 307, 171, kItems);
}  // namespace
