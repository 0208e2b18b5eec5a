/*
 * Supplies the launcher's dialog and its message texts. Both are constant tables handed to
 * registration objects, which are built during static initialization, so the launcher can later
 * ask for them by id. Four combo boxes hold the transfer settings, and the buttons below start
 * programs, transfers and jumps.
 */
#include "launcher/launcherids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using namespace hmi::launcher;

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// Port and baud rate share the first row: 3 + 51 ends at 54 and the second box starts at 56. The
// editor button is the default, so Enter starts the editor.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::ComboBox, IDC_PORT, nullptr, 3, 4, 51, 104, kList},
    {CtlKind::ComboBox, IDC_BAUD_RATE, nullptr, 56, 4, 51, 74, kList},
    {CtlKind::ComboBox, IDC_DOWNLOAD_MODE, nullptr, 3, 19, 104, 34, kList},
    {CtlKind::ComboBox, IDC_DOWNLOAD_METHOD, nullptr, 3, 33, 104, 74, kList},
    {CtlKind::Button, IDC_START_EDITOR, "Kaldor", 3, 49, 104, 13, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDC_START_ONLINE, "Online-Simulator", 3, 64, 104, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_START_OFFLINE, "Offline-Simulator", 3, 79, 104, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_DOWNLOAD, "Download", 3, 94, 104, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_UPLOAD, "Upload", 3, 109, 104, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_JUMP_RDS, "Jump To RDS", 3, 124, 104, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_JUMP_APPLICATION, "Jump To Application", 3, 139, 104, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_JUMP_TOUCH_ADJUST, "Jump To Touch Adjust", 3, 154, 104, 13, WS_TABSTOP},
    {CtlKind::Button, IDC_DIRECT_SIMULATOR, "Direct   Online-Simulator", 3, 170, 104, 14,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Button, IDC_EXIT, "Exit", 3, 187, 104, 13, WS_TABSTOP},
};

// Width 110 leaves 3 units on both sides of the 104 wide controls.
const hmi::ui::DialogTemplateRegistration kLauncher("IDD_LAUNCHER", IDD_LAUNCHER, "Kovani", 110, 204, kItems);

// The %1 marks where the file name goes, so keep it when rewording the text.
const hmi::ui::StringEntry kStrings[] = {
    {IDS_OPEN_FILE_ERROR, "Kovani:Open \"%1\" File Error"},
    {IDS_PLC_ID_ERROR, "PLC ID error(PLCType.plb not specify),Please Setting In System Parameter"},
    {IDS_REPLACE_FILE, "This file already exists. Replace existing files ?"},
    {IDS_TITLE, "Kovani"},
    {IDS_HELP_TOPICS, "Help Topics"},
};
const hmi::ui::StringTableRegistration kTable(kStrings);
}  // namespace
