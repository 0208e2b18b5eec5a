/*
 * Lays out the transfer progress dialog, the password prompt and the About box, with one string
 * beside them. Nothing here is called by name: the registration objects pass each table on from
 * their constructors during static initialisation. Button ids such as IDOK and IDCANCEL recur
 * between tables, which works because a control id only has to be unique within its own dialog.
 */
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"
#include "transfer/transferids.h"

namespace {
using hmi::ui::CtlKind;
using namespace hmi::transfer;

const hmi::ui::DlgItem kTransferItems[] = {
    {CtlKind::Progress, IDC_PROGRESS, nullptr, 7, 7, 226, 12, 0},
    {CtlKind::Static, IDC_STATUS, "Idle", 7, 24, 160, 10, 0},
    {CtlKind::Button, IDCANCEL, "Cancel", 183, 22, 50, 14, WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kTransfer("IDD_TRANSFER", IDD_TRANSFER, "Fernloe", 240, 42,
                                                    kTransferItems);

// ES_PASSWORD masks what is typed. Check is the default button and carries IDOK, so Enter in the
// edit field acts as Check.
const hmi::ui::DlgItem kPasswordItems[] = {
    {CtlKind::Static, -1, "Password", 7, 9, 40, 10, 0},
    {CtlKind::Edit, IDC_PASSWORD, nullptr, 50, 7, 80, 13, ES_PASSWORD | WS_TABSTOP},
    {CtlKind::Button, IDOK, "Check", 7, 26, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::Button, IDCANCEL, "Cancel", 80, 26, 50, 14, WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kPassword("IDD_UPLOAD_PASSWORD", IDD_UPLOAD_PASSWORD, "Input password", 137,
                                                    46, kPasswordItems);

// The labels share id -1, so neither can be looked up by its id.
const hmi::ui::DlgItem kAboutItems[] = {
    {CtlKind::Static, -1, "Fernloe Version 1.0", 40, 10, 119, 8, SS_LEFT},
    {CtlKind::Static, -1, "Copyright (C) 2026", 40, 25, 119, 8, SS_LEFT},
    {CtlKind::Button, IDOK, "OK", 178, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kAbout("IDD_FERNLOE_ABOUT", IDD_FERNLOE_ABOUT, "About Fernloe", 235, 55,
                                                 kAboutItems);

const hmi::ui::StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "&About Fernloe..."},
};
const hmi::ui::StringTableRegistration kTable(kStrings);
}  // namespace
