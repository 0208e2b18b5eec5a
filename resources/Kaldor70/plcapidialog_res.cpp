/*
 * Lays out the dialog in which a PLC API call is put together and registers it at program start.
 * The rows follow the call: the function name first, then one group box for each of its four
 * parameters, then OK and Cancel. The table holds only positions, styles and ids; lists and values
 * have to be filled in by the code that runs the dialog.
 */
#include "editor/macro/macroids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Function, variable, device and format are choices from lists.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// For fields the user types into; the address type field has its own styles instead.
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The address type is an ES_READONLY edit without a tab stop: it displays text, and the Tab key
// passes over it. Enter triggers OK through BS_DEFPUSHBUTTON.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Function name :", 7, 9, 56, 8, 0},
    {CtlKind::ComboBox, IDC_API_FUNCTION, nullptr, 66, 7, 70, 60, kDropList},
    {CtlKind::Button, IDC_STATIC, "Parameter 1", 7, 24, 250, 44, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Address type :", 13, 36, 52, 8, 0},
    {CtlKind::Edit, IDC_API_TYPE_NAME, nullptr, 66, 34, 60, 12, ES_READONLY | WS_BORDER},
    {CtlKind::Static, IDC_STATIC, "Dest. address :", 132, 36, 54, 8, 0},
    {CtlKind::ComboBox, IDC_API_VARIABLE, nullptr, 188, 34, 64, 100, kDropList},
    {CtlKind::Static, IDC_STATIC, "Array item :", 13, 51, 52, 8, 0},
    {CtlKind::Edit, IDC_API_ARRAY_ITEM, nullptr, 66, 49, 60, 12, kField},
    {CtlKind::Button, IDC_STATIC, "Parameter 2", 7, 72, 250, 28, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Device type :", 13, 84, 52, 8, 0},
    {CtlKind::ComboBox, IDC_API_DEVICE, nullptr, 66, 82, 60, 120, kDropList},
    {CtlKind::Button, IDC_API_AUX, "Aux.", 134, 83, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::ComboBox, IDC_API_FORMAT, nullptr, 188, 82, 64, 50, kDropList},
    {CtlKind::Button, IDC_STATIC, "Parameter 3", 7, 104, 122, 28, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Device address :", 13, 116, 58, 8, 0},
    {CtlKind::Edit, IDC_API_DEVICE_ADDRESS, nullptr, 73, 114, 50, 12, kField},
    {CtlKind::Button, IDC_STATIC, "Parameter 4", 135, 104, 122, 28, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Size :", 141, 116, 28, 8, 0},
    {CtlKind::Edit, IDC_API_SIZE, nullptr, 172, 114, 50, 12, kField},
    {CtlKind::Button, IDOK, "OK", 151, 142, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 207, 142, 50, 14, WS_TABSTOP},
};

// The margins are 7 on the right and at the bottom: Cancel ends at 207 + 50 = 257 of 264 and at
// 142 + 14 = 156 of 163.
const hmi::ui::DialogTemplateRegistration kPlcApi("IDD_PLC_API", IDD_PLC_API, "API", 264, 163, kItems);
}  // namespace
