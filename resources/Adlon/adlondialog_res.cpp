/*
 * Lays out a dialog with a combo box above a report list, an About box and one string. Each table
 * goes to the UI platform through the constructor of the registration object below it, during
 * static initialisation; the table stands first because objects in one file are initialised in
 * order.
 */
#include "addrview/adlonids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using namespace hmi::adlon;

// Exit carries IDOK, so it arrives as the OK command. CBS_SORT orders the combo's entries by text,
// so an entry's index need not match the order of insertion.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDOK, "Exit", 285, 272, 82, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {CtlKind::ListCtrl, IDC_ADDRESS_LIST, nullptr, 7, 30, 360, 239,
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {CtlKind::ComboBox, IDC_PLC_COMBO, nullptr, 7, 7, 360, 283, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kAdlon("IDD_ADLON", IDD_ADLON, "Adlon", 374, 296, kItems);

const hmi::ui::DlgItem kAboutItems[] = {
    {CtlKind::Static, -1, "Adlon Version 1.0", 40, 10, 119, 8, SS_LEFT},
    {CtlKind::Static, -1, "Copyright (C) 2026", 40, 25, 119, 8, SS_LEFT},
    {CtlKind::Button, IDOK, "OK", 178, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kAbout("IDD_ADLON_ABOUT", IDD_ADLON_ABOUT, "About Adlon", 235, 55,
                                                 kAboutItems);

const hmi::ui::StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "&About Adlon..."},
};
const hmi::ui::StringTableRegistration kTable(kStrings);
}  // namespace
