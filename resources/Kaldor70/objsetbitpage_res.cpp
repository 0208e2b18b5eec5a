// The set bit page: the bit written and the style.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The style and the interval come from fixed lists, so neither needs checking as typed text.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Used by the description, which may be longer than its box.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The address group needs only 62 units here because no row follows the block inside it. The
// interval label has an id of its own, unlike the style label, so code can address it separately;
// IDC_STATIC is shared by several rows and cannot single one out.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_SETBIT_GROUP, "Write address", 7, 7, 124, 62, BS_GROUPBOX},
    HMI_ADDRESS_BLOCK(IDC_SETBIT_AUX, 7, 7),
    {CtlKind::Button, IDC_SETBIT_ATTRIBUTE_GROUP, "Attribute", 7, 75, 252, 50, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Style :", 14, 89, 50, 8, 0},
    {CtlKind::ComboBox, IDC_SETBIT_STYLE, nullptr, 66, 87, 124, 160, kList},
    {CtlKind::Static, IDC_SETBIT_INTERVAL_LABEL, "Interval :", 14, 107, 50, 8, 0},
    {CtlKind::ComboBox, IDC_SETBIT_INTERVAL, nullptr, 66, 105, 80, 160, kList},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 163, 50, 8, 0},
    {CtlKind::Edit, IDC_SETBIT_DESCRIPTION, nullptr, 60, 161, 199, 12, kEdit},
};

// Same 266 x 180 size as the other "General" pages for recipe, script and set word.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_SET_BIT", IDD_OBJ_SET_BIT, "General", 266, 180, kItems);
}  // namespace
