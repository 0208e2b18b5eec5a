// The moving shape page: the words read, the style, states and ranges.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Restricts style, state count and format to entries of the list.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The range fields accept any characters, since ES_NUMBER is not set.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The address block is given the same corner, 7, 7, as the group box around it, so move the two
// together. Its controls come between the group box and the format list, which also sets their
// place in the tab order. The scaling labels have ids of their own, unlike the input labels, so
// dialog code can change them along with their edits.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_MOVING_GROUP, "Read address", 7, 7, 124, 78, BS_GROUPBOX},
    HMI_ADDRESS_BLOCK(IDC_MOVING_AUX, 7, 7),
    {CtlKind::ComboBox, IDC_MOVING_FORMAT, nullptr, 78, 65, 48, 40, kList},
    {CtlKind::Button, IDC_STATIC, "Attribute", 135, 7, 124, 148, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Style :", 142, 21, 50, 8, 0},
    {CtlKind::ComboBox, IDC_MOVING_STYLE, nullptr, 142, 31, 110, 120, kList},
    {CtlKind::Static, IDC_STATIC, "No. of states :", 142, 51, 56, 8, 0},
    {CtlKind::ComboBox, IDC_MOVING_STATES, nullptr, 200, 49, 52, 160, kList},
    {CtlKind::Static, IDC_STATIC, "Input low :", 142, 69, 56, 8, 0},
    {CtlKind::Edit, IDC_MOVING_INPUT_LOW, nullptr, 200, 67, 52, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Input high :", 142, 87, 56, 8, 0},
    {CtlKind::Edit, IDC_MOVING_INPUT_HIGH, nullptr, 200, 85, 52, 12, kEdit},
    {CtlKind::Static, IDC_MOVING_SCALE_LOW_LABEL, "Scaling low :", 142, 105, 56, 8, 0},
    {CtlKind::Edit, IDC_MOVING_SCALE_LOW, nullptr, 200, 103, 52, 12, kEdit},
    {CtlKind::Static, IDC_MOVING_SCALE_HIGH_LABEL, "Scaling high :", 142, 123, 56, 8, 0},
    {CtlKind::Edit, IDC_MOVING_SCALE_HIGH, nullptr, 200, 121, 52, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 163, 50, 8, 0},
    {CtlKind::Edit, IDC_MOVING_DESCRIPTION, nullptr, 60, 161, 199, 12, kEdit},
};

// The right-hand box ends at 135 + 124 = 259, as does the description edit at 60 + 199, leaving a
// margin of 7 in the width of 266.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_MOVING_SHAPE", IDD_OBJ_MOVING_SHAPE, "General", 266, 180,
                                                kItems);
}  // namespace
