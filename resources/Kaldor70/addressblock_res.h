// One device-or-tag address block on a page template: the Aux. and Tag
// boxes, the device combo and the address edit with their labels, ids
// first .. first + 5 in that order, inside a group box of 124 x 62 at (x, y).
#pragma once

#define HMI_ADDRESS_BLOCK(first, x, y)                                                                   \
    {CtlKind::Button, (first) + 0, "Aux.", (x) + 7, (y) + 12, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP},      \
    {CtlKind::Button, (first) + 1, "Tag", (x) + 71, (y) + 12, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP},      \
    {CtlKind::Static, (first) + 2, "Device type :", (x) + 7, (y) + 28, 62, 8, 0},                         \
    {CtlKind::ComboBox, (first) + 3, nullptr, (x) + 71, (y) + 26, 48, 120,                                \
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},                                                          \
    {CtlKind::Static, (first) + 4, "Device address :", (x) + 7, (y) + 44, 62, 8, 0},                      \
    {CtlKind::Edit, (first) + 5, nullptr, (x) + 71, (y) + 42, 48, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP}
