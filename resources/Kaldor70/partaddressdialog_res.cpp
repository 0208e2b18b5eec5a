// The "Address" dialog of Change Attribute on several selected parts.
#include "editor/view/partaddressdialog.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;

// LBS_USETABSTOPS expands tab characters in an entry, so one string can fill several columns.
// Enter presses "Setting ..." as the default button, and Escape acts as "Close", which carries
// IDCANCEL.
const DlgItem kItems[] = {
    {CtlKind::ListBox, CPartAddressDialog::kList, nullptr, 7, 7, 200, 120,
     LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, CPartAddressDialog::kSetting, "Setting ...", 214, 7, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Close", 214, 113, 60, 14, WS_TABSTOP},
};
// The template id comes from the dialog class, which keeps class and layout tied together.
const hmi::ui::DialogTemplateRegistration kDialog("IDD_PART_ADDRESS", CPartAddressDialog::kTemplate, "Address", 281,
                                                  134, kItems);
}  // namespace
