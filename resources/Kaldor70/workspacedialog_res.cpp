/*
 * Lays out the macro editing dialog and registers it under its id during static initialization. A
 * row for macro id and name sits on top, the source editor takes most of the space, and a message
 * list and a row of buttons follow below.
 */
#include "editor/macro/macroids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// ES_WANTRETURN makes Enter start a new line instead of pressing a button. ES_AUTOHSCROLL keeps
// long source lines unwrapped.
constexpr DWORD kSource =
    ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP;

// ES_NUMBER limits typing to digits, but pasted text still needs checking.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Macro ID :", 7, 9, 38, 8, 0},
    {CtlKind::Edit, IDC_WORKSPACE_ID, nullptr, 47, 7, 40, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Macro name :", 97, 9, 46, 8, 0},
    {CtlKind::Edit, IDC_WORKSPACE_NAME, nullptr, 145, 7, 130, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::RichEdit, IDC_WORKSPACE_SOURCE, nullptr, 7, 24, 336, 170, kSource},
    {CtlKind::ListBox, IDC_WORKSPACE_MESSAGES, nullptr, 7, 198, 336, 44, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_WORKSPACE_PLC_API, "PLC API", 7, 247, 55, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_WORKSPACE_COMPILE, "Compile", 68, 247, 55, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_WORKSPACE_EXIT, "Exit", 129, 247, 55, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_WORKSPACE_HELP, "Help", 288, 247, 55, 14, WS_TABSTOP},
};

const hmi::ui::DialogTemplateRegistration kWorkSpace("IDD_WORKSPACE", IDD_WORKSPACE, "WorkSpace", 350, 267, kItems);
}  // namespace
