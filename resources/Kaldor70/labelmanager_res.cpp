/*
 * Describes and registers the label manager, a list of labels filtered or viewed by a state box,
 * with a row of command buttons beneath.
 */
#include "editor/ui/taglabelids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The combo's height of 150 covers its dropped list, not just the closed box, so it may overlap
// the list below. LBS_NOTIFY lets the dialog hear of selections and double clicks. There is no
// IDOK or IDCANCEL item.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "State:", 7, 9, 40, 8, 0},
    {CtlKind::ComboBox, IDC_LABEL_STATE, nullptr, 50, 7, 40, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {CtlKind::ListBox, IDC_LABEL_LIST, nullptr, 7, 25, 430, 150,
     LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_ADD, "Add", 7, 182, 56, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_MODIFY, "Modify", 67, 182, 56, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_DELETE, "Delete", 127, 182, 56, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_IMPORT, "Import", 195, 182, 56, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_EXPORT, "Export", 255, 182, 56, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_IMPORT_CSV, "Import CSV File", 321, 182, 56, 14, WS_TABSTOP},
    {CtlKind::Button, IDC_LIB_EXPORT_CSV, "Export CSV File", 381, 182, 56, 14, WS_TABSTOP},
};

// The width is 381 + 56 + 7 = 444.
const hmi::ui::DialogTemplateRegistration kLabelManager("IDD_LABEL_MANAGER", IDD_LABEL_MANAGER, "Label", 444, 203,
                                                        kItems);
}  // namespace
