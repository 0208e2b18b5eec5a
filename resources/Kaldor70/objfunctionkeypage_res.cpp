// The function key page: the action and its values.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Used for the message board operation, which can be picked but not typed.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// ES_AUTOHSCROLL sets no limit on length: the character box is 20 units wide, yet it scrolls to
// take more than one character.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The 15 radio buttons form one group although they stand in two columns. WS_GROUP on the first
// opens the group and no later item has that style, so choosing one clears the other 14. Setting
// WS_GROUP on a button in the middle would split them into two sets, each with its own choice.
// Rows are 13 units apart, so the list at y = 110 takes the eighth row of the right column, just
// under Message board at 97. Labels with an id of their own can be addressed by dialog code; those
// with IDC_STATIC cannot be told apart.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_STATIC, "Action", 7, 7, 252, 148, BS_GROUPBOX},
    {CtlKind::Button, IDC_FKEY_CHANGE_WINDOW, "Change window", 14, 19, 90, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_FKEY_ENT, "[ENT]", 14, 32, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_BS, "[BS]", 14, 45, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_CLR, "[CLR]", 14, 58, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_ESC, "[ESC]", 14, 71, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_ASCII, "[ASCII]", 14, 84, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_WINDOW_BAR, "Window bar", 14, 97, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_MINIMIZE, "Minimize window", 14, 110, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_RETURN, "Return to previous", 134, 19, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_POPUP, "Popup window", 134, 32, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_CLOSE, "Close window", 134, 45, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_JOG, "JOG FS-window", 134, 58, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_COMMON, "Change common window", 134, 71, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_HARD_COPY, "Hard copy", 134, 84, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_FKEY_BOARD, "Message board", 134, 97, 90, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Static, IDC_FKEY_CHAR_LABEL, "Character :", 14, 127, 44, 8, 0},
    {CtlKind::Edit, IDC_FKEY_CHAR, nullptr, 60, 125, 20, 12, kEdit},
    {CtlKind::Static, IDC_FKEY_WINDOW1_LABEL, "Window no. :", 14, 141, 44, 8, 0},
    {CtlKind::Edit, IDC_FKEY_WINDOW1, nullptr, 60, 139, 40, 12, kEdit},
    {CtlKind::Static, IDC_FKEY_WINDOW2_LABEL, "Window No. :", 134, 127, 44, 8, 0},
    {CtlKind::Edit, IDC_FKEY_WINDOW2, nullptr, 180, 125, 40, 12, kEdit},
    {CtlKind::Button, IDC_FKEY_PRINT_ATTRIBUTES, "Attributes ...", 134, 139, 60, 13, WS_TABSTOP},
    {CtlKind::ComboBox, IDC_FKEY_BOARD_OP, nullptr, 134, 110, 80, 80, kList},
    {CtlKind::Button, IDC_FKEY_BOARD_ATTRIBUTES, "Attributes ....", 196, 139, 60, 13, WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 163, 50, 8, 0},
    {CtlKind::Edit, IDC_FKEY_DESCRIPTION, nullptr, 60, 161, 199, 12, kEdit},
};

// The caption is General and not the name of the object, so tell this page from others by its id.
// The description edit ends at y = 173, 7 units above the bottom edge.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_FUNCTION_KEY", IDD_OBJ_FUNCTION_KEY, "General", 266, 180,
                                                kItems);
}  // namespace
