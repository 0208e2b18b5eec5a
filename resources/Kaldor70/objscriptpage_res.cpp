/*
 * Lays out the general page of a script object and registers it under its dialog id at program
 * start. Two address groups of the same build stand side by side, made by one macro that shifts
 * both the ids and the x position. Below them come the attribute fields and the description. Code
 * that works on one address group can reach the other by adding the distance between the two group
 * ids.
 */
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Shared by the combos of both address groups and the two style boxes, none of which accept typed
// text.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Scrolls sideways, so a value longer than the box can still be entered.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The write group stands 128 units right of the read group.
#define ADDRESS_GROUP(first, x, title)                                                           \
    {CtlKind::Button, first + 0, title, x + 0, 7, 124, 92, BS_GROUPBOX},                           \
    HMI_ADDRESS_BLOCK(first + 1, x, 7),                                                            \
    {CtlKind::ComboBox, first + 7, nullptr, x + 71, 65, 48, 40, kList},                            \
    {CtlKind::Static, first + 8, "No. of channel :", x + 7, 83, 62, 8, 0},                        \
    {CtlKind::ComboBox, first + 9, nullptr, x + 71, 81, 48, 120, kList}

// Each ADDRESS_GROUP takes ten ids in a row, first + 0 to first + 9, with first + 1 to first + 6
// left to the address block. The two group ids must therefore lie at least ten apart, or controls
// would share an id. With x = 135 the combos run from 135 + 71 = 206 to 254, inside the group's
// right edge at 259.
const hmi::ui::DlgItem kItems[] = {
    ADDRESS_GROUP(IDC_SCRIPT_READ_GROUP, 7, "Read address"),
    ADDRESS_GROUP(IDC_SCRIPT_WRITE_GROUP, 135, "Trigger address :"),
    {CtlKind::Button, IDC_SCRIPT_ATTRIBUTE_GROUP, "Attribute", 7, 103, 252, 50, BS_GROUPBOX},
    {CtlKind::Static, IDC_SCRIPT_STYLE_LABEL, "Style :", 14, 117, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SCRIPT_STYLE, nullptr, 72, 115, 60, 120, kList},
    {CtlKind::Static, IDC_SCRIPT_AUX_STYLE_LABEL, "Aux. style :", 142, 117, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SCRIPT_AUX_STYLE, nullptr, 200, 115, 52, 120, kList},
    {CtlKind::Static, IDC_SCRIPT_DATA_LABEL, "Break time :", 14, 135, 56, 8, 0},
    {CtlKind::Edit, IDC_SCRIPT_DATA, nullptr, 72, 133, 60, 12, kEdit},
    {CtlKind::Static, IDC_SCRIPT_DATA2_LABEL, "Data :", 142, 135, 56, 8, 0},
    {CtlKind::Edit, IDC_SCRIPT_DATA2, nullptr, 200, 133, 52, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 163, 50, 8, 0},
    {CtlKind::Edit, IDC_SCRIPT_DESCRIPTION, nullptr, 60, 161, 199, 12, kEdit},
};
#undef ADDRESS_GROUP

// The macro is already undefined here; the table above holds its expanded rows.
const hmi::ui::DialogTemplateRegistration kScript("IDD_OBJ_SCRIPT", IDD_OBJ_SCRIPT, "General", 266, 180, kItems);
}  // namespace
