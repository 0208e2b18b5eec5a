// The window dialogs: Open Window, Select Window Style, Window Setting and
// Window Property.
#include "editor/view/windowdialogids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// A plain push button has style value 0, so only the tab stop is needed here; default buttons add
// BS_DEFPUSHBUTTON to it.
constexpr DWORD kPush = WS_TABSTOP;
// The user can pick from the list but not type. The scroll bar matters when the entries outgrow
// the height given in the item, which for a combo box includes the dropped-down list.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// ES_AUTOHSCROLL lets the text grow past the visible width. The number boxes share this style, so
// the control itself accepts letters and minus signs as well as digits.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The AUTO form flips its own check mark on a click, so a dialog only has to set the first state
// and read the last one.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// Each entry pairs a numeric string id with its text; the id is what a lookup has to match, so the
// text can change without it.
const hmi::ui::StringEntry kStrings[] = {
    {10207, "None"},
};
// Takes the whole array, so a further string needs only a new entry above.
const hmi::ui::StringTableRegistration kWindowStrings(kStrings);

// Each item gives kind, id, text, x, y, width, height and style. The three headings are separate
// labels above the list, and LBS_USETABSTOPS makes tabs in a row's text expand to columns. Moving
// a heading therefore does not move its column: the headings start 5, 33 and 137 units right of
// the list's left edge. LBS_NOTIFY reports selection changes and double-clicks to the dialog. The
// list and the Close button both end at 158 (18 + 140 and 144 + 14).
const DlgItem kOpenWindow[] = {
    {CtlKind::Static, IDC_STATIC, "No. ", 12, 7, 26, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Window name ", 40, 7, 80, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Size", 144, 7, 40, 8, 0},
    {CtlKind::ListBox, IDC_OW_LIST, nullptr, 7, 18, 190, 140,
     LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDOK, "Open", 205, 18, 60, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDC_OW_NEW, "New Window ...", 205, 36, 60, 14, kPush},
    {CtlKind::Button, IDC_OW_SETTING, "Setting ...", 205, 54, 60, 14, kPush},
    {CtlKind::Button, IDC_OW_DELETE, "Delete", 205, 72, 60, 14, kPush},
    {CtlKind::Button, IDC_OW_TASK_BUTTON, "Task Button ...", 205, 90, 60, 14, kPush},
    {CtlKind::Button, IDCANCEL, "Close", 205, 144, 60, 14, kPush},
};
// The size follows from the items plus a margin of 7: 205 + 60 + 7 = 272 wide and 144 + 14 + 7 =
// 165 high. Enlarge it when an item moves outward.
const hmi::ui::DialogTemplateRegistration kOpenWindowDlg("IDD_OPEN_WINDOW", IDD_OPEN_WINDOW, "Open Window", 272, 165,
                                                         kOpenWindow);

// There is no IDOK button, so each choice arrives under its own id and the dialog code has to act
// on all three. Esc sends IDCANCEL, the same as Close.
const DlgItem kSelectStyle[] = {
    {CtlKind::Button, IDC_SWS_BASE, "Base Window", 7, 7, 80, 14, kPush},
    {CtlKind::Button, IDC_SWS_FAST, "Fast Selection", 7, 25, 80, 14, kPush},
    {CtlKind::Button, IDC_SWS_COMMON, "Common Window", 7, 43, 80, 14, kPush},
    {CtlKind::Button, IDCANCEL, "Close", 7, 65, 80, 14, kPush},
};
// Margins of 7 again: 7 + 80 + 7 = 94 wide, 65 + 14 + 7 = 86 high.
const hmi::ui::DialogTemplateRegistration kSelectStyleDlg("IDD_SELECT_WINDOW_STYLE", IDD_SELECT_WINDOW_STYLE,
                                                          "Select Window Style", 94, 86, kSelectStyle);

// Group boxes are only frames drawn around sibling controls, so moving one means moving its
// contents by hand. Labels and groups with an id of their own can be reached singly at run time,
// which those sharing IDC_STATIC cannot. The colour and pattern samples have no tab stop; the
// keyboard reaches the "v" button beside each instead. The underlay rows count up from a first id,
// so the two ids after IDC_WS_UNDERLAY_FIRST and after IDC_WS_UNDERLAY_LABEL_FIRST must stay free
// for them; their columns are 79 units apart (22, 101, 180).
const DlgItem kWindowSetting[] = {
    {CtlKind::Static, IDC_STATIC, "Name :", 7, 9, 40, 8, 0},
    {CtlKind::Edit, IDC_WS_NAME, nullptr, 50, 7, 100, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Window no. :", 160, 9, 45, 8, 0},
    {CtlKind::Edit, IDC_WS_NUMBER, nullptr, 208, 7, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Start Pos. :  X :", 7, 27, 56, 8, 0},
    {CtlKind::Edit, IDC_WS_X, nullptr, 64, 25, 34, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Y :", 104, 27, 12, 8, 0},
    {CtlKind::Edit, IDC_WS_Y, nullptr, 118, 25, 34, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Size", 160, 22, 96, 46, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Width :", 166, 35, 30, 8, 0},
    {CtlKind::Edit, IDC_WS_WIDTH, nullptr, 200, 33, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Height :", 166, 51, 30, 8, 0},
    {CtlKind::Edit, IDC_WS_HEIGHT, nullptr, 200, 49, 40, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Style", 7, 42, 146, 40, BS_GROUPBOX},
    {CtlKind::Button, IDC_WS_TRACKING, "Tracking", 13, 54, 60, 10, kCheck},
    {CtlKind::Button, IDC_WS_MONOPOLY, "Monopoly", 80, 54, 60, 10, kCheck},
    {CtlKind::Button, IDC_WS_CLIPPING, "Clipping", 13, 68, 60, 10, kCheck},
    {CtlKind::Button, IDC_WS_COHERENCE, "Coherence", 80, 68, 60, 10, kCheck},
    {CtlKind::Button, IDC_WS_SECURITY_GROUP, "Security  level", 160, 72, 96, 30, BS_GROUPBOX},
    {CtlKind::ComboBox, IDC_WS_SECURITY, nullptr, 166, 84, 80, 60, kList},
    {CtlKind::Button, IDC_WS_FRAME_GROUP, "Frame", 7, 86, 146, 34, BS_GROUPBOX},
    {CtlKind::Static, IDC_WS_FRAME_LABEL1, "Width :", 13, 100, 26, 8, 0},
    {CtlKind::ComboBox, IDC_WS_FRAME_WIDTH, nullptr, 40, 98, 36, 90, kList},
    {CtlKind::Static, IDC_WS_FRAME_LABEL2, "Color :", 82, 100, 24, 8, 0},
    {CtlKind::Custom, IDC_WS_FRAME_SWATCH, nullptr, 108, 98, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_WS_FRAME_ARROW, "v", 135, 98, 10, 12, kPush},
    {CtlKind::Button, IDC_WS_BACK_GROUP, "Background", 7, 124, 249, 48, BS_GROUPBOX},
    {CtlKind::Static, IDC_WS_BACK_LABEL1, "Color :", 13, 138, 24, 8, 0},
    {CtlKind::Custom, IDC_WS_BACK_SWATCH, nullptr, 40, 136, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_WS_BACK_ARROW, "v", 67, 136, 10, 12, kPush},
    {CtlKind::Static, IDC_WS_BACK_LABEL2, "Pattern :", 84, 138, 30, 8, 0},
    {CtlKind::Custom, IDC_WS_PATTERN_SAMPLE, nullptr, 116, 134, 30, 16, WS_BORDER},
    {CtlKind::Button, IDC_WS_PATTERN_ARROW, "v", 147, 136, 10, 12, kPush},
    {CtlKind::Button, IDC_WS_FILLED, "Filled", 13, 156, 40, 10, kCheck},
    {CtlKind::Static, IDC_WS_BACK_LABEL3, "Pattern color :", 164, 138, 52, 8, 0},
    {CtlKind::Custom, IDC_WS_PATTERN_SWATCH, nullptr, 216, 136, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_WS_PATTERN_COLOR_ARROW, "v", 243, 136, 10, 12, kPush},
    {CtlKind::Button, IDC_WS_UNDERLAY_GROUP, "Underlay window", 7, 176, 249, 28, BS_GROUPBOX},
    {CtlKind::Static, IDC_WS_UNDERLAY_LABEL_FIRST, "1:", 13, 189, 8, 8, 0},
    {CtlKind::ComboBox, IDC_WS_UNDERLAY_FIRST, nullptr, 22, 187, 56, 120, kList},
    {CtlKind::Static, IDC_WS_UNDERLAY_LABEL_FIRST + 1, "2:", 92, 189, 8, 8, 0},
    {CtlKind::ComboBox, IDC_WS_UNDERLAY_FIRST + 1, nullptr, 101, 187, 56, 120, kList},
    {CtlKind::Static, IDC_WS_UNDERLAY_LABEL_FIRST + 2, "3:", 171, 189, 8, 8, 0},
    {CtlKind::ComboBox, IDC_WS_UNDERLAY_FIRST + 2, nullptr, 180, 187, 56, 120, kList},
    {CtlKind::Button, IDC_WS_SCREEN_SHEET, "Screen ...", 7, 210, 50, 14, kPush},
    {CtlKind::Button, IDC_WS_WINDOW_SHEET, "Window ...", 61, 210, 50, 14, kPush},
    {CtlKind::Button, IDOK, "OK", 150, 210, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 206, 210, 50, 14, kPush},
};
// The widest groups and the Cancel button end at 256 (7 + 249 and 206 + 50), which with the margin
// of 7 gives 263; the height is 210 + 14 + 7 = 231.
const hmi::ui::DialogTemplateRegistration kWindowSettingDlg("IDD_WINDOW_SETTING", IDD_WINDOW_SETTING,
                                                            "Window Setting", 263, 231, kWindowSetting);

// The grid colour uses the same pairing as above: a bordered sample ending at 76 and its button
// starting at 77. The check boxes are independent of one another, as each toggles alone.
const DlgItem kWindowProperty[] = {
    {CtlKind::Static, IDC_STATIC, "Grid color :", 7, 9, 40, 8, 0},
    {CtlKind::Custom, IDC_WP_GRID_SWATCH, nullptr, 50, 7, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_WP_GRID_ARROW, "v", 77, 7, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Display :", 7, 27, 40, 8, 0},
    {CtlKind::Button, IDC_WP_OBJECT_ID, "Object ID", 50, 26, 80, 10, kCheck},
    {CtlKind::Button, IDC_WP_FUNCTION_KEYS, "Using function key to make shape library", 7, 42, 240, 10, kCheck},
    {CtlKind::Button, IDC_WP_JUMP, "Jump to application mode when download done", 7, 56, 240, 10, kCheck},
    {CtlKind::Button, IDC_WP_AUTO_SAVE, "Automatically save and compile when downloading or simulating", 7, 70, 260,
     10, kCheck},
    {CtlKind::Button, IDOK, "OK", 150, 88, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 206, 88, 50, 14, kPush},
};
// Here the longest check box sets the width, not the buttons: 7 + 260 + 7 = 274, while Cancel ends
// at 256. The height is 88 + 14 + 7 = 109.
const hmi::ui::DialogTemplateRegistration kWindowPropertyDlg("IDD_WINDOW_PROPERTY", IDD_WINDOW_PROPERTY,
                                                             "Window Property", 274, 109, kWindowProperty);
}  // namespace
