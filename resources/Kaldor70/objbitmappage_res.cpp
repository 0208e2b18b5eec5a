// The bitmap page: the bitmap group, its state, preview and statistics.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The user can only pick a state from the list, not type one.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The statistics come in pairs: a fixed caption with IDC_STATIC, and a field without text whose
// own id lets dialog code fill it in. The state box is 160 high and would reach y = 285 on a page
// of 180, but a drop-down's height includes its opened list, which may extend past the page.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_STATIC, "Statistics", 7, 7, 110, 76, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Height :", 14, 21, 40, 8, 0},
    {CtlKind::Static, IDC_BITMAP_HEIGHT, nullptr, 56, 21, 56, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Width :", 14, 37, 40, 8, 0},
    {CtlKind::Static, IDC_BITMAP_WIDTH, nullptr, 56, 37, 56, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Colors :", 14, 53, 40, 8, 0},
    {CtlKind::Static, IDC_BITMAP_COLORS, nullptr, 56, 53, 56, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Size :", 14, 69, 40, 8, 0},
    {CtlKind::Static, IDC_BITMAP_SIZE, nullptr, 56, 69, 56, 8, 0},
    {CtlKind::Button, IDC_BITMAP_LIBRARY, "Bitmap Library ...", 7, 93, 110, 14, WS_TABSTOP},
    {CtlKind::Custom, IDC_BITMAP_PREVIEW, nullptr, 127, 7, 132, 110, WS_BORDER},
    {CtlKind::Static, IDC_STATIC, "State :", 127, 127, 30, 8, 0},
    {CtlKind::ComboBox, IDC_BITMAP_STATE, nullptr, 160, 125, 50, 160, kList},
};

// The string and the numeric id name the same template, so change them together.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_BITMAP", IDD_OBJ_BITMAP, "Bitmap", 266, 180, kItems);
}  // namespace
