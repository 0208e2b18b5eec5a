// The shape page: library shape and bitmap, states and preview.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Used by the state box, where the user chooses among listed states.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The six state buttons take consecutive ids from IDC_SHAPE_STATE0, so the state is the id minus
// that base, and the five ids after the base must stay free. They are 19 units apart and 17 wide:
// button 5 starts at 7 + 5 * 19 = 102 and ends at 119, before the preview at 127. Buttons with
// only WS_TABSTOP are plain push buttons, as BS_PUSHBUTTON is 0. The preview is a Custom control,
// so its content has to be painted by code.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_SHAPE_SHAPE_GROUP, "Shape", 7, 7, 110, 44, BS_GROUPBOX},
    {CtlKind::Button, IDC_SHAPE_SHAPE_LIB, "Shape   library ...", 14, 19, 96, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_USE_SHAPE, "Use shape", 14, 36, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_BITMAP_GROUP, "Bitmap", 7, 57, 110, 44, BS_GROUPBOX},
    {CtlKind::Button, IDC_SHAPE_BITMAP_LIB, "Bitmap   library ...", 14, 69, 96, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_USE_BITMAP, "Use bitmap", 14, 86, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_STATE0 + 0, "0", 7, 109, 17, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_STATE0 + 1, "1", 26, 109, 17, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_STATE0 + 2, "2", 45, 109, 17, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_STATE0 + 3, "3", 64, 109, 17, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_STATE0 + 4, "4", 83, 109, 17, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_SHAPE_STATE0 + 5, "5", 102, 109, 17, 13, WS_TABSTOP},
    {CtlKind::Custom, IDC_SHAPE_PREVIEW, nullptr, 127, 7, 132, 110, WS_BORDER},
    {CtlKind::Static, IDC_SHAPE_STATE_LABEL, "State :", 127, 127, 30, 8, 0},
    {CtlKind::ComboBox, IDC_SHAPE_STATE, nullptr, 160, 125, 50, 160, kList},
};

// Registered at static initialisation, before any sheet can ask for the page by its id.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_SHAPE", IDD_OBJ_SHAPE, "Shape", 266, 180, kItems);
}  // namespace
