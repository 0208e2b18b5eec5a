// The emulator's Search dialog, in the two fonts of the desktop sizes.
#include "emulator/shell/monitorids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using namespace hmi::shell;

// PLC opens a radio group that reaches to the WS_GROUP on the parts list, so the Part button
// belongs to it although other controls lie between the two. A combo box's height includes its
// dropped list, hence 120 and 160 for controls that look one line high.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_SEARCH_PLC, "PLC", 7, 8, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::ComboBox, IDC_SEARCH_DEVICE, nullptr, 40, 7, 60, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {CtlKind::Edit, IDC_SEARCH_FROM, nullptr, 104, 7, 50, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Edit, IDC_SEARCH_TO_LABEL, nullptr, 157, 7, 12, 12, ES_READONLY},
    {CtlKind::Edit, IDC_SEARCH_TO, nullptr, 172, 7, 50, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_SEARCH_PART, "Part", 7, 25, 30, 10, BS_AUTORADIOBUTTON},
    {CtlKind::ComboBox, IDC_SEARCH_PARTS, nullptr, 40, 24, 100, 160,
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_SEARCH_RUN, "Search", 7, 41, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_SEARCH_COPY, "Copy to clipboard", 72, 41, 80, 14, WS_TABSTOP},
    {CtlKind::Static, IDC_SEARCH_STATUS, "", 7, 59, 215, 10, WS_BORDER},
    {CtlKind::ListBox, IDC_SEARCH_RESULTS, nullptr, 7, 72, 215, 100,
     LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
};

// Both sizes share the same items and coordinates. Dialog units follow the font, so the 10 point
// version comes out larger without a second layout.
hmi::ui::DlgTemplate Search(UINT id, LPCTSTR name, short points) {
  hmi::ui::DlgTemplate t{name, id, "Search", 229, 178, kItems, sizeof kItems / sizeof kItems[0]};
  t.fontFace = "MS Sans Serif";
  t.fontPoints = points;
  return t;
}

const hmi::ui::DlgTemplate kSearch = Search(IDD_SEARCH, "IDD_SEARCH", 8);
const hmi::ui::DlgTemplate kSearchLarge = Search(IDD_SEARCH_LARGE, "IDD_SEARCH_LARGE", 10);
// Stands after both templates because it passes their addresses during static initialization,
// which runs in the order of definition within a file.
const bool kRegistered = (hmi::ui::RegisterDialogTemplate(&kSearch), hmi::ui::RegisterDialogTemplate(&kSearchLarge), true);
}  // namespace
