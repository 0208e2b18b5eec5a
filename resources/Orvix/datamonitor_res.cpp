// The emulator's Data Monitor: the option boxes, the object filter boxes
// and, below them, the list the dialog makes itself.
#include "emulator/shell/monitorids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::IDC_STATIC;
using namespace hmi::shell;

// The auto style lets a box flip its own check mark on a click, so the dialog code has only to
// read the state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// The filter boxes sit in four rows of six.
constexpr short Col(int i) { return short(64 + (i % 6) * 60); }
// Col takes the remainder and Row the whole part of i / 6, so boxes run left to right and then
// down. Box 13 gives 13 % 6 = 1 and 13 / 6 = 2, which puts it at x = 64 + 60 = 124 and y = 11 + 18
// = 29. The last box, 23, ends at y = 38 + 9 = 47, exactly the bottom of its frame, so a 24th
// index would start a row outside it.
constexpr short Row(int i) { return short(11 + (i / 6) * 9); }

// Pass the same index to Col and Row for a box, and use each index from 0 to 23 once, or two boxes
// will overlap. WS_GROUP on Pause and on BitLamp starts a new group, which keeps the arrow keys
// within the options or within the filters. The boxes end at y = 47 of the dialog's 138, and the
// space below is left for the list made at run time.
const hmi::ui::DlgItem kItems[] = {
    {CtlKind::Button, IDC_STATIC, "Option", 3, 1, 54, 46, BS_GROUPBOX},
    {CtlKind::Button, IDC_DATA_PAUSE, "Pause", 9, 13, 44, 10, kCheck | WS_GROUP},
    {CtlKind::Button, IDC_DATA_ALL_OBJECT, "All Object", 9, 28, 46, 10, kCheck},
    {CtlKind::Button, IDC_STATIC, "Monotor Object", 60, 1, 366, 46, BS_GROUPBOX},
    {CtlKind::Button, IDC_DATA_BIT_LAMP, "BitLamp", Col(0), Row(0), 58, 9, kCheck | WS_GROUP},
    {CtlKind::Button, IDC_DATA_WORD_LAMP, "WordLamp", Col(1), Row(1), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_SET_BIT, "Set Bit", Col(2), Row(2), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_SET_WORD, "Set Word", Col(3), Row(3), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_TOGGLE, "ToggleSwitch", Col(4), Row(4), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_MULTISTATE, "MultiState", Col(5), Row(5), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_NUMERIC_INPUT, "NumericInput", Col(6), Row(6), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_NUMERIC_DISPLAY, "NumericDisplay", Col(7), Row(7), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_ASCII_INPUT, "AsciiInput", Col(8), Row(8), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_ASCII_DISPLAY, "AsciiDisplay", Col(9), Row(9), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_MOVE, "Move", Col(10), Row(10), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_ANIMATION, "Animation", Col(11), Row(11), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_WINDOW_POPUP, "WindowPopup", Col(12), Row(12), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_WINDOW_CONTROL, "Window Control", Col(13), Row(13), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_ALARM_DISPLAY, "AlarmDisplay", Col(14), Row(14), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_ALARM_BAR, "AlarmBar", Col(15), Row(15), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_EVENT_DISPLAY, "EventDisplay", Col(16), Row(16), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_TREND, "Trend", Col(17), Row(17), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_BAR_GRAPH, "BarGraph", Col(18), Row(18), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_METER, "Meter", Col(19), Row(19), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_ALARM_SCAN, "AlarmScan", Col(20), Row(20), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_EVENT_LOG, "EventLog", Col(21), Row(21), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_PLC_CONTROL, "PLC Control", Col(22), Row(22), 58, 9, kCheck},
    {CtlKind::Button, IDC_DATA_DATA_TRANSFER, "DataTransfer", Col(23), Row(23), 58, 9, kCheck},
};

// No title of its own: the monitor names itself by its slot.
const hmi::ui::DialogTemplateRegistration kDataMonitor("IDD_DATA_MONITOR", IDD_DATA_MONITOR, "", 430, 138, kItems);
}  // namespace
