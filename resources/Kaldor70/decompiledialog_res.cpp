#include "editor/ui/decompileids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// Both paths are Static items, so the user cannot type into them and picks files through the
// Browse button beside each. Stop has its own id, separate from IDCANCEL, so stopping and closing
// arrive as different commands.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_STATIC, "", 7, 4, 296, 46, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "QOB file name :", 14, 16, 56, 8, 0},
    {CtlKind::Static, IDC_DECOMPILE_OBJECT_PATH, nullptr, 72, 16, 166, 8, 0},
    {CtlKind::Button, IDC_DECOMPILE_OBJECT_BROWSE, "Browse ...", 242, 13, 54, 14, WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "QPJ file name :", 14, 34, 56, 8, 0},
    {CtlKind::Static, IDC_DECOMPILE_PROJECT_PATH, nullptr, 72, 34, 166, 8, 0},
    {CtlKind::Button, IDC_DECOMPILE_PROJECT_BROWSE, "Browse ...", 242, 31, 54, 14, WS_TABSTOP},
    {CtlKind::Progress, IDC_DECOMPILE_PROGRESS, "Progress1", 7, 56, 296, 10, WS_BORDER},
    {CtlKind::ListBox, IDC_DECOMPILE_LIST, nullptr, 7, 70, 296, 110,
     LBS_USETABSTOPS | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_DECOMPILE_STOP, "Stop", 133, 186, 50, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_DECOMPILE_RUN, "Decompile", 193, 186, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Close", 253, 186, 50, 14, WS_TABSTOP},
};

// The Close button fixes both sizes: 253 + 50 + 7 = 310 and 186 + 14 + 7 = 207.
const hmi::ui::DialogTemplateRegistration kDecompile("IDD_DECOMPILE", IDD_DECOMPILE, "Decompiling", 310, 207, kItems);
}  // namespace
