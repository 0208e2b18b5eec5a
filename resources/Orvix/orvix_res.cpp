// The emulator's frame menu, strings, icon and dialogs.
#include "emulator/shell/orvixids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;
using namespace hmi::shell;

// A flat list in which MF_POPUP opens a submenu and MF_END closes it. Every popup needs its own
// closing row, the last one included. The screen and window print commands come in matching sets
// of three: print, preview and file.
const hmi::ui::MenuEntry kFrameMenu[] = {
    {MF_POPUP, 0, "Tool"},
    {MF_STRING, ID_SEARCH, "Search"},
    {MF_STRING, ID_PLC_MONITOR, "PLC Monitor"},
    {MF_STRING, ID_DATA_MONITOR, "Data Monitor"},
    {MF_STRING, ID_SYSTEM_RESOURCE, "System Resource"},
    {MF_STRING, ID_EMULATOR_SETTING, "Emulator Setting"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_APP_EXIT_FRAME, "E&xit"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "Print"},
    {MF_STRING, ID_PRINT_SCREEN, "Print Screen"},
    {MF_STRING, ID_PRINT_SCREEN_PREVIEW, "Print Screen Preview"},
    {MF_STRING, ID_PRINT_SCREEN_FILE, "Print Screen To File"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PRINT_WINDOW, "Print Window"},
    {MF_STRING, ID_PRINT_WINDOW_PREVIEW, "Print Window Preview"},
    {MF_STRING, ID_PRINT_WINDOW_FILE, "Print Window To File"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PAGE_SETUP, "Page Setup"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "Help"},
    {MF_STRING, ID_HELP_TOPICS, "&Help Topics"},
    {MF_STRING, ID_EMULATOR_ABOUT, "About"},
    {MF_END, 0, nullptr},
};
// The frame's menu, its string and the program icon are all registered under IDR_ORVIX_FRAME, so a
// new id has to go to all three.
const hmi::ui::MenuRegistration kMenu(IDR_ORVIX_FRAME, kFrameMenu);

// The program name stands under two ids and again inside the title, and these are separate texts,
// so a new name must be entered in each row.
const hmi::ui::StringEntry kStrings[] = {
    {IDR_ORVIX_FRAME, "Orvix"},
    {IDS_ORVIX_TITLE, "Orvix  2.1"},
    {IDS_ORVIX_NAME, "Orvix"},
    {IDS_EDITOR_NAME, "Kaldor"},
};
const hmi::ui::StringTableRegistration kTable(kStrings);

// The program's icon: a panel with its screen.
const char* const kProgramIcon[] = {
    "0000000000000000",
    "0888888888888880",
    "0800000000000080",
    "080CCCCCCCCCC080",
    "080CFFFFFFFFC080",
    "080CF9999FFFC080",
    "080CF9FF9FFFC080",
    "080CF9999FFFC080",
    "080CFFFFFFFFC080",
    "080CCCCCCCCCC080",
    "0800000000000080",
    "0808080808080080",
    "0800000000000080",
    "0888888888888880",
    "0000000000000000",
    "0000000000000000",
};
// The icon is sixteen strings of sixteen characters; a row of another length would break the
// square.
const hmi::ui::IconRegistration kIcon(IDR_ORVIX_FRAME, kProgramIcon);

// SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
const hmi::ui::DlgItem kAboutItems[] = {
    {CtlKind::Static, IDC_STATIC, "Orvix Application", 40, 10, 119, 8, SS_NOPREFIX},
    {CtlKind::Static, IDC_STATIC, "The panel emulator", 40, 25, 119, 8, 0},
    {CtlKind::Button, IDOK, "OK", 176, 6, 32, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kAbout("IDD_ORVIX_ABOUT", IDD_ORVIX_ABOUT, "About Orvix", 217, 55,
                                                 kAboutItems);

// A notice with no button, so the user has nothing to press and the program has to take it down
// itself.
const hmi::ui::DlgItem kWaitItems[] = {
    {CtlKind::Static, IDC_STATIC, "Wait For Close Orvix", 40, 14, 100, 10, 0},
};
// The empty title is deliberate data, not a default: the single text line carries the whole
// message.
const hmi::ui::DialogTemplateRegistration kWait("IDD_WAIT_CLOSE", IDD_WAIT_CLOSE, "", 150, 38, kWaitItems);

// Rows come in pairs: a fixed label with IDC_STATIC and an empty field with its own id for the
// value. The popup fields count up from IDC_RES_POPUP1, so that id and the five after it must stay
// free of other uses. Popup Window(4) is IDC_RES_POPUP1 + 3 and sits at y = 44 + 3 * 12 = 80. The
// rows inside a frame are 12 units apart, and a frame comes before the rows it encloses.
const hmi::ui::DlgItem kResourceItems[] = {
    {CtlKind::Button, IDC_STATIC, "DRAM", 7, 7, 150, 150, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Window 0:", 14, 20, 70, 8, 0},
    {CtlKind::Static, IDC_RES_WINDOW0, "", 86, 20, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Base Window:", 14, 32, 70, 8, 0},
    {CtlKind::Static, IDC_RES_BASE, "", 86, 32, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Popup Window(1):", 14, 44, 70, 8, 0},
    {CtlKind::Static, IDC_RES_POPUP1, "", 86, 44, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Popup Window(2):", 14, 56, 70, 8, 0},
    {CtlKind::Static, IDC_RES_POPUP1 + 1, "", 86, 56, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Popup Window(3):", 14, 68, 70, 8, 0},
    {CtlKind::Static, IDC_RES_POPUP1 + 2, "", 86, 68, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Popup Window(4):", 14, 80, 70, 8, 0},
    {CtlKind::Static, IDC_RES_POPUP1 + 3, "", 86, 80, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Popup Window(5):", 14, 92, 70, 8, 0},
    {CtlKind::Static, IDC_RES_POPUP1 + 4, "", 86, 92, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Popup Window(6):", 14, 104, 70, 8, 0},
    {CtlKind::Static, IDC_RES_POPUP1 + 5, "", 86, 104, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Fast Window:", 14, 116, 70, 8, 0},
    {CtlKind::Static, IDC_RES_FAST, "", 86, 116, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Common Window:", 14, 128, 70, 8, 0},
    {CtlKind::Static, IDC_RES_COMMON, "", 86, 128, 66, 8, 0},
    {CtlKind::Button, IDC_STATIC, "Timer", 164, 7, 150, 45, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "1second", 171, 20, 70, 8, 0},
    {CtlKind::Static, IDC_RES_SECOND_TIMERS, "", 243, 20, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "0.1 second", 171, 32, 70, 8, 0},
    {CtlKind::Static, IDC_RES_FAST_TIMERS, "", 243, 32, 66, 8, 0},
    {CtlKind::Button, IDC_STATIC, "Message Queue", 164, 58, 150, 70, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Object Queue(1)", 171, 71, 70, 8, 0},
    {CtlKind::Static, IDC_RES_OBJECT_QUEUE, "", 243, 71, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Object Queue(2)", 171, 83, 70, 8, 0},
    {CtlKind::Static, IDC_RES_PRIORITY_QUEUE, "", 243, 83, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "PLCBlock Queue(1)", 171, 95, 70, 8, 0},
    {CtlKind::Static, IDC_RES_POLL_QUEUE, "", 243, 95, 66, 8, 0},
    {CtlKind::Static, IDC_STATIC, "PLCBlock Queue(2)", 171, 107, 70, 8, 0},
    {CtlKind::Static, IDC_RES_COMMAND_QUEUE, "", 243, 107, 66, 8, 0},
    {CtlKind::Button, IDOK, "OK", 264, 138, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
// Width 321 is the right edge of the second column, 164 + 150 = 314, plus a margin of 7.
const hmi::ui::DialogTemplateRegistration kResource("IDD_SYSTEM_RESOURCE", IDD_SYSTEM_RESOURCE, "System Resource",
                                                    321, 162, kResourceItems);
}  // namespace
