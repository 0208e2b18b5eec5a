// The recipe page: the recipe words and the direction.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The direction can only be picked, not typed.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Lets a description run on past the 199 units that are visible.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The address block is given the same corner (7, 7) as the group that frames it. The word count
// row at y 65 sits below the block, inside the group, which ends at 7 + 80 = 87.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_RECIPE_GROUP, "Write address", 7, 7, 124, 80, BS_GROUPBOX},
    HMI_ADDRESS_BLOCK(IDC_RECIPE_AUX, 7, 7),
    {CtlKind::Static, IDC_STATIC, "No. of words :", 14, 67, 62, 8, 0},
    {CtlKind::Edit, IDC_RECIPE_WORDS, nullptr, 78, 65, 48, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Attribute", 135, 7, 124, 40, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Direction :", 142, 23, 50, 8, 0},
    {CtlKind::ComboBox, IDC_RECIPE_DIRECTION, nullptr, 194, 21, 58, 60, kList},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 163, 50, 8, 0},
    {CtlKind::Edit, IDC_RECIPE_DESCRIPTION, nullptr, 60, 161, 199, 12, kEdit},
};

// The size leaves a margin of 7 around the rows: the description ends at 60 + 199 = 259 of 266 and
// at 161 + 12 = 173 of 180.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_RECIPE", IDD_OBJ_RECIPE, "General", 266, 180, kItems);
}  // namespace
