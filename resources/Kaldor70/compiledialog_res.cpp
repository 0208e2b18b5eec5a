/*
 * Describes the compile dialog as a constant table of controls and hands it, with id, caption and
 * size, to a registration object constructed during static initialisation.
 */
#include "editor/ui/compileids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;

// The captions share IDC_STATIC, so an id lookup cannot tell them apart; the two path fields have
// their own ids and start without text.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Project name :", 7, 9, 70, 8, 0},
    {CtlKind::Static, IDC_COMPILE_PROJECT_PATH, nullptr, 80, 9, 220, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Compile file name :", 7, 23, 70, 8, 0},
    {CtlKind::Static, IDC_COMPILE_OBJECT_PATH, nullptr, 80, 23, 220, 8, 0},
    {CtlKind::Progress, IDC_COMPILE_PROGRESS, nullptr, 7, 37, 293, 10, WS_BORDER},
    {CtlKind::ListBox, IDC_COMPILE_RESULTS, nullptr, 7, 52, 293, 120,
     LBS_USETABSTOPS | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {CtlKind::Button, IDC_COMPILE_RUN, "Compile", 190, 178, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Close", 250, 178, 50, 14, WS_TABSTOP},
};

// Width is 250 + 50 + 7 = 307 and height 178 + 14 + 7 = 199.
const hmi::ui::DialogTemplateRegistration kCompile("IDD_COMPILE", IDD_COMPILE, "Compiling", 307, 199, kItems);
}  // namespace
