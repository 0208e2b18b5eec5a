/*
 * Describes the compress dialog, which holds two source and target forms, one for packing and one
 * for unpacking, over a shared progress bar. The table is static data and the registration object
 * below it passes it on during static initialisation, so no function here has to be called.
 */
#include "editor/ui/compressids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The Uncompress box is the Compress box moved down by 70 units: 76 becomes 146, the source edit
// goes from 88 to 158 and the run button from 123 to 193. A layout change in one has to be
// repeated in the other. The ids differ between the two, because both forms live in one dialog.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::ListBox, IDC_COMPRESS_LIST, nullptr, 7, 7, 296, 64, WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_STATIC, "Compress", 7, 76, 296, 66, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Source name :", 14, 90, 52, 8, 0},
    {CtlKind::Edit, IDC_COMPRESS_SOURCE, nullptr, 68, 88, 170, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_COMPRESS_SOURCE_BROWSE, "Browse ...", 242, 87, 54, 14, WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Desti. name :", 14, 108, 52, 8, 0},
    {CtlKind::Edit, IDC_COMPRESS_TARGET, nullptr, 68, 106, 170, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_COMPRESS_TARGET_BROWSE, "Browse ...", 242, 105, 54, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_COMPRESS_RUN, "Compressing ....", 68, 123, 90, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_STATIC, "Uncompress", 7, 146, 296, 66, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Source name :", 14, 160, 52, 8, 0},
    {CtlKind::Edit, IDC_UNCOMPRESS_SOURCE, nullptr, 68, 158, 170, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_UNCOMPRESS_SOURCE_BROWSE, "Browse ...", 242, 157, 54, 14, WS_TABSTOP},
    {CtlKind::Static, IDC_STATIC, "Desti. name :", 14, 178, 52, 8, 0},
    {CtlKind::Edit, IDC_UNCOMPRESS_TARGET, nullptr, 68, 176, 170, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_UNCOMPRESS_TARGET_BROWSE, "Browse ...", 242, 175, 54, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_UNCOMPRESS_RUN, "Uncompressing ...", 68, 193, 90, 14, WS_TABSTOP},
    {CtlKind::Progress, IDC_COMPRESS_PROGRESS, nullptr, 7, 218, 180, 12, WS_BORDER},
    {CtlKind::Button, IDOK, "Close", 194, 217, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 251, 217, 52, 14, WS_TABSTOP},
};

// The bottom buttons set the size: 251 + 52 + 7 = 310 wide, 217 + 14 + 7 = 238 high.
const hmi::ui::DialogTemplateRegistration kCompress("IDD_COMPRESS", IDD_COMPRESS, "Compressing", 310, 238, kItems);
}  // namespace
