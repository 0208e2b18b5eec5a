#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

// The page's frame; its controls come with the page's editing.
namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, nullptr, 7, 7, 252, 166, SS_ETCHEDFRAME},
};

const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_METER_DISPLAY", IDD_OBJ_METER_DISPLAY, "Meter Display", 266, 180, kItems);
}  // namespace
