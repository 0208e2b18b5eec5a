// The emulator's PLC Monitor and the pictures of its tree.
#include "emulator/shell/monitorids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/icon.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using namespace hmi::shell;

// TVS_SHOWSELALWAYS keeps the chosen tree item marked when the focus moves away, for example to
// the update button. TVS_LINESATROOT is what gives top level items their expand buttons. A list
// box shows its horizontal bar only after its horizontal extent has been set.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_PLCMON_CAPTION, "Read PLC Block Information:", 7, 7, 120, 8, 0},
    {CtlKind::TreeCtrl, IDC_PLCMON_TREE, nullptr, 7, 18, 194, 128,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER |
         WS_TABSTOP},
    {CtlKind::Static, IDC_PLCMON_ACTIVITY_LABEL, "PLC Block  Activity:", 7, 152, 90, 8, 0},
    {CtlKind::Button, IDC_PLCMON_CAPTURE, "Block Capture", 121, 151, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::ListBox, IDC_PLCMON_ACTIVITY, nullptr, 7, 165, 194, 68,
     LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_PLCMON_UPDATE, "Update Information", 7, 239, 92, 14, WS_TABSTOP},
    {CtlKind::Button, IDOK, "Exit", 109, 239, 92, 14, WS_TABSTOP},
};

// Fills the template by hand, unlike the dialogs that go through DialogTemplateRegistration,
// because it also sets the font. The sizeof division yields the item count, 7 here, and follows
// the array when rows are added.
hmi::ui::DlgTemplate PlcMonitor() {
  hmi::ui::DlgTemplate t{"IDD_PLC_MONITOR", IDD_PLC_MONITOR, "PLC Monitor", 208, 260, kItems,
                         sizeof kItems / sizeof kItems[0]};
  // Dialog units scale with the font, so changing face or points resizes the whole dialog and
  // every control in it.
  t.fontFace = "System";
  t.fontPoints = 10;
  return t;
}
// Registration takes the address of this object, so it must live as long as the program and cannot
// be a local.
const hmi::ui::DlgTemplate kPlcMonitor = PlcMonitor();
// The flag exists to run the call during static initialization; the comma drops the call's result
// and yields true. It must stay below kPlcMonitor, since objects in one file are initialized in
// the order they are defined.
const bool kRegistered = (hmi::ui::RegisterDialogTemplate(&kPlcMonitor), true);

// A window, closed and chosen.
const char* const kWindow[] = {
    "................", "................", ".00000000000000.", ".0444444444444F0",
    ".04444444444440.", ".00000000000000.", ".0FFFFFFFFFFFF0.", ".0FFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFF0.", ".0FFFFFFFFFFFF0.", ".0FFFFFFFFFFFF0.", ".0FFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFF0.", ".00000000000000.", "................", "................",
};
// Same outline as kWindow, so the picture does not jump when the item is chosen; only the title
// band and the lines inside differ.
const char* const kWindowOpen[] = {
    "................", "................", ".00000000000000.", ".0CCCCCCCCCCCCF0",
    ".0CCCCCCCCCCCC0.", ".00000000000000.", ".0FFFFFFFFFFFF0.", ".0F999999999FF0.",
    ".0FFFFFFFFFFFF0.", ".0F99999999FFF0.", ".0FFFFFFFFFFFF0.", ".0F9999999FFFF0.",
    ".0FFFFFFFFFFFF0.", ".00000000000000.", "................", "................",
};
// An information line.
const char* const kInfo[] = {
    "................", "................", "................", "................",
    "................", "......8888......", ".....8AAAA8.....", ".....8AAAA8.....",
    ".....8AAAA8.....", ".....8AAAA8.....", "......8888......", "................",
    "................", "................", "................", "................",
};
// A PLC block, closed and chosen.
const char* const kBlock[] = {
    "................", "...0000000000...", "...0777777770...", "...0700000070...",
    "...0777777770...", "...0700000070...", "...0777777770...", "...0700000070...",
    "...0777777770...", "...0700000070...", "...0777777770...", "...0700000070...",
    "...0777777770...", "...0000000000...", "....0......0....", "................",
};
// Matches kBlock pixel for pixel, with B in place of 7.
const char* const kBlockOpen[] = {
    "................", "...0000000000...", "...0BBBBBBBB0...", "...0B000000B0...",
    "...0BBBBBBBB0...", "...0B000000B0...", "...0BBBBBBBB0...", "...0B000000B0...",
    "...0BBBBBBBB0...", "...0B000000B0...", "...0BBBBBBBB0...", "...0B000000B0...",
    "...0BBBBBBBB0...", "...0000000000...", "....0......0....", "................",
};
// Windows and blocks have two pictures, closed and chosen, while the information line has one for
// both states.
const hmi::ui::IconRegistration kWindowIcon(IDB_PLCMON_WINDOW, kWindow);
const hmi::ui::IconRegistration kWindowOpenIcon(IDB_PLCMON_WINDOW_OPEN, kWindowOpen);
const hmi::ui::IconRegistration kInfoIcon(IDB_PLCMON_INFO, kInfo);
const hmi::ui::IconRegistration kBlockIcon(IDB_PLCMON_BLOCK, kBlock);
const hmi::ui::IconRegistration kBlockOpenIcon(IDB_PLCMON_BLOCK_OPEN, kBlockOpen);
}  // namespace
