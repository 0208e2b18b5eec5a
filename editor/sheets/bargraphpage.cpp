#include "editor/sheets/bargraphpage.h"

#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

namespace {
constexpr int kSwatches[CSetObjectBarGraph::kColors][2] = {{IDC_BAR_BAR_SWATCH, IDC_BAR_BAR_ARROW},
                                                           {IDC_BAR_BACK_SWATCH, IDC_BAR_BACK_ARROW},
                                                           {IDC_BAR_FRAME_SWATCH, IDC_BAR_FRAME_ARROW},
                                                           {IDC_BAR_ALARM_SWATCH, IDC_BAR_ALARM_ARROW}};

// A low value not below its high one becomes high - 1 (in 32 bits, where
// the 16-bit numbers go).
DWORD Low(SHORT low, SHORT high) { return DWORD(low < high ? LONG(low) : LONG(high) - 1); }
DWORD Wide(SHORT v) { return DWORD(LONG(v)); }
}  // namespace

// ---- Bar graph ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetObjectBarGraph, CObjectPage)
ON_CBN_SELCHANGE(IDC_BAR_DIRECTION, OnDirection)
ON_CBN_SELCHANGE(IDC_BAR_VARIABLE_ALARM, OnVariableAlarm)
ON_BN_CLICKED(IDC_BAR_BAR_ARROW, OnBarArrow)
ON_BN_CLICKED(IDC_BAR_BACK_ARROW, OnBackArrow)
ON_BN_CLICKED(IDC_BAR_FRAME_ARROW, OnFrameArrow)
ON_BN_CLICKED(IDC_BAR_ALARM_ARROW, OnAlarmArrow)
END_MESSAGE_MAP()

CSetObjectBarGraph::CSetObjectBarGraph() : CObjectPage(IDD_OBJ_BAR_GRAPH) {}

void CSetObjectBarGraph::Load(CPartObject& part, const hmi::PageContext&) {
    m_nDirection = part.m_format;
    m_nVariableAlarm = part.m_formatB;
    for (int n = 0; n < kColors; ++n) m_colors[size_t(n)] = part.GetTextColor(n);
    m_nLowLimit = SHORT(part.m_limitLow);
    m_nHighLimit = SHORT(part.m_limitHigh);
    m_nZero = SHORT(part.m_scaleLow);
    m_nSpan = SHORT(part.m_scaleHigh);
}

void CSetObjectBarGraph::Store(CPartObject& part, const hmi::PageContext&) const {
    const bool oneWord = g_partSheet.m_wordCount == 1;
    part.m_format = m_nDirection;
    part.m_addrWords[0] = oneWord ? 1 : 3;
    part.m_formatB = oneWord ? 1 : 0;
    for (int n = 0; n < kColors; ++n) part.SetTextColor(m_colors[size_t(n)], n);
    part.m_limitLow = Low(m_nLowLimit, m_nHighLimit);
    part.m_limitHigh = Wide(m_nHighLimit);
    part.m_scaleLow = Low(m_nZero, m_nSpan);
    part.m_scaleHigh = Wide(m_nSpan);
}

void CSetObjectBarGraph::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BAR_LOW_LIMIT, m_nLowLimit);
    DDX_Text(pDX, IDC_BAR_HIGH_LIMIT, m_nHighLimit);
    DDX_Text(pDX, IDC_BAR_ZERO, m_nZero);
    DDX_Text(pDX, IDC_BAR_SPAN, m_nSpan);
}

BOOL CSetObjectBarGraph::OnInitDialog() {
    CObjectPage::OnInitDialog();
    for (int n = 0; n < kColors; ++n)
        m_swatches[size_t(n)].Attach(*this, kSwatches[n][0], kSwatches[n][1], [this, n] { return m_colors[size_t(n)]; });
    m_nDirection = BYTE(FillCombo(IDC_BAR_DIRECTION, {"Up", "Down", "Right", "Left"}, m_nDirection));
    m_nVariableAlarm = BYTE(FillCombo(IDC_BAR_VARIABLE_ALARM, {"No", "Yes"}, m_nVariableAlarm));
    return TRUE;
}

BOOL CSetObjectBarGraph::OnSetActive() {
    m_nVariableAlarm = g_partSheet.m_wordCount == 1 ? 0 : 1;
    Combo(IDC_BAR_VARIABLE_ALARM).SetCurSel(m_nVariableAlarm);
    EnableLimits(g_partSheet.m_wordCount != 3);
    return CObjectPage::OnSetActive();
}

void CSetObjectBarGraph::EnableLimits(bool enable) { Enable({IDC_BAR_LOW_LIMIT, IDC_BAR_HIGH_LIMIT}, enable); }

void CSetObjectBarGraph::OnDirection() {
    const int n = Combo(IDC_BAR_DIRECTION).GetCurSel();
    if (n >= 0) m_nDirection = BYTE(n);
}

void CSetObjectBarGraph::OnVariableAlarm() {
    const int n = Combo(IDC_BAR_VARIABLE_ALARM).GetCurSel();
    if (n < 0) return;
    m_nVariableAlarm = BYTE(n);
    g_partSheet.m_wordCount = n == 1 ? 3 : 1;
    EnableLimits(n == 0);
}

void CSetObjectBarGraph::OnColorArrow(int n) {
    if (n < 0 || n >= kColors) return;
    g_context.ChooseColor(m_colors[size_t(n)]);
    m_swatches[size_t(n)].Redraw();
}

// ---- Meter display -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetObjectMeterDisplay, CObjectPage)
ON_COMMAND_RANGE(IDC_METER_STYLE_FIRST, IDC_METER_STYLE_FIRST + CSetObjectMeterDisplay::kStyles - 1, OnStyle)
ON_BN_CLICKED(IDC_METER_ARM_ARROW, OnArmArrow)
END_MESSAGE_MAP()

CSetObjectMeterDisplay::CSetObjectMeterDisplay() : CObjectPage(IDD_OBJ_METER_DISPLAY) {}

void CSetObjectMeterDisplay::Load(CPartObject& part, const hmi::PageContext&) {
    m_nStyle = part.m_formatB;
    m_nArmColor = part.GetTextColor(0);
    m_nZero = SHORT(part.m_scaleLow);
    m_nSpan = SHORT(part.m_scaleHigh);
}

void CSetObjectMeterDisplay::Store(CPartObject& part, const hmi::PageContext&) const {
    part.m_formatB = m_nStyle;
    part.SetTextColor(m_nArmColor, 0);
    part.m_scaleLow = Low(m_nZero, m_nSpan);
    part.m_scaleHigh = Wide(m_nSpan);
}

void CSetObjectMeterDisplay::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_METER_ZERO, m_nZero);
    DDX_Text(pDX, IDC_METER_SPAN, m_nSpan);
}

BOOL CSetObjectMeterDisplay::OnInitDialog() {
    CObjectPage::OnInitDialog();
    m_swatch.Attach(*this, IDC_METER_ARM_SWATCH, IDC_METER_ARM_ARROW, [this] { return m_nArmColor; });
    CheckRadio(IDC_METER_STYLE_FIRST, IDC_METER_STYLE_FIRST + kStyles - 1, m_nStyle);
    return TRUE;
}

void CSetObjectMeterDisplay::OnStyle(UINT id) {
    const int style = int(id) - IDC_METER_STYLE_FIRST;
    if (style >= 0 && style < kStyles) m_nStyle = BYTE(style);
}

void CSetObjectMeterDisplay::OnArmArrow() {
    g_context.ChooseColor(m_nArmColor);
    m_swatch.Redraw();
}
