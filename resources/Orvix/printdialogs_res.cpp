// The emulator's Print Window and Page Setup dialogs.
#include "emulator/shell/printids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;
using namespace hmi::shell;

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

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
const hmi::ui::DialogTemplateRegistration kPrintWindow("IDD_PRINT_WINDOW", IDD_PRINT_WINDOW, "Print Window", 241,
                                                       104, kPrintWindowItems);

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
}  // namespace
