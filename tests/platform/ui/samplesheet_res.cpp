/*
 * Registers the layouts of the two property pages, each under the id its page class passes to its
 * base constructor.
 */
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"
#include "tests/platform/ui/samplesheet.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The edit and check box carry the ids that CLevelPage exchanges, so ids must change in both
// places.
const hmi::ui::DlgItem kLevelItems[] = {
    {CtlKind::Static, IDC_STATIC, "Level:", 7, 9, 40, 8, 0},
    {CtlKind::Edit, IDC_LEVEL, nullptr, 50, 7, 40, 12, WS_TABSTOP | WS_BORDER},
    {CtlKind::Button, IDC_LOCKED, "Locked", 7, 25, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kLevel("IDD_LEVEL_PAGE", IDD_LEVEL_PAGE, "Level", 160, 60, kLevelItems);

const hmi::ui::DlgItem kOptionItems[] = {
    {CtlKind::Button, IDC_OPTION, "Option", 7, 7, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};
// Smaller than the level page, so the sheet holds pages of unequal size.
const hmi::ui::DialogTemplateRegistration kOption("IDD_OPTION_PAGE", IDD_OPTION_PAGE, "Options", 120, 40,
                                                  kOptionItems);
}  // namespace
