// The label page ("Label", "Text" or " Font"): per-state text attributes,
// the content and the label binding.
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// Leaves the button type at 0, the plain push button.
constexpr DWORD kPush = WS_TABSTOP;
// State, font, alignment and label index can only be picked from their lists.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// BS_AUTOCHECKBOX toggles the mark by itself on a click, so a handler only has to read the new
// state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// These texts are fetched by id, so their order in the table carries no meaning.
const hmi::ui::StringEntry kStrings[] = {
    {IDS_ALIGN_RIGHT_ADJUST, "Right Adjust"},
    {IDS_ALIGN_LEFT_ADJUST, "Left Adjust"},
    {IDS_ALIGN_LEADING_ZERO, "Leading Zero"},
};
// A second registration beside the page's; within one source file such objects are constructed in
// the order they are written.
const hmi::ui::StringTableRegistration kAlignStrings(kStrings);

// In the content box ES_WANTRETURN makes Enter start a new line instead of pressing the default
// button. ES_AUTOHSCROLL turns off word wrap in a multiline edit, so lines break only where the
// user breaks them. The option group has no caption and serves as a plain frame. The library
// button ends at 124 + 14 = 138, level with the bottom of the content box at 82 + 56.
const DlgItem kItems[] = {
    {CtlKind::Button, IDC_LABEL_ATTRIBUTE_GROUP, "Attribute", 7, 4, 252, 64, BS_GROUPBOX},
    {CtlKind::Static, IDC_LABEL_COLOR_LABEL, "Color :", 14, 18, 30, 8, 0},
    {CtlKind::Custom, IDC_LABEL_SWATCH, nullptr, 48, 16, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_LABEL_ARROW, "v", 79, 16, 10, 12, kPush},
    {CtlKind::Static, IDC_LABEL_STATE_LABEL, "State :", 100, 18, 28, 8, 0},
    {CtlKind::ComboBox, IDC_LABEL_STATE, nullptr, 130, 16, 40, 120, kList},
    {CtlKind::Button, IDC_LABEL_BOLD, "Bold", 184, 17, 30, 10, kCheck},
    {CtlKind::Button, IDC_LABEL_ITALIC, "Italic", 218, 17, 36, 10, kCheck},
    {CtlKind::Static, IDC_LABEL_FONT_LABEL, "Font :", 14, 34, 30, 8, 0},
    {CtlKind::ComboBox, IDC_LABEL_FONT, nullptr, 48, 32, 41, 120, kList},
    {CtlKind::Static, IDC_LABEL_ALIGN_LABEL, "Align :", 100, 34, 28, 8, 0},
    {CtlKind::ComboBox, IDC_LABEL_ALIGN, nullptr, 130, 32, 64, 80, kList},
    {CtlKind::Static, IDC_LABEL_INDEX_LABEL, "Label Index :", 14, 51, 46, 8, 0},
    {CtlKind::ComboBox, IDC_LABEL_INDEX, nullptr, 62, 49, 108, 120, kList},
    {CtlKind::Static, IDC_LABEL_CONTENT_LABEL, "Content :", 7, 72, 40, 8, 0},
    {CtlKind::Edit, IDC_LABEL_CONTENT, nullptr, 7, 82, 160, 56,
     WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_VSCROLL},
    {CtlKind::Button, IDC_LABEL_OPTION_GROUP, nullptr, 174, 70, 85, 50, BS_GROUPBOX},
    {CtlKind::Button, IDC_LABEL_USE_LABEL, "Use label", 180, 79, 74, 10, kCheck},
    {CtlKind::Button, IDC_LABEL_USE_LIBRARY, "Use Label Library", 180, 93, 74, 10, kCheck},
    {CtlKind::Button, IDC_LABEL_TRACKING, "Tracking", 180, 107, 74, 10, kCheck},
    {CtlKind::Button, IDC_LABEL_LIBRARY, "Label Library ...", 174, 124, 85, 14, kPush},
    {CtlKind::Button, IDC_LABEL_DUPLICATE, "Duplicate this label to other states", 7, 144, 160, 14, kPush},
};

// "Label" is only one of the titles this page can bear; the texts for "Text" and " Font" are in
// the string table of sheet titles.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_TEXT", IDD_OBJ_TEXT, "Label", 266, 180, kItems);
}  // namespace
