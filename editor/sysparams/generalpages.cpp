// The "General" and "Indicator" pages.
#include "editor/libdialogs/librarygrid.h"
#include "editor/model/editorcontext.h"
#include "editor/properties/colorpickers.h"
#include "editor/sysparams/listfill.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/sysparams/sysparamsheet.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/ddx.h"

using hmi::sysparams::ComboOf;
using hmi::sysparams::FillList;
using hmi::sysparams::SelectEntry;
using hmi::sysparams::TakeSelection;

namespace {

// The first number doubles as the offset of the startup list, where entry 0 is window 10. The last
// one also limits the message board window.
constexpr int kFirstUserWindow = 10;
constexpr int kLastUserWindow = 1999;

// A swatch painted in a palette colour that the page owns.
std::unique_ptr<CPaintedBox> MakeSwatch(CWnd& page, int id, const WORD& color) {
    // The box keeps a reference to the colour, not its value. The caller must pass a member that
    // outlives the box, and after a change Invalidate alone shows the new colour.
    auto box = std::make_unique<CPaintedBox>([&color](CDC& dc, int w, int h) {
        CBrush brush(g_context.PaletteColor(color));
        const CRect r(0, 0, w, h);
        dc.FillRect(&r, &brush);
    });
    // The box takes over the painting of the dialog control, so the page has to hold on to the
    // returned pointer for as long as the control is shown.
    box->SubclassDlgItem(UINT(id), &page);
    return box;
}

}  // namespace

// ---- General -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetGeneralParameter, CPropertyPage)
ON_CBN_SELCHANGE(IDC_SG_TASK_BUTTON, OnTaskButton)
ON_CBN_SELCHANGE(IDC_SG_POSITION, OnPosition)
ON_CBN_SELCHANGE(IDC_SG_TEXT_ALIGN, OnTextAlign)
ON_CBN_SELCHANGE(IDC_SG_WINDOW_COUNT, OnWindowCount)
ON_CBN_SELCHANGE(IDC_SG_PIXELS, OnPixels)
ON_CBN_SELCHANGE(IDC_SG_SPEED, OnSpeed)
ON_CBN_SELCHANGE(IDC_SG_STARTUP, OnStartup)
ON_CBN_SELCHANGE(IDC_SG_BACKLIGHT, OnBacklight)
ON_CBN_SELCHANGE(IDC_SG_BUZZER, OnBuzzer)
ON_CBN_SELCHANGE(IDC_SG_POPUP, OnPopup)
ON_CBN_SELCHANGE(IDC_SG_COMMON_ATTR, OnCommonAttr)
ON_CBN_SELCHANGE(IDC_SG_RTC, OnRtc)
ON_CBN_SELCHANGE(IDC_SG_PRINTER, OnPrinter)
ON_CBN_SELCHANGE(IDC_SG_ERROR_DETECTION, OnErrorDetection)
ON_BN_CLICKED(IDC_SG_BACK_ARROW, OnBackColorArrow)
ON_BN_CLICKED(IDC_SG_CURSOR_ARROW, OnCursorColorArrow)
ON_EN_KILLFOCUS(IDC_SG_MESSAGE_BOARD, OnMessageBoardKillFocus)
END_MESSAGE_MAP()

CSetGeneralParameter::CSetGeneralParameter() : CPropertyPage(IDD_SYS_GENERAL) {}
CSetGeneralParameter::~CSetGeneralParameter() = default;

// Only the edit fields and check boxes are exchanged here. The lists are left out because their
// handlers store each choice as it is made.
void CSetGeneralParameter::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SG_EXTRA_EVENTS, m_values.extraEvents);
    // A DDV call reports on the control of the DDX call just before it, so each pair must stay
    // together.
    DDV_MinMaxInt(pDX, m_values.extraEvents, 0, 2800);
    DDX_Text(pDX, IDC_SG_PASSWORD, m_values.password);
    DDX_Check(pDX, IDC_SG_PRINT_SEQUENCE, m_values.printSequence);
    DDX_Check(pDX, IDC_SG_PRINT_TIME, m_values.printTime);
    DDX_Check(pDX, IDC_SG_PRINT_DATE, m_values.printDate);
    DDX_Check(pDX, IDC_SG_EXTENDED_TIME, m_values.extendedTime);
    DDX_Check(pDX, IDC_SG_EXTENDED_DATE, m_values.extendedDate);
    DDX_Text(pDX, IDC_SG_MESSAGE_BOARD, m_values.messageBoardWindow);
    // Numbers from 0 to 1999 pass this check; OnMessageBoardKillFocus then adjusts the accepted
    // number further.
    DDV_MinMaxInt(pDX, m_values.messageBoardWindow, 0, kLastUserWindow);
}

BOOL CSetGeneralParameter::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The swatches are bound to members of m_values, so the handlers change those same members and
    // then repaint the box.
    m_swatches[0] = MakeSwatch(*this, IDC_SG_BACK_SWATCH, m_values.backColor);
    m_swatches[1] = MakeSwatch(*this, IDC_SG_CURSOR_SWATCH, m_values.cursorColor);

    // In these lists the position of a text is the stored value, "Disable" being 0 and "Enable" 1.
    // Changing the order of the texts would change the meaning of saved settings.
    FillList(ComboOf(*this, IDC_SG_TASK_BUTTON), {"Disable", "Enable"});
    FillList(ComboOf(*this, IDC_SG_POSITION), {"Left", "Right"});
    FillList(ComboOf(*this, IDC_SG_TEXT_ALIGN), {"Left adjust", "Center"});
    // The list starts at 2, so the select and take calls for it pass 2 as the first value: a count
    // of 4 is entry 2.
    hmi::sysparams::FillNumbers(ComboOf(*this, IDC_SG_WINDOW_COUNT), 2, 6);
    FillList(ComboOf(*this, IDC_SG_PIXELS), {"8", "16", "24", "32"});
    FillList(ComboOf(*this, IDC_SG_BUZZER), {"Disable", "Enable"});
    FillList(ComboOf(*this, IDC_SG_POPUP), {"Normal ", "Above any others"});
    FillList(ComboOf(*this, IDC_SG_COMMON_ATTR), {"Below base screen", "Above base screen"});
    FillList(ComboOf(*this, IDC_SG_RTC), {"Local Word", "Internal RTC"});
    FillList(ComboOf(*this, IDC_SG_PRINTER), {"None", "EPSON ESC/P2", "SP Printer", "HP PCL/Simple Page Mode"});
    FillList(ComboOf(*this, IDC_SG_ERROR_DETECTION),
             {"No error detection", "Error detection (show message)", "Error detection (set local bit)"});

    SelectEntry(ComboOf(*this, IDC_SG_TASK_BUTTON), m_values.taskButton);
    SelectEntry(ComboOf(*this, IDC_SG_POSITION), m_values.position);
    SelectEntry(ComboOf(*this, IDC_SG_WINDOW_COUNT), m_values.windowCount, 2);
    SelectEntry(ComboOf(*this, IDC_SG_TEXT_ALIGN), m_values.textAlign);
    // Only the four listed step sizes are stored; anything else becomes 8.
    const int pixels = m_values.pixelsPerScroll;
    // Turns the step size into its entry: 24 gives entry 2, and OnPixels reverses it with (2 + 1)
    // * 8 = 24.
    const int pixelsEntry = pixels == 16 ? 1 : pixels == 24 ? 2 : pixels == 32 ? 3 : 0;
    if (pixelsEntry == 0) m_values.pixelsPerScroll = 8;
    ComboOf(*this, IDC_SG_PIXELS).SetCurSel(pixelsEntry);

    CComboBox& speed = ComboOf(*this, IDC_SG_SPEED);
    // Entry 0 stands for the value 1, as the offset in the next call shows, so the 256 entries
    // cover the values 1 to 256.
    for (int i = 0; i < 256; ++i) speed.AddString(hmi::sysparams::TenthsText(i));
    SelectEntry(speed, m_values.scrollSpeed, 1);
    CComboBox& startup = ComboOf(*this, IDC_SG_STARTUP);
    // Adds 1990 entries, one for each window from 10 to 1999 without a gap. Selection works by
    // position, so window 25 is entry 15 whatever text it has; leaving a window out would shift
    // those after it.
    for (int w = kFirstUserWindow; w <= kLastUserWindow; ++w) startup.AddString(g_context.WindowNoToString(w));
    SelectEntry(startup, m_values.startupWindow, kFirstUserWindow);
    CComboBox& saver = ComboOf(*this, IDC_SG_BACKLIGHT);
    // This list starts at 0, so position and value are equal and no offset is passed.
    hmi::sysparams::FillNumbers(saver, 0, 255);
    SelectEntry(saver, m_values.backlightSaver);

    SelectEntry(ComboOf(*this, IDC_SG_BUZZER), m_values.buzzer);
    SelectEntry(ComboOf(*this, IDC_SG_POPUP), m_values.popupWindow);
    SelectEntry(ComboOf(*this, IDC_SG_COMMON_ATTR), m_values.commonWindowAttr);
    SelectEntry(ComboOf(*this, IDC_SG_RTC), m_values.rtcSource);
    SelectEntry(ComboOf(*this, IDC_SG_PRINTER), m_values.printer);
    SelectEntry(ComboOf(*this, IDC_SG_ERROR_DETECTION), m_values.errorDetection);
    return TRUE;
}

// The handlers from here on mirror the SelectEntry calls in OnInitDialog. Each must pass the same
// first value as its list was selected with, or the stored number would be shifted.
void CSetGeneralParameter::OnTaskButton() { TakeSelection(ComboOf(*this, IDC_SG_TASK_BUTTON), m_values.taskButton); }
void CSetGeneralParameter::OnPosition() { TakeSelection(ComboOf(*this, IDC_SG_POSITION), m_values.position); }
void CSetGeneralParameter::OnTextAlign() { TakeSelection(ComboOf(*this, IDC_SG_TEXT_ALIGN), m_values.textAlign); }
void CSetGeneralParameter::OnWindowCount() {
    TakeSelection(ComboOf(*this, IDC_SG_WINDOW_COUNT), m_values.windowCount, 2);
}
void CSetGeneralParameter::OnPixels() {
    const int entry = ComboOf(*this, IDC_SG_PIXELS).GetCurSel();
    // With no selection GetCurSel gives -1, and the old step size stays. Otherwise entries 0 to 3
    // give 8, 16, 24 and 32.
    if (entry >= 0) m_values.pixelsPerScroll = WORD((entry + 1) * 8);
}
// The offset of 1 matches the one used to select the speed: entry 9 stores 10.
void CSetGeneralParameter::OnSpeed() { TakeSelection(ComboOf(*this, IDC_SG_SPEED), m_values.scrollSpeed, 1); }
void CSetGeneralParameter::OnStartup() {
    // Entry 15 stores window 25, the reverse of the selection made when the page opens.
    TakeSelection(ComboOf(*this, IDC_SG_STARTUP), m_values.startupWindow, kFirstUserWindow);
}
void CSetGeneralParameter::OnBacklight() { TakeSelection(ComboOf(*this, IDC_SG_BACKLIGHT), m_values.backlightSaver); }
void CSetGeneralParameter::OnBuzzer() { TakeSelection(ComboOf(*this, IDC_SG_BUZZER), m_values.buzzer); }
void CSetGeneralParameter::OnPopup() { TakeSelection(ComboOf(*this, IDC_SG_POPUP), m_values.popupWindow); }
void CSetGeneralParameter::OnCommonAttr() {
    TakeSelection(ComboOf(*this, IDC_SG_COMMON_ATTR), m_values.commonWindowAttr);
}
void CSetGeneralParameter::OnRtc() { TakeSelection(ComboOf(*this, IDC_SG_RTC), m_values.rtcSource); }
void CSetGeneralParameter::OnPrinter() { TakeSelection(ComboOf(*this, IDC_SG_PRINTER), m_values.printer); }
void CSetGeneralParameter::OnErrorDetection() {
    TakeSelection(ComboOf(*this, IDC_SG_ERROR_DETECTION), m_values.errorDetection);
}

// The picker changes the colour in place, and the swatch is repainted only if it reports a choice.
void CSetGeneralParameter::OnBackColorArrow() {
    // Four grey levels on the grey-scale models, sixteen colours on the others.
    if (ChooseFrameColor(m_values.backColor, this)) m_swatches[0]->Invalidate();
}

void CSetGeneralParameter::OnCursorColorArrow() {
    if (g_context.ChooseColor(m_values.cursorColor)) m_swatches[1]->Invalidate();
}

void CSetGeneralParameter::OnMessageBoardKillFocus() {
    // This exchanges the whole page, not just the one field, so a bad number of extra events also
    // ends the handler here. The window number is then left unadjusted.
    if (!UpdateData(TRUE)) return;
    m_values.messageBoardWindow = hmi::sysparams::MessageBoardWindowOf(m_values.messageBoardWindow);
    // Shows the adjusted number in the field. The other fields lose nothing, since their contents
    // were read into m_values just above.
    UpdateData(FALSE);
}

// ---- Indicator ---------------------------------------------------------------

namespace {

// The order is a contract: it must match the colour table in OnInitDialog and the numbers the
// arrow handlers pass to ChooseSwatchColor.
constexpr int kSwatchIds[] = {IDC_SI_NONCONFIG_SWATCH, IDC_SI_ACTIVE_SWATCH, IDC_SI_INACTIVE_SWATCH,
                              IDC_SI_FRAME_SWATCH,     IDC_SI_CPU_SWATCH,    IDC_SI_ALARM_SWATCH};

}  // namespace

BEGIN_MESSAGE_MAP(CSetIndicatorParameter, CPropertyPage)
ON_CBN_SELCHANGE(IDC_SI_TOUCH, OnTouch)
ON_CBN_SELCHANGE(IDC_SI_CPU, OnCpu)
ON_CBN_SELCHANGE(IDC_SI_ALARM, OnAlarm)
ON_BN_CLICKED(IDC_SI_NONCONFIG_ARROW, OnNonConfiguredArrow)
ON_BN_CLICKED(IDC_SI_ACTIVE_ARROW, OnActiveArrow)
ON_BN_CLICKED(IDC_SI_INACTIVE_ARROW, OnInactiveArrow)
ON_BN_CLICKED(IDC_SI_FRAME_ARROW, OnFrameArrow)
ON_BN_CLICKED(IDC_SI_CPU_ARROW, OnCpuArrow)
ON_BN_CLICKED(IDC_SI_ALARM_ARROW, OnAlarmArrow)
END_MESSAGE_MAP()

CSetIndicatorParameter::CSetIndicatorParameter() : CPropertyPage(IDD_SYS_INDICATOR) {}
CSetIndicatorParameter::~CSetIndicatorParameter() = default;

BOOL CSetIndicatorParameter::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Pointers to the members are needed here, because the swatches keep referring to the colours
    // after this function and its table are gone.
    const WORD* colors[] = {&m_values.touchNonConfiguredColor, &m_values.touchActiveColor,
                            &m_values.touchInactiveColor,      &m_values.touchFrameColor,
                            &m_values.cpuIndicatorColor,       &m_values.alarmIndicatorColor};
    // Dereferencing passes the member itself, so the reference held by the swatch stays valid. The
    // loop runs to the size of m_swatches, which must not exceed either table.
    for (size_t i = 0; i < m_swatches.size(); ++i) m_swatches[i] = MakeSwatch(*this, kSwatchIds[i], *colors[i]);
    // The three switches share the same two texts, so a table of control and value replaces three
    // pairs of calls.
    const std::pair<int, WORD*> switches[] = {{IDC_SI_TOUCH, &m_values.touchIndicator},
                                              {IDC_SI_CPU, &m_values.cpuIndicator},
                                              {IDC_SI_ALARM, &m_values.alarmIndicator}};
    for (const auto& [id, value] : switches) {
        FillList(ComboOf(*this, id), {"Disable", "Enable"});
        // The value is 0 or 1 and equals the position in the list.
        SelectEntry(ComboOf(*this, id), *value);
    }
    return TRUE;
}

void CSetIndicatorParameter::OnTouch() { TakeSelection(ComboOf(*this, IDC_SI_TOUCH), m_values.touchIndicator); }
void CSetIndicatorParameter::OnCpu() { TakeSelection(ComboOf(*this, IDC_SI_CPU), m_values.cpuIndicator); }
void CSetIndicatorParameter::OnAlarm() { TakeSelection(ComboOf(*this, IDC_SI_ALARM), m_values.alarmIndicator); }

void CSetIndicatorParameter::ChooseSwatchColor(int swatch, WORD& color) {
    // The colour passed in must be the one the swatch was made with, or the repaint would show no
    // change. A cancelled choice repaints nothing.
    if (g_context.ChooseColor(color)) m_swatches[size_t(swatch)]->Invalidate();
}

// The numbers 0 to 5 in these handlers are positions in kSwatchIds. A swatch inserted in the
// middle of that table shifts those after it, here as well.
void CSetIndicatorParameter::OnNonConfiguredArrow() { ChooseSwatchColor(0, m_values.touchNonConfiguredColor); }
void CSetIndicatorParameter::OnActiveArrow() { ChooseSwatchColor(1, m_values.touchActiveColor); }
void CSetIndicatorParameter::OnInactiveArrow() { ChooseSwatchColor(2, m_values.touchInactiveColor); }
void CSetIndicatorParameter::OnFrameArrow() { ChooseSwatchColor(3, m_values.touchFrameColor); }
void CSetIndicatorParameter::OnCpuArrow() { ChooseSwatchColor(4, m_values.cpuIndicatorColor); }
void CSetIndicatorParameter::OnAlarmArrow() { ChooseSwatchColor(5, m_values.alarmIndicatorColor); }
