// The emulator's Message Monitor.
#include "emulator/shell/monitorids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using namespace hmi::shell;

// The type field starts empty but has its own id, unlike a plain label, so the dialog code can
// write into it.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::ListBox, IDC_MESSAGE_LIST, nullptr, 7, 7, 246, 150, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_MESSAGE_CAPTURE, "Capture", 7, 163, 45, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {CtlKind::Static, IDC_MESSAGE_TYPE, "", 56, 162, 130, 12, WS_BORDER},
    {CtlKind::Button, IDOK, "OK", 203, 160, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
// The margin is 7 all round: 7 + 246 + 7 = 260 across and 160 + 14 + 7 = 181 down.
const hmi::ui::DialogTemplateRegistration kMessageMonitor("IDD_MESSAGE_MONITOR", IDD_MESSAGE_MONITOR,
                                                          "Message Monitor", 260, 181, kItems);
}  // namespace
