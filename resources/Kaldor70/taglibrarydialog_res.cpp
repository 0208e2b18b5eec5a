/*
 * Lays out the tag library, a list with a column of command buttons beside it, and registers it at
 * program start.
 */
#include "editor/ui/taglabelids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;

// LBS_NOTIFY reports selection changes and double clicks to the dialog. Buttons of one kind are 18
// units apart and kinds are 24 apart, as from 43 to 67. "Exit" carries IDCANCEL, so Escape does
// the same.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::ListBox, IDC_TAG_LIST, nullptr, 7, 7, 300, 170,
     LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_ADD, "Add", 314, 7, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_MODIFY, "Modify", 314, 25, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_DELETE, "Delete", 314, 43, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_IMPORT, "Import", 314, 67, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_EXPORT, "Export", 314, 85, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_IMPORT_CSV, "Import CSV", 314, 109, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_EXPORT_CSV, "Export CSV", 314, 127, 60, 14, WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Exit", 314, 163, 60, 14, WS_TABSTOP},
};

// Height 184 leaves 7 below the list and "Exit", which both end at 177.
const hmi::ui::DialogTemplateRegistration kTagLibrary("IDD_TAG_LIBRARY", IDD_TAG_LIBRARY, "Tag Library", 381, 184,
                                                      kItems);
}  // namespace
