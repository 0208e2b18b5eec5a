#include "editor/sheets/eventdisplaypage.h"

#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CSetObjectEventDisplay, CObjectPage)
ON_CBN_SELCHANGE(IDC_EVENT_TEXT_SPACE, OnTextSpace)
ON_CBN_SELCHANGE(IDC_EVENT_ACK_STYLE, OnAckStyle)
ON_BN_CLICKED(IDC_EVENT_ACK_ARROW, OnAckArrow)
ON_BN_CLICKED(IDC_EVENT_RETURN_ARROW, OnReturnArrow)
ON_BN_CLICKED(IDC_EVENT_SELECT_ARROW, OnSelectArrow)
ON_BN_CLICKED(IDC_EVENT_EXTENDED_TIME, OnExtendedTime)
ON_BN_CLICKED(IDC_EVENT_SHORT_TIME, OnShortTime)
ON_BN_CLICKED(IDC_EVENT_TRIGGER_DATE, OnTriggerDate)
ON_BN_CLICKED(IDC_EVENT_EXTENDED_DATE, OnExtendedDate)
END_MESSAGE_MAP()

namespace {
constexpr int kSwatches[CSetObjectEventDisplay::kColors][2] = {{IDC_EVENT_ACK_SWATCH, IDC_EVENT_ACK_ARROW},
                                                               {IDC_EVENT_RETURN_SWATCH, IDC_EVENT_RETURN_ARROW},
                                                               {IDC_EVENT_SELECT_SWATCH, IDC_EVENT_SELECT_ARROW}};
// The bits of the style word and the key-action word.
constexpr WORD kAnyTime = 1, kSequence = 2, kTriggerTime = 16, kAckTime = 32, kReturnTime = 64, kShortTime = 128;
constexpr BYTE kDoubleClick = 1, kTriggerDate = 2, kExtendedDate = 4;
}  // namespace

CSetObjectEventDisplay::CSetObjectEventDisplay() : CObjectPage(IDD_OBJ_EVENT_DISPLAY) {}

void CSetObjectEventDisplay::Load(CPartObject& part, const hmi::PageContext&) {
    m_nLines = SHORT(part.m_paramA);
    m_nChars = SHORT(part.m_paramB);
    m_nTextSpace = part.m_option;
    m_nAckStyle = part.m_keyFunction & kDoubleClick;
    for (int n = 0; n < kColors; ++n) m_colors[size_t(n)] = part.GetTextColor(n);
    const WORD style = part.m_style;
    m_bSequence = (style & kSequence) != 0;
    m_bTriggerTime = (style & kTriggerTime) != 0;
    m_bAckTime = (style & kAckTime) != 0;
    m_bReturnTime = (style & kReturnTime) != 0;
    m_bExtendedTime = (style & kAnyTime) && !(style & kShortTime);
    m_bShortTime = (style & kAnyTime) && (style & kShortTime);
    m_bTriggerDate = (part.m_keyFunction & kTriggerDate) != 0;
    m_bExtendedDate = (part.m_keyFunction & kExtendedDate) != 0;
}

void CSetObjectEventDisplay::Store(CPartObject& part, const hmi::PageContext&) const {
    part.m_paramA = WORD(m_nLines);
    part.m_paramB = WORD(m_nChars);
    part.m_option = BYTE(m_nTextSpace);
    for (int n = 0; n < kColors; ++n) part.SetTextColor(m_colors[size_t(n)], n);
    part.m_style = WORD(((m_bExtendedTime || m_bShortTime) ? kAnyTime : 0) | (m_bSequence ? kSequence : 0) |
                        (m_bTriggerTime ? kTriggerTime : 0) | (m_bAckTime ? kAckTime : 0) |
                        (m_bReturnTime ? kReturnTime : 0) | (m_bShortTime ? kShortTime : 0));
    part.m_keyFunction = BYTE((m_nAckStyle ? kDoubleClick : 0) | (m_bTriggerDate ? kTriggerDate : 0) |
                              (m_bExtendedDate ? kExtendedDate : 0));
}

void CSetObjectEventDisplay::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EVENT_LINES, m_nLines);
    DDV_MinMaxInt(pDX, m_nLines, 1, 60);
    DDX_Text(pDX, IDC_EVENT_CHARS, m_nChars);
    DDV_MinMaxInt(pDX, m_nChars, 1, 80);
    DDX_Check(pDX, IDC_EVENT_SEQUENCE, m_bSequence);
    DDX_Check(pDX, IDC_EVENT_TRIGGER_TIME, m_bTriggerTime);
    DDX_Check(pDX, IDC_EVENT_ACK_TIME, m_bAckTime);
    DDX_Check(pDX, IDC_EVENT_RETURN_TIME, m_bReturnTime);
    DDX_Check(pDX, IDC_EVENT_EXTENDED_TIME, m_bExtendedTime);
    DDX_Check(pDX, IDC_EVENT_SHORT_TIME, m_bShortTime);
    DDX_Check(pDX, IDC_EVENT_TRIGGER_DATE, m_bTriggerDate);
    DDX_Check(pDX, IDC_EVENT_EXTENDED_DATE, m_bExtendedDate);
}

BOOL CSetObjectEventDisplay::OnInitDialog() {
    for (int n = 0; n < kColors; ++n)
        m_swatches[size_t(n)].Attach(*this, kSwatches[n][0], kSwatches[n][1], [this, n] { return m_colors[size_t(n)]; });
    m_nTextSpace = FillCombo(IDC_EVENT_TEXT_SPACE, {"0", "1", "2", "3", "4", "5"}, m_nTextSpace);
    m_nAckStyle = FillCombo(IDC_EVENT_ACK_STYLE, {"Click", "Double click"}, m_nAckStyle);
    return CObjectPage::OnInitDialog();
}

void CSetObjectEventDisplay::OnTextSpace() {
    const int n = Combo(IDC_EVENT_TEXT_SPACE).GetCurSel();
    if (n >= 0) m_nTextSpace = n;
}

void CSetObjectEventDisplay::OnAckStyle() {
    const int n = Combo(IDC_EVENT_ACK_STYLE).GetCurSel();
    if (n >= 0) m_nAckStyle = n;
}

void CSetObjectEventDisplay::OnColorArrow(int n) {
    if (n < 0 || n >= kColors) return;
    g_context.ChooseColor(m_colors[size_t(n)]);
    m_swatches[size_t(n)].Redraw();
}

void CSetObjectEventDisplay::OnExtendedTime() {
    if (IsChecked(IDC_EVENT_EXTENDED_TIME) && IsChecked(IDC_EVENT_SHORT_TIME)) SetCheck(IDC_EVENT_SHORT_TIME, false);
}

void CSetObjectEventDisplay::OnShortTime() {
    if (IsChecked(IDC_EVENT_SHORT_TIME) && IsChecked(IDC_EVENT_EXTENDED_TIME)) SetCheck(IDC_EVENT_EXTENDED_TIME, false);
}

void CSetObjectEventDisplay::OnTriggerDate() {
    if (!IsChecked(IDC_EVENT_TRIGGER_DATE) && IsChecked(IDC_EVENT_EXTENDED_DATE)) SetCheck(IDC_EVENT_EXTENDED_DATE, false);
}

void CSetObjectEventDisplay::OnExtendedDate() {
    if (IsChecked(IDC_EVENT_EXTENDED_DATE) && !IsChecked(IDC_EVENT_TRIGGER_DATE)) SetCheck(IDC_EVENT_TRIGGER_DATE, true);
}
