// "Event Display": lines and characters, text space, acknowledge style, the
// three colours and the columns of an event line.
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// BS_PUSHBUTTON is 0, so the tab stop is the only bit an arrow button has to ask for.
constexpr DWORD kPush = WS_TABSTOP;
// The text part of these boxes cannot be edited; a value has to come from the list.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Text may scroll past the 40-unit box, and without ES_NUMBER the control does not limit typing to
// digits.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// An auto check box flips its own mark on a click, with no handler needed. It does not affect its
// neighbours: ticking the extended time format leaves the short one as it was.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// Order matters as well as position, since a Win32 dialog tabs through its controls in template
// order: the edits and lists first, then the colour arrows, then the check boxes, left column
// before right. The check boxes are 18 units apart from y = 92, so the fourth starts at 92 + 3 *
// 18 = 146 and ends at 156, inside the Format box that ends at 170.
const DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Display line :", 14, 11, 64, 8, 0},
    {CtlKind::Edit, IDC_EVENT_LINES, nullptr, 82, 9, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Character length :", 14, 27, 64, 8, 0},
    {CtlKind::Edit, IDC_EVENT_CHARS, nullptr, 82, 25, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Text space :", 14, 43, 64, 8, 0},
    {CtlKind::ComboBox, IDC_EVENT_TEXT_SPACE, nullptr, 82, 41, 40, 80, kList},
    {CtlKind::Static, IDC_STATIC, "Acknowledge style :", 14, 59, 64, 8, 0},
    {CtlKind::ComboBox, IDC_EVENT_ACK_STYLE, nullptr, 82, 57, 56, 60, kList},
    {CtlKind::Button, IDC_STATIC, "Color", 146, 7, 112, 64, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Acknowledge :", 152, 21, 56, 8, 0},
    {CtlKind::Custom, IDC_EVENT_ACK_SWATCH, nullptr, 210, 19, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_EVENT_ACK_ARROW, "v", 241, 19, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Return to normal :", 152, 37, 56, 8, 0},
    {CtlKind::Custom, IDC_EVENT_RETURN_SWATCH, nullptr, 210, 35, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_EVENT_RETURN_ARROW, "v", 241, 35, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Select box :", 152, 53, 56, 8, 0},
    {CtlKind::Custom, IDC_EVENT_SELECT_SWATCH, nullptr, 210, 51, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_EVENT_SELECT_ARROW, "v", 241, 51, 10, 12, kPush},
    {CtlKind::Button, IDC_STATIC, "Format", 7, 78, 251, 92, BS_GROUPBOX},
    {CtlKind::Button, IDC_EVENT_SEQUENCE, "Sequence no.", 14, 92, 110, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_TRIGGER_TIME, "Event trigger time", 14, 110, 110, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_ACK_TIME, "Acknowledge time", 14, 128, 110, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_RETURN_TIME, "Return to normal time", 14, 146, 110, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_EXTENDED_TIME, "Extended time format(D/H/M)", 132, 92, 122, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_SHORT_TIME, "Short time format(H:M)", 132, 110, 122, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_TRIGGER_DATE, "Event trigger date(M/D)", 132, 128, 122, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_EXTENDED_DATE, "Extended date format(Y/M/D)", 132, 146, 122, 10, kCheck},
};

// The Format box ends at y = 78 + 92 = 170, so 10 units stay free below it.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_EVENT_DISPLAY", IDD_OBJ_EVENT_DISPLAY, "Event Display", 266,
                                                180, kItems);
}  // namespace
