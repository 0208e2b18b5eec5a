// The profile page: position, size, pinned flag, an animation's shape and points.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// CBS_DROPDOWNLIST limits the user to the entries offered, so no free text can be typed into the
// point box.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Without ES_AUTOHSCROLL an edit stops taking characters once its visible width is full.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Each Spin row has to come straight after its Edit row: UDS_AUTOBUDDY ties a spin control to the
// control created just before it, and UDS_SETBUDDYINT then writes the number into that control. A
// row put between the two would receive the numbers instead. The spin starts where its edit ends,
// as for X: 50 + 40 = 90. The point combo's height of 120 counts its dropped list, which is why it
// may reach 87 + 120 = 207 on a page 180 high.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_STATIC, "Position", 7, 7, 124, 60, BS_GROUPBOX},
    {CtlKind::Button, IDC_PROFILE_PINNED, "Pinned", 14, 19, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "X :", 14, 35, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_X, nullptr, 50, 33, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_X_SPIN, nullptr, 90, 33, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Static, IDC_STATIC, " Y :", 14, 51, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_Y, nullptr, 50, 49, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_Y_SPIN, nullptr, 90, 49, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Button, IDC_PROFILE_SIZE_GROUP, "Size", 135, 7, 124, 60, BS_GROUPBOX},
    {CtlKind::Static, IDC_PROFILE_WIDTH_LABEL, " Width :", 142, 27, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_WIDTH, nullptr, 178, 25, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_WIDTH_SPIN, nullptr, 218, 25, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Static, IDC_PROFILE_HEIGHT_LABEL, "Height :", 142, 45, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_HEIGHT, nullptr, 178, 43, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_HEIGHT_SPIN, nullptr, 218, 43, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Button, IDC_PROFILE_SHAPE_GROUP, "Shape rectangle size", 7, 73, 124, 60, BS_GROUPBOX},
    {CtlKind::Static, IDC_PROFILE_SHAPE_WIDTH_LABEL, " Width :", 14, 93, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_SHAPE_WIDTH, nullptr, 50, 91, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_SHAPE_WIDTH_SPIN, nullptr, 90, 91, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Static, IDC_PROFILE_SHAPE_HEIGHT_LABEL, "Height :", 14, 111, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_SHAPE_HEIGHT, nullptr, 50, 109, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_SHAPE_HEIGHT_SPIN, nullptr, 90, 109, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Button, IDC_PROFILE_POINT_GROUP, "Point", 135, 73, 124, 76, BS_GROUPBOX},
    {CtlKind::ComboBox, IDC_PROFILE_POINT, nullptr, 142, 87, 86, 120, kList},
    {CtlKind::Static, IDC_PROFILE_POINT_X_LABEL, "X :", 142, 109, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_POINT_X, nullptr, 178, 107, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_POINT_X_SPIN, nullptr, 218, 107, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Static, IDC_PROFILE_POINT_Y_LABEL, " Y :", 142, 127, 34, 8, 0},
    {CtlKind::Edit, IDC_PROFILE_POINT_Y, nullptr, 178, 125, 40, 12, kEdit},
    {CtlKind::Spin, IDC_PROFILE_POINT_Y_SPIN, nullptr, 218, 125, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
};

// Takes effect through its constructor during static initialisation; nothing else here names it,
// so the object file must really be linked into the program. No item count is passed, so a row can
// be added to kItems alone.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_PROFILE", IDD_OBJ_PROFILE, "Profile", 266, 180, kItems);
}  // namespace
