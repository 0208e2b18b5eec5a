// The project list dialogs (alarm scan, data transfer, event log, PLC
// control) with the dialogs of their entries, and the System Message dialog.
#include "editor/listdialogs/listdialogids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// The zero value of BS_PUSHBUTTON makes this a plain push button that Tab can reach.
constexpr DWORD kPush = WS_TABSTOP;
// The user can only choose an entry, and the tables supply none, so the boxes stay empty until
// code fills them.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// There is no digit filter, so number-like fields such as category or bit count accept any text
// and need parsing when read.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The mark toggles by itself on each click.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Leaves out WS_GROUP and WS_TABSTOP on purpose of grouping: the first button of a set adds both,
// the others use this alone.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// LBS_NOTIFY reports selections and double clicks to the dialog, and LBS_USETABSTOPS expands tab
// characters in a line, which is what lets text line up in columns.
constexpr DWORD kLines = LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// The list dialogs: the column titles over the lines, the buttons beside.
#define LIST_BUTTONS                                                                   \
    {CtlKind::ListBox, IDC_LIST_LINES, nullptr, 7, 18, 240, 150, kLines},              \
    {CtlKind::Button, IDC_LIST_ADD, "Add ...", 255, 18, 60, 14, BS_DEFPUSHBUTTON | kPush}, \
    {CtlKind::Button, IDC_LIST_DELETE, "Delete", 255, 36, 60, 14, kPush},              \
    {CtlKind::Button, IDC_LIST_SETTING, "Setting ...", 255, 54, 60, 14, kPush},        \
    {CtlKind::Button, IDCANCEL, "Close", 255, 154, 60, 14, kPush}

// The titles are separate Static items, while tabbed text in the list is placed by the list's own
// tab stops. Moving a title therefore does not move its column. Title x counts from the dialog
// edge and the list starts at 7, so "Alarm" at 62 is 55 units into the list. LIST_BUTTONS has no
// comma at its end, so the caller writes it.
const DlgItem kAlarmScan[] = {
    {CtlKind::Static, IDC_STATIC, "Address", 22, 7, 36, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Alarm", 62, 7, 30, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Content", 98, 7, 40, 8, 0},
    LIST_BUTTONS,
};
// All four list dialogs are 322 by 175, set by the shared block: 255 + 60 + 7 and 18 + 150 + 7.
// Changing that block means changing all four sizes.
const hmi::ui::DialogTemplateRegistration kAlarmScanDlg("IDD_ALARM_SCAN", IDD_ALARM_SCAN, "Alarm Scan Object", 322,
                                                        175, kAlarmScan);

// Five titles share the 240-unit list; the last one starts at 182 and ends at 222, short of the
// list's right edge at 247.
const DlgItem kDataTransfer[] = {
    {CtlKind::Static, IDC_STATIC, "Source ", 22, 7, 36, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Destination ", 62, 7, 44, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Mode", 114, 7, 26, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Interval", 146, 7, 32, 8, 0},
    {CtlKind::Static, IDC_STATIC, "No. of bit", 182, 7, 40, 8, 0},
    LIST_BUTTONS,
};
// The entry dialog further down has the same caption, so only the id distinguishes them.
const hmi::ui::DialogTemplateRegistration kDataTransferDlg("IDD_DATA_TRANSFER", IDD_DATA_TRANSFER,
                                                           "Data Transfer Object", 322, 175, kDataTransfer);

// The first title starts at 26 instead of the 22 used in the other three lists, so tab stops
// cannot simply be shared with them.
const DlgItem kEventLog[] = {
    {CtlKind::Static, IDC_STATIC, "Address", 26, 7, 36, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Trigger", 66, 7, 34, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Condition", 106, 7, 40, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Content", 150, 7, 40, 8, 0},
    LIST_BUTTONS,
};
// The buttons reuse the ids of the other lists, so a common handler has to know which dialog it is
// serving.
const hmi::ui::DialogTemplateRegistration kEventLogDlg("IDD_EVENT_LOG", IDD_EVENT_LOG, "Event Log Object", 322, 175,
                                                       kEventLog);

// The wide step from 22 to 90 leaves 68 units for the address column.
const DlgItem kPlcControl[] = {
    {CtlKind::Static, IDC_STATIC, "Address", 22, 7, 40, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Type of control", 90, 7, 60, 8, 0},
    LIST_BUTTONS,
};
// Add is the default button here too, so Enter starts a new entry instead of closing the dialog.
const hmi::ui::DialogTemplateRegistration kPlcControlDlg("IDD_PLC_CONTROL", IDD_PLC_CONTROL, "PLC Control Object",
                                                         322, 175, kPlcControl);

// The device, address and label index captions have ids of their own, unlike the IDC_STATIC ones,
// so code can change or hide them one by one. On opens the radio set and Off joins it. The color
// swatch is a Custom item with its arrow 1 unit to the right: 62 + 26 = 88, arrow at 89. A label
// can be typed as content or chosen from the label library, and both sets of controls are present
// at once.
const DlgItem kAlarmScanItem[] = {
    {CtlKind::Button, IDC_STATIC, "Read address", 7, 7, 266, 48, BS_GROUPBOX},
    {CtlKind::Static, IDC_ITEM_DEVICE_LABEL, "Device type :", 13, 21, 46, 8, 0},
    {CtlKind::ComboBox, IDC_ITEM_DEVICE, nullptr, 62, 19, 76, 100, kList},
    {CtlKind::Button, IDC_ITEM_AUX, "Aux.", 146, 20, 34, 10, kCheck},
    {CtlKind::Button, IDC_ITEM_TAG, "Tag", 184, 20, 34, 10, kCheck},
    {CtlKind::Static, IDC_ITEM_ADDRESS_LABEL, "Device address :", 13, 37, 58, 8, 0},
    {CtlKind::Edit, IDC_ITEM_ADDRESS, nullptr, 74, 35, 110, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Alarm :", 13, 63, 40, 8, 0},
    {CtlKind::Button, IDC_ITEM_ON, "On", 62, 62, 30, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_ITEM_OFF, "Off", 96, 62, 30, 10, kRadio},
    {CtlKind::Static, IDC_STATIC, "Category :", 146, 63, 40, 8, 0},
    {CtlKind::Edit, IDC_ITEM_CATEGORY, nullptr, 190, 61, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Content :", 13, 81, 40, 8, 0},
    {CtlKind::Edit, IDC_ITEM_CONTENT, nullptr, 62, 79, 211, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Color :", 13, 99, 40, 8, 0},
    {CtlKind::Custom, IDC_ITEM_COLOR, nullptr, 62, 97, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_ITEM_COLOR_ARROW, "v", 89, 97, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Font :", 112, 99, 24, 8, 0},
    {CtlKind::ComboBox, IDC_ITEM_FONT, nullptr, 138, 97, 40, 60, kList},
    {CtlKind::Button, IDC_ITEM_USE_LABEL, "Use label library", 13, 117, 90, 10, kCheck},
    {CtlKind::Static, IDC_ITEM_LABEL_TITLE, "Label index :", 110, 118, 46, 8, 0},
    {CtlKind::ComboBox, IDC_ITEM_LABEL, nullptr, 160, 116, 90, 100, kList},
    {CtlKind::Button, IDC_ITEM_LABEL_LIBRARY, "Label Library ...", 13, 133, 72, 14, kPush},
    {CtlKind::Button, IDOK, "OK", 167, 156, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 223, 156, 50, 14, kPush},
};
// The OK row ends at 156 + 14 = 170, so the height is 177.
const hmi::ui::DialogTemplateRegistration kAlarmScanItemDlg("IDD_ALARM_SCAN_ITEM", IDD_ALARM_SCAN_ITEM,
                                                            "Alarm Scan Object's Attributes", 280, 177,
                                                            kAlarmScanItem);

// Contains every IDC_ITEM id of the alarm entry, so code for the address, color, font and label
// parts can work on both dialogs. The IDC_EVENT ids exist only here. On/Off and the condition list
// with its value share one row without overlapping, and the trigger and condition captions have
// their own ids, so either part can be handled alone. The two print boxes are independent check
// boxes, so both or neither may be set.
const DlgItem kEventLogItem[] = {
    {CtlKind::Button, IDC_STATIC, "Read address", 7, 7, 286, 64, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Address type :", 13, 21, 50, 8, 0},
    {CtlKind::ComboBox, IDC_EVENT_ADDRESS_TYPE, nullptr, 74, 19, 50, 40, kList},
    {CtlKind::ComboBox, IDC_EVENT_FORMAT, nullptr, 132, 19, 40, 40, kList},
    {CtlKind::Static, IDC_ITEM_DEVICE_LABEL, "Device type :", 13, 37, 50, 8, 0},
    {CtlKind::ComboBox, IDC_ITEM_DEVICE, nullptr, 74, 35, 76, 100, kList},
    {CtlKind::Button, IDC_ITEM_AUX, "Aux.", 158, 36, 34, 10, kCheck},
    {CtlKind::Button, IDC_ITEM_TAG, "Tag", 196, 36, 34, 10, kCheck},
    {CtlKind::Static, IDC_ITEM_ADDRESS_LABEL, "Device address :", 13, 53, 58, 8, 0},
    {CtlKind::Edit, IDC_ITEM_ADDRESS, nullptr, 74, 51, 110, 12, kEdit},
    {CtlKind::Static, IDC_EVENT_TRIGGER_LABEL, "Event trigger :", 13, 81, 54, 8, 0},
    {CtlKind::Button, IDC_ITEM_ON, "On", 74, 80, 30, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_ITEM_OFF, "Off", 106, 80, 30, 10, kRadio},
    {CtlKind::Static, IDC_EVENT_CONDITION_LABEL, "Condition :", 142, 81, 40, 8, 0},
    {CtlKind::ComboBox, IDC_EVENT_CONDITION, nullptr, 184, 79, 36, 50, kList},
    {CtlKind::Edit, IDC_EVENT_VALUE, nullptr, 224, 79, 50, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Print :", 13, 99, 40, 8, 0},
    {CtlKind::Button, IDC_EVENT_PRINT_TRIGGER, "On trigger", 74, 98, 60, 10, kCheck},
    {CtlKind::Button, IDC_EVENT_PRINT_RETURN, "Return to normal", 138, 98, 86, 10, kCheck},
    {CtlKind::Static, IDC_STATIC, "Category :", 13, 117, 40, 8, 0},
    {CtlKind::Edit, IDC_ITEM_CATEGORY, nullptr, 74, 115, 40, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Write value :", 142, 117, 46, 8, 0},
    {CtlKind::Edit, IDC_EVENT_WRITE_VALUE, nullptr, 190, 115, 50, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Content :", 13, 135, 40, 8, 0},
    {CtlKind::Edit, IDC_ITEM_CONTENT, nullptr, 74, 133, 219, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Color :", 13, 153, 40, 8, 0},
    {CtlKind::Custom, IDC_ITEM_COLOR, nullptr, 74, 151, 26, 12, WS_BORDER},
    {CtlKind::Button, IDC_ITEM_COLOR_ARROW, "v", 101, 151, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Font :", 124, 153, 24, 8, 0},
    {CtlKind::ComboBox, IDC_ITEM_FONT, nullptr, 150, 151, 40, 60, kList},
    {CtlKind::Button, IDC_ITEM_USE_LABEL, "Use label library", 13, 171, 90, 10, kCheck},
    {CtlKind::Static, IDC_ITEM_LABEL_TITLE, "Label index :", 110, 172, 46, 8, 0},
    {CtlKind::ComboBox, IDC_ITEM_LABEL, nullptr, 160, 170, 90, 100, kList},
    {CtlKind::Button, IDC_ITEM_LABEL_LIBRARY, "Label Library ...", 13, 187, 72, 14, kPush},
    {CtlKind::Button, IDOK, "OK", 187, 210, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 243, 210, 50, 14, kPush},
};
// The group box and the content field both end at 293, which gives the width of 300.
const hmi::ui::DialogTemplateRegistration kEventLogItemDlg("IDD_EVENT_LOG_ITEM", IDD_EVENT_LOG_ITEM,
                                                           "Event Log Object's Attributes", 300, 231, kEventLogItem);

// Source and destination need separate ids because both addresses are in one dialog, so the shared
// IDC_ITEM ids cannot be used. The destination box is the source box moved right by 146 units, for
// example 62 to 208 for the device list. The address edit is the exception: it starts at 222 and
// is 64 wide, leaving room for a longer caption, yet keeps the same inner margin. Word count is a
// list, while bit count is free text.
const DlgItem kDataTransferItem[] = {
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 9, 48, 8, 0},
    {CtlKind::Edit, IDC_TRANSFER_DESCRIPTION, nullptr, 58, 7, 235, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Source", 7, 24, 140, 62, BS_GROUPBOX},
    {CtlKind::Static, IDC_TRANSFER_SOURCE_DEVICE_LABEL, "Device type :", 13, 38, 46, 8, 0},
    {CtlKind::ComboBox, IDC_TRANSFER_SOURCE_DEVICE, nullptr, 62, 36, 78, 100, kList},
    {CtlKind::Button, IDC_TRANSFER_SOURCE_AUX, "Aux.", 13, 53, 34, 10, kCheck},
    {CtlKind::Button, IDC_TRANSFER_SOURCE_TAG, "Tag", 52, 53, 34, 10, kCheck},
    {CtlKind::Static, IDC_TRANSFER_SOURCE_ADDRESS_LABEL, "Device address :", 13, 69, 58, 8, 0},
    {CtlKind::Edit, IDC_TRANSFER_SOURCE_ADDRESS, nullptr, 74, 67, 66, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Destination", 153, 24, 140, 62, BS_GROUPBOX},
    {CtlKind::Static, IDC_TRANSFER_DEST_DEVICE_LABEL, "Device type :", 159, 38, 46, 8, 0},
    {CtlKind::ComboBox, IDC_TRANSFER_DEST_DEVICE, nullptr, 208, 36, 78, 100, kList},
    {CtlKind::Button, IDC_TRANSFER_DEST_AUX, "Aux.", 159, 53, 34, 10, kCheck},
    {CtlKind::Button, IDC_TRANSFER_DEST_TAG, "Tag", 198, 53, 34, 10, kCheck},
    {CtlKind::Static, IDC_TRANSFER_DEST_ADDRESS_LABEL, "Device  address :", 159, 69, 60, 8, 0},
    {CtlKind::Edit, IDC_TRANSFER_DEST_ADDRESS, nullptr, 222, 67, 64, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Address mode :", 7, 95, 54, 8, 0},
    {CtlKind::ComboBox, IDC_TRANSFER_MODE, nullptr, 64, 93, 50, 40, kList},
    {CtlKind::Static, IDC_STATIC, "Interval :", 130, 95, 36, 8, 0},
    {CtlKind::ComboBox, IDC_TRANSFER_INTERVAL, nullptr, 168, 93, 76, 120, kList},
    {CtlKind::Static, IDC_TRANSFER_WORDS_LABEL, "No. of words :", 7, 113, 54, 8, 0},
    {CtlKind::ComboBox, IDC_TRANSFER_WORDS, nullptr, 64, 111, 40, 120, kList},
    {CtlKind::Static, IDC_TRANSFER_BITS_LABEL, "No. of bits :", 130, 113, 44, 8, 0},
    {CtlKind::Edit, IDC_TRANSFER_BITS, nullptr, 176, 111, 40, 12, kEdit},
    {CtlKind::Button, IDOK, "OK", 187, 134, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 243, 134, 50, 14, kPush},
};
// The destination box ends at 293 and Cancel at 148, hence 300 by 155.
const hmi::ui::DialogTemplateRegistration kDataTransferItemDlg("IDD_DATA_TRANSFER_ITEM", IDD_DATA_TRANSFER_ITEM,
                                                               "Data Transfer Object", 300, 155, kDataTransferItem);

// The address part uses the same six IDC_ITEM ids as the alarm and event entries, so shared
// address code can find its controls here. Code must not expect the alarm, color or label
// controls, which this table lacks. Control type and macro are drop-down lists, so a macro name
// cannot be typed in.
const DlgItem kPlcControlItem[] = {
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 9, 48, 8, 0},
    {CtlKind::Edit, IDC_CONTROL_DESCRIPTION, nullptr, 58, 7, 215, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Read address", 7, 24, 266, 50, BS_GROUPBOX},
    {CtlKind::Static, IDC_ITEM_DEVICE_LABEL, "Device type :", 13, 38, 46, 8, 0},
    {CtlKind::ComboBox, IDC_ITEM_DEVICE, nullptr, 62, 36, 70, 100, kList},
    {CtlKind::ComboBox, IDC_CONTROL_FORMAT, nullptr, 138, 36, 36, 40, kList},
    {CtlKind::Button, IDC_ITEM_AUX, "Aux.", 182, 37, 34, 10, kCheck},
    {CtlKind::Button, IDC_ITEM_TAG, "Tag", 220, 37, 34, 10, kCheck},
    {CtlKind::Static, IDC_ITEM_ADDRESS_LABEL, "Device address :", 13, 55, 58, 8, 0},
    {CtlKind::Edit, IDC_ITEM_ADDRESS, nullptr, 74, 53, 110, 12, kEdit},
    {CtlKind::Button, IDC_STATIC, "Attribute", 7, 80, 266, 48, BS_GROUPBOX},
    {CtlKind::Static, IDC_STATIC, "Type of control :", 13, 94, 60, 8, 0},
    {CtlKind::ComboBox, IDC_CONTROL_TYPE, nullptr, 76, 92, 180, 100, kList},
    {CtlKind::Static, IDC_STATIC, "Macro name :", 13, 110, 60, 8, 0},
    {CtlKind::ComboBox, IDC_CONTROL_MACRO, nullptr, 76, 108, 120, 100, kList},
    {CtlKind::Button, IDOK, "OK", 167, 136, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 223, 136, 50, 14, kPush},
};
// The size is 223 + 50 + 7 = 280 by 136 + 14 + 7 = 157.
const hmi::ui::DialogTemplateRegistration kPlcControlItemDlg("IDD_PLC_CONTROL_ITEM", IDD_PLC_CONTROL_ITEM,
                                                             "PLC Control Object's Attributes", 280, 157,
                                                             kPlcControlItem);

// Message i has the id IDC_MESSAGE_FIRST + i and sits at y = 7 + 18 * i, so message 2 is at 43. A
// fourth one would start at 61 and meet the buttons at 64. No length limit is set in the table.
const DlgItem kSystemMessage[] = {
    {CtlKind::Static, IDC_STATIC, "Message 0 :", 7, 9, 42, 8, 0},
    {CtlKind::Edit, IDC_MESSAGE_FIRST, nullptr, 52, 7, 191, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Message 1 :", 7, 27, 42, 8, 0},
    {CtlKind::Edit, IDC_MESSAGE_FIRST + 1, nullptr, 52, 25, 191, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Message 2 :", 7, 45, 42, 8, 0},
    {CtlKind::Edit, IDC_MESSAGE_FIRST + 2, nullptr, 52, 43, 191, 12, kEdit},
    {CtlKind::Button, IDOK, "OK", 137, 64, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 193, 64, 50, 14, kPush},
};
// Edits and Cancel both end at 243, so the width is 250; the height is 64 + 14 + 7 = 85.
const hmi::ui::DialogTemplateRegistration kSystemMessageDlg("IDD_SYSTEM_MESSAGE", IDD_SYSTEM_MESSAGE,
                                                            "System Message", 250, 85, kSystemMessage);
}  // namespace
