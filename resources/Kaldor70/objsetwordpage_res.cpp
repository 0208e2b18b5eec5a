// The set word page: the word written, the style and its parameters.
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "resources/Kaldor70/addressblock_res.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The height given to a combo with this style includes its dropped list, so 160 in the table is
// not the height of the closed box.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Applies to the two value fields and the description; the values arrive as text and have to be
// converted by whoever reads them.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The format combo at y 65 continues the write address group below its block, which is why that
// group is 78 high. In the attribute group the value, limit, delay and speed rows each pair a
// label and a field that both have ids, so a pair can be addressed as a unit; a new pair needs two
// ids as well. The group ends at 7 + 148 = 155, clear of the description at 161.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_SETWORD_GROUP, "Write address", 7, 7, 124, 78, BS_GROUPBOX},
    HMI_ADDRESS_BLOCK(IDC_SETWORD_AUX, 7, 7),
    {CtlKind::ComboBox, IDC_SETWORD_FORMAT, nullptr, 78, 65, 48, 40, kList},
    {CtlKind::Button, IDC_SETWORD_ATTRIBUTE_GROUP, "Attribute", 135, 7, 124, 148, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Set style :", 142, 21, 50, 8, 0},
    {CtlKind::ComboBox, IDC_SETWORD_STYLE, nullptr, 142, 31, 110, 160, kList},
    {CtlKind::Static, IDC_SETWORD_DATA_LABEL, "Set value :", 142, 51, 56, 8, 0},
    {CtlKind::Edit, IDC_SETWORD_DATA, nullptr, 200, 49, 52, 12, kEdit},
    {CtlKind::Static, IDC_SETWORD_DATA2_LABEL, "Upper limit :", 142, 69, 56, 8, 0},
    {CtlKind::Edit, IDC_SETWORD_DATA2, nullptr, 200, 67, 52, 12, kEdit},
    {CtlKind::Static, IDC_SETWORD_DELAY_LABEL, "JOG delay :", 142, 89, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SETWORD_DELAY, nullptr, 200, 87, 52, 160, kList},
    {CtlKind::Static, IDC_SETWORD_SPEED_LABEL, "JOG speed :", 142, 107, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SETWORD_SPEED, nullptr, 200, 105, 52, 160, kList},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 163, 50, 8, 0},
    {CtlKind::Edit, IDC_SETWORD_DESCRIPTION, nullptr, 60, 161, 199, 12, kEdit},
};

// Must stay below kItems, which it receives as its argument.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_SET_WORD", IDD_OBJ_SET_WORD, "General", 266, 180, kItems);
}  // namespace
