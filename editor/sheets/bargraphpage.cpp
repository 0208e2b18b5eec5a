/*
 * Moves numbers, colours and choices between a part and two dialog pages. Load copies the part
 * into the page's members, the dialog exchange and the handlers change only those, and Store
 * writes them back, forcing each low number under its high one. Fields tied with Bind have no line
 * in either and go through the base class calls. The bar graph also shares g_partSheet.m_wordCount
 * with the rest of the sheet: its alarm list sets the count, and Store derives the part's word
 * count and flag from it.
 */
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
// Widening through LONG keeps the sign: -5 becomes 0xFFFFFFFB, which the SHORT casts in Load turn
// back into -5.
DWORD Wide(SHORT v) { return DWORD(LONG(v)); }
}  // namespace

// ---- Bar graph ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetObjectBarGraph, CObjectPage)
ON_CBN_SELCHANGE(IDC_BAR_DIRECTION, OnDirection)
ON_CBN_SELCHANGE(IDC_BAR_VARIABLE_ALARM, OnVariableAlarm)
END_MESSAGE_MAP()

CSetObjectBarGraph::CSetObjectBarGraph() : CObjectPage(IDD_OBJ_BAR_GRAPH) {
    Bind(m_nDirection, &CPartObject::m_format);
    // The swatches are tied to the elements of m_colors, so a picked colour needs no handler here.
    for (int n = 0; n < kColors; ++n) AddColorSwatch(kSwatches[n][0], kSwatches[n][1], m_colors[size_t(n)]);
}

void CSetObjectBarGraph::Load(CPartObject& part, const hmi::PageContext& context) {
    CObjectPage::Load(part, context);
    m_nVariableAlarm = part.m_formatB;
    for (int n = 0; n < kColors; ++n) m_colors[size_t(n)] = part.GetTextColor(n);
    // Only the low 16 bits of each stored number are kept, so a value outside -32768..32767 does
    // not survive a Load and Store.
    m_nLowLimit = SHORT(part.m_limitLow);
    m_nHighLimit = SHORT(part.m_limitHigh);
    m_nZero = SHORT(part.m_scaleLow);
    m_nSpan = SHORT(part.m_scaleHigh);
}

void CSetObjectBarGraph::Store(CPartObject& part, const hmi::PageContext& context) const {
    CObjectPage::Store(part, context);
    // The shared word count decides here, not m_nVariableAlarm. Any count other than 1 is stored
    // as 3 words.
    const bool oneWord = g_partSheet.m_wordCount == 1;
    part.m_addrWords[0] = oneWord ? 1 : 3;
    // The flag runs opposite to the list's index: 1 goes with one word and fixed limits, 0 with
    // three words.
    part.m_formatB = oneWord ? 1 : 0;
    for (int n = 0; n < kColors; ++n) part.SetTextColor(m_colors[size_t(n)], n);
    // Limits of 80 and 80 are stored as 79 and 80, while 10 and 80 stay as they are. The high
    // number is never moved, and the page's own members keep what was typed.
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
    // The selection FillCombo answers goes back into the member, so that list and member agree
    // from the start.
    m_nDirection = BYTE(FillCombo(IDC_BAR_DIRECTION, {"Up", "Down", "Right", "Left"}, m_nDirection));
    m_nVariableAlarm = BYTE(FillCombo(IDC_BAR_VARIABLE_ALARM, {"No", "Yes"}, m_nVariableAlarm));
    return TRUE;
}

BOOL CSetObjectBarGraph::OnSetActive() {
    // The count may have changed while the page was inactive, so the list and the limit edits are
    // set from it anew on each activation.
    m_nVariableAlarm = g_partSheet.m_wordCount == 1 ? 0 : 1;
    Combo(IDC_BAR_VARIABLE_ALARM).SetCurSel(m_nVariableAlarm);
    EnableLimits(g_partSheet.m_wordCount != 3);
    return CObjectPage::OnSetActive();
}

void CSetObjectBarGraph::EnableLimits(bool enable) { Enable({IDC_BAR_LOW_LIMIT, IDC_BAR_HIGH_LIMIT}, enable); }

void CSetObjectBarGraph::OnDirection() { TakeSelection(IDC_BAR_DIRECTION, m_nDirection); }

// "Yes" sets the shared count to 3 and greys the limit edits, as the limits then come with the
// value; "No" sets it to 1 and opens them again. Without a selection nothing changes.
void CSetObjectBarGraph::OnVariableAlarm() {
    const int n = Combo(IDC_BAR_VARIABLE_ALARM).GetCurSel();
    if (n < 0) return;
    m_nVariableAlarm = BYTE(n);
    g_partSheet.m_wordCount = n == 1 ? 3 : 1;
    EnableLimits(n == 0);
}

// ---- Meter display -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetObjectMeterDisplay, CObjectPage)
ON_COMMAND_RANGE(IDC_METER_STYLE_FIRST, IDC_METER_STYLE_FIRST + CSetObjectMeterDisplay::kStyles - 1, OnStyle)
END_MESSAGE_MAP()

CSetObjectMeterDisplay::CSetObjectMeterDisplay() : CObjectPage(IDD_OBJ_METER_DISPLAY) {
    Bind(m_nStyle, &CPartObject::m_formatB);
    AddColorSwatch(IDC_METER_ARM_SWATCH, IDC_METER_ARM_ARROW, m_nArmColor);
}

void CSetObjectMeterDisplay::Load(CPartObject& part, const hmi::PageContext& context) {
    CObjectPage::Load(part, context);
    // The arm colour is kept as the text colour of state 0.
    m_nArmColor = part.GetTextColor(0);
    m_nZero = SHORT(part.m_scaleLow);
    m_nSpan = SHORT(part.m_scaleHigh);
}

void CSetObjectMeterDisplay::Store(CPartObject& part, const hmi::PageContext& context) const {
    CObjectPage::Store(part, context);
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
    // The radio buttons have consecutive ids, so style n is the button IDC_METER_STYLE_FIRST + n;
    // OnStyle subtracts the same base.
    CheckRadio(IDC_METER_STYLE_FIRST, IDC_METER_STYLE_FIRST + kStyles - 1, m_nStyle);
    return TRUE;
}

void CSetObjectMeterDisplay::OnStyle(UINT id) {
    const int style = int(id) - IDC_METER_STYLE_FIRST;
    if (style >= 0 && style < kStyles) m_nStyle = BYTE(style);
}
