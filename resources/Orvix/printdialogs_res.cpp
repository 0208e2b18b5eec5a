// The emulator's Print Window, Page Setup and Emulator Setting dialogs.
#include <array>
#include <iterator>

#include "emulator/shell/printids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;
using namespace hmi::shell;

// Tabs to the box and toggles it on a click without code in the dialog. It leaves out WS_GROUP, so
// an item that has to start a new group adds that itself, as "Alarm text" does below.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// Item order matters here: it is the tab order, and WS_GROUP splits it into groups. Image opens a
// group and Table joins it by having no WS_GROUP, so choosing one clears the other. The WS_GROUP
// on "Alarm text" ends that group; without it the arrow keys would run on from the radio buttons
// into the check box.
const hmi::ui::DlgItem kPrintWindowItems[] = {
    {CtlKind::ListBox, IDC_PW_LIST, "", 7, 7, 150, 90, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_STATIC, "Mode", 164, 7, 70, 40, BS_GROUPBOX},
    {CtlKind::Button, IDC_PW_IMAGE, "Image", 170, 18, 55, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_PW_TABLE, "Table", 170, 31, 55, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_STATIC, "Table", 164, 51, 70, 26, BS_GROUPBOX},
    {CtlKind::Button, IDC_PW_ALARM_TEXT, "Alarm text", 170, 62, 60, 10, kCheck | WS_GROUP},
    {CtlKind::Button, IDOK, "OK", 164, 83, 34, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 200, 83, 34, 14, WS_TABSTOP},
};
// The size leaves a margin of 7 units beyond the outermost items: Cancel ends at 200 + 34 = 234
// across and 83 + 14 = 97 down, which gives 241 by 104.
const hmi::ui::DialogTemplateRegistration kPrintWindow("IDD_PRINT_WINDOW", IDD_PRINT_WINDOW, "Print Window", 241,
                                                       104, kPrintWindowItems);

// Rows are 15 units apart. An edit is 12 high and its label 8, so the edit starts 2 units higher
// to share the label's centre line: 19 + 6 and 21 + 4 are both 25. Moving a row means moving both
// items.
const hmi::ui::DlgItem kPageSetupItems[] = {
    {CtlKind::Button, IDC_STATIC, "Screen Margins(inch)", 7, 7, 110, 74, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Left:", 14, 21, 36, 8, 0},
    {CtlKind::Edit, IDC_PS_LEFT, "", 54, 19, 55, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Top:", 14, 36, 36, 8, 0},
    {CtlKind::Edit, IDC_PS_TOP, "", 54, 34, 55, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Width:", 14, 51, 36, 8, 0},
    {CtlKind::Edit, IDC_PS_WIDTH, "", 54, 49, 55, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Height:", 14, 66, 36, 8, 0},
    {CtlKind::Edit, IDC_PS_HEIGHT, "", 54, 64, 55, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_STATIC, "Header", 124, 7, 70, 74, BS_GROUPBOX},
    {CtlKind::Button, IDC_PS_PAGE, "Page", 131, 20, 55, 10, kCheck},
    {CtlKind::Button, IDC_PS_WINDOW, "Window", 131, 35, 55, 10, kCheck},
    {CtlKind::Button, IDC_PS_FILE, "File", 131, 50, 55, 10, kCheck},
    {CtlKind::Button, IDC_PS_DATE, "Date", 131, 65, 55, 10, kCheck},
    {CtlKind::Button, IDOK, "OK", 86, 88, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 144, 88, 50, 14, WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kPageSetup("IDD_EMULATOR_PAGE_SETUP", IDD_EMULATOR_PAGE_SETUP, "Page Setup",
                                                     201, 109, kPageSetupItems);

// Emulator Setting: the mode box on top, the object types in three columns,
// then what the overlay shows in two columns; the boxes come from the table
// that also binds them to their keys.
constexpr std::size_t kBoxCount = std::size(kEmulatorSettingBoxes);
// Raising kObjectRows or kInfoRows moves everything below it, since the later positions are
// computed from these values.
constexpr short kColumnWidth = 90, kRowHeight = 12, kObjectRows = 9, kObjectsTop = 47, kInfoRows = 4;
// With the present values this is 47 + 14 + 9 * 12 + 10 = 179.
constexpr short kInfoTop = kObjectsTop + 14 + kObjectRows * kRowHeight + 10;
// With the present values this is 179 + 14 + 4 * 12 + 8 = 249.
constexpr short kButtonsTop = kInfoTop + 14 + kInfoRows * kRowHeight + 8;

// The 6 extra items are the three group boxes, the mode check box, OK and Cancel. A new fixed item
// needs this number raised in both places: one item too many stops the compile-time evaluation,
// while one too few leaves an empty item at the end that is still counted in the template's size.
constexpr std::array<hmi::ui::DlgItem, kBoxCount + 6> SettingItems() {
  std::array<hmi::ui::DlgItem, kBoxCount + 6> items{};
  std::size_t n = 0;
  items[n++] = {CtlKind::Button, IDC_STATIC, "Emulator mode", 7, 7, 3 * kColumnWidth + 10, 28, BS_GROUPBOX};
  items[n++] = {CtlKind::Button, IDC_ES_MODE, "bitmap background mode", 14, 19, 140, 10, kCheck};
  items[n++] = {CtlKind::Button, IDC_STATIC, "Objects", 7, kObjectsTop - 6, 3 * kColumnWidth + 10,
                short(14 + kObjectRows * kRowHeight), BS_GROUPBOX};
  items[n++] = {CtlKind::Button, IDC_STATIC, "Object Information", 7, kInfoTop - 6, 3 * kColumnWidth + 10,
                short(14 + kInfoRows * kRowHeight), BS_GROUPBOX};
  // Two separate counters let the table mix object and information entries in any order; each kind
  // keeps its own sequence.
  short objects = 0, info = 0;
  for (const EmulatorSettingBox& box : kEmulatorSettingBoxes) {
    // Boxes fill a column downwards before the next one starts. The object box with index 9 goes
    // to column 1, row 0, at x = 14 + 90 = 104 and y = 47 + 4 = 51. The casts to short are
    // required, because braces reject narrowing of an int that is not a constant.
    const short at = box.objects ? objects++ : info++;
    const short rows = box.objects ? kObjectRows : kInfoRows;
    const short top = box.objects ? kObjectsTop : kInfoTop;
    items[n++] = {CtlKind::Button, box.id, box.caption, short(14 + (at / rows) * kColumnWidth),
                  short(top + 4 + (at % rows) * kRowHeight), short(kColumnWidth - 4), 10, kCheck};
  }
  items[n++] = {CtlKind::Button, IDOK, "OK", short(3 * kColumnWidth - 95), kButtonsTop, 50, 14,
                BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP};
  items[n++] = {CtlKind::Button, IDCANCEL, "Cancel", short(3 * kColumnWidth - 37), kButtonsTop, 50, 14, WS_TABSTOP};
  return items;
}
constexpr auto kSettingItems = SettingItems();
// The template points into kSettingItems, so that array has to stay at namespace scope. The height
// is 249 + 21 = 270: a 14 unit button and a margin of 7.
const hmi::ui::DlgTemplate kSettingTemplate{"IDD_EMULATOR_SETTING", IDD_EMULATOR_SETTING, "Emulator Setting",
                                            short(3 * kColumnWidth + 24), short(kButtonsTop + 21),
                                            kSettingItems.data(), kSettingItems.size()};
// The comma expression runs the registration during static initialization and gives the bool its
// value. It has to stay below the template whose address it passes.
const bool kSettingRegistered = (hmi::ui::RegisterDialogTemplate(&kSettingTemplate), true);
}  // namespace
