#include "editor/sheets/movingshapepage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectMovingShape, CSingleAddressPage)
ON_CBN_SELCHANGE(IDC_MOVING_DEVICE, OnDevice)
ON_BN_CLICKED(IDC_MOVING_AUX, OnAux)
ON_BN_CLICKED(IDC_MOVING_TAG, OnTag)
ON_CBN_SELCHANGE(IDC_MOVING_FORMAT, OnFormat)
ON_CBN_SELCHANGE(IDC_MOVING_STYLE, OnStyle)
ON_CBN_SELCHANGE(IDC_MOVING_STATES, OnStates)
END_MESSAGE_MAP()

namespace {
constexpr int kStateChoices = 32;

void ExchangeRange(CDataExchange* pDX, int id, SHORT& value) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, -CSetObjectMovingShape::kRangeLimit, CSetObjectMovingShape::kRangeLimit);
}
}  // namespace

CSetObjectMovingShape::CSetObjectMovingShape()
    : CSingleAddressPage(IDD_OBJ_MOVING_SHAPE, IDC_MOVING_AUX, IDC_MOVING_DESCRIPTION, CAddressBlock::kWordKind) {}

void CSetObjectMovingShape::Load(CPartObject& part, const PageContext& context) {
    CSingleAddressPage::Load(part, context);
    m_nFormat = part.m_addrFlag[0];
    m_nWords = part.m_addrWords[0];
    m_nStyle = part.m_style;
    m_nStates = part.m_stateCount;
    m_nInputLow = SHORT(part.m_limitLow);
    m_nInputHigh = SHORT(part.m_limitHigh);
    m_nScaleLow = SHORT(part.m_scaleLow);
    m_nScaleHigh = SHORT(part.m_scaleHigh);
}

void CSetObjectMovingShape::Store(CPartObject& part, const PageContext& context) const {
    CSingleAddressPage::Store(part, context);
    part.m_addrFlag[0] = m_nFormat;
    part.m_addrWords[0] = m_nWords;
    part.m_style = m_nStyle;
    part.m_stateCount = m_nStates;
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
    ExchangeRange(pDX, IDC_MOVING_INPUT_LOW, m_nInputLow);
    ExchangeRange(pDX, IDC_MOVING_INPUT_HIGH, m_nInputHigh);
    ExchangeRange(pDX, IDC_MOVING_SCALE_LOW, m_nScaleLow);
    ExchangeRange(pDX, IDC_MOVING_SCALE_HIGH, m_nScaleHigh);
}

BOOL CSetObjectMovingShape::OnInitDialog() {
    CSingleAddressPage::OnInitDialog();
    m_nFormat = BYTE(FillCombo(IDC_MOVING_FORMAT, {"BIN", "BCD"}, m_nFormat));
    m_nStyle = WORD(FillCombo(IDC_MOVING_STYLE,
                              {"X axis only", "Y axis only", "X & Y axis", "X axis w/ scaling", "Y axis w/ scaling",
                               "X axis w/ reverse scaling", "Y axis w/ reverse scaling"},
                              m_nStyle));
    m_nStates = BYTE(FillNumbers(IDC_MOVING_STATES, 1, kStateChoices, m_nStates));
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
    if (TakeSelection(IDC_MOVING_STATES, m_nStates, 1)) g_partSheet.m_stateCount = m_nStates;
}
