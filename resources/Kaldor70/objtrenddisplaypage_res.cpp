// "General" of a trend display or XY plot: page layout, channels, sampling
// and the read, scroll-control and hold-control addresses.
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// The format and device boxes of the address sections use it too, through SECTION.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Sampling time and plot point are typed here as text.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// Gives the Aux. and Tag boxes of each section, which toggle independently of each other.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// One address section: header and rule, Aux. and Tag boxes, device combo and
// address edit (and, for word addresses, the format combo).
#define SECTION(offset, title, y)                                                                          \
    {CtlKind::Static, IDC_TREND_READ_HEADER + (offset), title, 7, y, 70, 8, 0},                            \
    {CtlKind::Static, IDC_TREND_READ_RULE + (offset), nullptr, 80, (y) + 4, 178, 1, SS_ETCHEDFRAME},       \
    {CtlKind::Button, IDC_TREND_READ_AUX + (offset), "Aux.", 14, (y) + 13, 30, 10, kCheck},                \
    {CtlKind::Button, IDC_TREND_READ_TAG + (offset), "Tag", 46, (y) + 13, 28, 10, kCheck},                 \
    {CtlKind::Static, IDC_TREND_READ_DEVICE_LABEL + (offset), "Device type :", 80, (y) + 14, 56, 8, 0},    \
    {CtlKind::ComboBox, IDC_TREND_READ_DEVICE + (offset), nullptr, 138, (y) + 12, 70, 120, kList},         \
    {CtlKind::Static, IDC_TREND_READ_ADDRESS_LABEL + (offset), "Device address :", 80, (y) + 28, 56, 8, 0}, \
    {CtlKind::Edit, IDC_TREND_READ_ADDRESS + (offset), nullptr, 138, (y) + 26, 70, 12, kEdit}

// The three sections share one set of ids, shifted by an offset: 0 for read, kTrendScrollOffset
// and kTrendHoldOffset for the others. Code written for the read section serves the others by
// adding the offset, so the offsets must keep the shifted ids from meeting. The format combo is
// outside the macro because the hold section has none; it is placed at the section's y + 12, as in
// 114 + 12 = 126, and takes the same offset. Sections follow every 42 units: 72, 114, 156.
const DlgItem kItems[] = {
    {CtlKind::Static, IDC_STATIC, "Page type :", 7, 9, 44, 8, 0},
    {CtlKind::ComboBox, IDC_TREND_PAGE_TYPE, nullptr, 54, 7, 70, 60, kList},
    {CtlKind::Static, IDC_TREND_PAGES_LABEL, "No. of page :", 138, 9, 56, 8, 0},
    {CtlKind::ComboBox, IDC_TREND_PAGES, nullptr, 200, 7, 40, 120, kList},
    {CtlKind::Static, IDC_TREND_HOLD_STYLE_LABEL, "Hold style :", 7, 25, 44, 8, 0},
    {CtlKind::ComboBox, IDC_TREND_HOLD_STYLE, nullptr, 54, 23, 80, 60, kList},
    {CtlKind::Static, IDC_TREND_CHANNELS_LABEL, "No. of channel :", 138, 25, 56, 8, 0},
    {CtlKind::ComboBox, IDC_TREND_CHANNELS, nullptr, 200, 23, 40, 120, kList},
    {CtlKind::Static, IDC_TREND_ATTRIBUTE_LABEL, "Attribute :", 7, 41, 44, 8, 0},
    {CtlKind::ComboBox, IDC_TREND_ATTRIBUTE, nullptr, 54, 39, 80, 60, kList},
    {CtlKind::Static, IDC_STATIC, "Sampling time :", 138, 41, 56, 8, 0},
    {CtlKind::Edit, IDC_TREND_SAMPLING, nullptr, 200, 39, 30, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "seconds", 233, 41, 30, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Plot point :", 7, 57, 44, 8, 0},
    {CtlKind::Edit, IDC_TREND_PLOT_POINT, nullptr, 54, 55, 30, 12, kEdit},
    SECTION(0, "Read address", 72),
    {CtlKind::ComboBox, IDC_TREND_READ_FORMAT, nullptr, 214, 84, 40, 60, kList},
    SECTION(kTrendScrollOffset, "Scroll control", 114),
    {CtlKind::ComboBox, IDC_TREND_READ_FORMAT + kTrendScrollOffset, nullptr, 214, 126, 40, 60, kList},
    SECTION(kTrendHoldOffset, "Hold control", 156),
};

// Taller than the other pages at 200, since the hold section's address edit ends at 156 + 26 + 12
// = 194, past the usual 180.
const hmi::ui::DialogTemplateRegistration kPage("IDD_OBJ_TREND_DISPLAY", IDD_OBJ_TREND_DISPLAY, "General", 266, 200,
                                                kItems);
}  // namespace
