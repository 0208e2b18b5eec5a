/*
 * Edits the general settings of a moving shape part and keeps the settings that depend on each
 * other in step. The constructor ties four members to part fields for the base class to copy,
 * while Load and Store copy the input and scaling ranges themselves because these change width
 * between 16 and 32 bits. While the page is open, a new style resets the word count and the
 * scaling controls, and a new state count is also passed to the sheet's shared context.
 */
#include "editor/sheets/movingshapepage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectMovingShape, CSingleAddressPage)
ON_CBN_SELCHANGE(IDC_MOVING_FORMAT, OnFormat)
ON_CBN_SELCHANGE(IDC_MOVING_STYLE, OnStyle)
ON_CBN_SELCHANGE(IDC_MOVING_STATES, OnStates)
END_MESSAGE_MAP()

namespace {
constexpr int kStateChoices = 32;
}  // namespace

CSetObjectMovingShape::CSetObjectMovingShape()
    : CSingleAddressPage(IDD_OBJ_MOVING_SHAPE, IDC_MOVING_AUX, IDC_MOVING_DESCRIPTION, CAddressBlock::kWordKind) {
    BindSlot(m_nFormat, &CPartObject::m_addrFlag, 0);
    BindSlot(m_nWords, &CPartObject::m_addrWords, 0);
    Bind(m_nStyle, &CPartObject::m_style);
    Bind(m_nStates, &CPartObject::m_stateCount);
}

void CSetObjectMovingShape::Load(CPartObject& part, const PageContext& context) {
    CSingleAddressPage::Load(part, context);
    // The 32-bit fields are cut to their low 16 bits and read as signed, so a stored 0xFFFFFFFB
    // comes back as -5.
    m_nInputLow = SHORT(part.m_limitLow);
    m_nInputHigh = SHORT(part.m_limitHigh);
    m_nScaleLow = SHORT(part.m_scaleLow);
    m_nScaleHigh = SHORT(part.m_scaleHigh);
}

void CSetObjectMovingShape::Store(CPartObject& part, const PageContext& context) const {
    CSingleAddressPage::Store(part, context);
    // A pair such as 10 and 10 leaves the range already stored in the part untouched. The step
    // through int extends the sign, so -5 is stored as 0xFFFFFFFB and Load reads it as -5 again.
    if (m_nInputLow < m_nInputHigh) {
        part.m_limitLow = DWORD(int(m_nInputLow));
        part.m_limitHigh = DWORD(int(m_nInputHigh));
    }
    if (m_nScaleLow < m_nScaleHigh) {
        part.m_scaleLow = DWORD(int(m_nScaleLow));
        part.m_scaleHigh = DWORD(int(m_nScaleHigh));
    }
}

void CSetObjectMovingShape::DoDataExchange(CDataExchange* pDX) {
    CSingleAddressPage::DoDataExchange(pDX);
    ExchangeInt(pDX, IDC_MOVING_INPUT_LOW, m_nInputLow, -kRangeLimit, kRangeLimit);
    ExchangeInt(pDX, IDC_MOVING_INPUT_HIGH, m_nInputHigh, -kRangeLimit, kRangeLimit);
    ExchangeInt(pDX, IDC_MOVING_SCALE_LOW, m_nScaleLow, -kRangeLimit, kRangeLimit);
    ExchangeInt(pDX, IDC_MOVING_SCALE_HIGH, m_nScaleHigh, -kRangeLimit, kRangeLimit);
}

BOOL CSetObjectMovingShape::OnInitDialog() {
    CSingleAddressPage::OnInitDialog();
    m_nFormat = BYTE(FillCombo(IDC_MOVING_FORMAT, {"BIN", "BCD"}, m_nFormat));
    m_nStyle = WORD(FillCombo(IDC_MOVING_STYLE,
                              {"X axis only", "Y axis only", "X & Y axis", "X axis w/ scaling", "Y axis w/ scaling",
                               "X axis w/ reverse scaling", "Y axis w/ reverse scaling"},
                              m_nStyle));
    m_nStates = BYTE(FillNumbers(IDC_MOVING_STATES, 1, kStateChoices, m_nStates));
    // Uses the style index FillCombo returned, so it has to follow the filling of the style list.
    ApplyStyle();
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectMovingShape::ApplyStyle() {
    m_nWords = m_nStyle == kXAndY ? 3 : 2;
    Show({IDC_MOVING_SCALE_LOW_LABEL, IDC_MOVING_SCALE_LOW, IDC_MOVING_SCALE_HIGH_LABEL, IDC_MOVING_SCALE_HIGH},
         m_nStyle >= 3 && m_nStyle <= 6);
}

void CSetObjectMovingShape::OnFormat() { TakeSelection(IDC_MOVING_FORMAT, m_nFormat); }

void CSetObjectMovingShape::OnStyle() {
    if (TakeSelection(IDC_MOVING_STYLE, m_nStyle)) ApplyStyle();
}

void CSetObjectMovingShape::OnStates() {
    // The list starts at 1, so the offset of 1 turns index 4 into 5 states.
    if (TakeSelection(IDC_MOVING_STATES, m_nStates, 1)) g_partSheet.m_stateCount = m_nStates;
}
