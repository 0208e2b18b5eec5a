/*
 * Edits the display format, digits and ranges of a numeric part. The input limits live twice: as
 * 32-bit integers bound to the part, and as doubles shown in the edits, since unsigned limits go
 * beyond a signed integer. OnInitDialog fills the doubles from the integers and OnKillActive turns
 * them back, so edited limits reach Store only after the page has been left successfully. Format
 * and placeholder text are also published in g_partSheet for the rest of the sheet.
 */
#include "editor/sheets/numericpage.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/ddx.h"
#include "platform/ui/spinbuttonctrl.h"

using namespace hmi;

// The handlers get the format and conversion by subtracting the first id of each range, so the
// button ids must be consecutive and the format buttons must follow the order of the Format enum.
BEGIN_MESSAGE_MAP(CSetObjectNumeric, CObjectPage)
ON_COMMAND_RANGE(IDC_NUMERIC_DECIMAL, IDC_NUMERIC_DOUBLE, OnFormatButton)
ON_COMMAND_RANGE(IDC_NUMERIC_RAW, IDC_NUMERIC_CONVERT, OnConversionButton)
ON_EN_CHANGE(IDC_NUMERIC_ABOVE, OnDigitsAboveChange)
END_MESSAGE_MAP()

namespace {
constexpr double kSignedMax = 2147483647.0;
constexpr double kUnsignedMax = 4294967295.0;
// Two to the power of 32, added to a negative stored limit to get its unsigned value: -1 is shown
// as 4294967295.
constexpr double kWrap = 4294967296.0;

// A stored limit as the edit shows it: unsigned for the unsigned formats.
double Shown(int limit, bool isUnsigned) { return isUnsigned && limit < 0 ? limit + kWrap : double(limit); }
}  // namespace

CSetObjectNumeric::CSetObjectNumeric() : CObjectPage(IDD_OBJ_NUMERIC) {
    Bind(m_nFormat, &CPartObject::m_format);
    Bind(m_bConversion, &CPartObject::m_formatB);
    Bind(m_nDigitsAbove, &CPartObject::m_digits);
    Bind(m_nDigitsBelow, &CPartObject::m_decimals);
    Bind(m_nInputLow, &CPartObject::m_limitLow);
    Bind(m_nInputHigh, &CPartObject::m_limitHigh);
    Bind(m_nEngLow, &CPartObject::m_scaleLow);
    Bind(m_nEngHigh, &CPartObject::m_scaleHigh);
}

// The signed range is symmetric and starts at -2147483647, so the lowest integer itself cannot be
// entered as an input limit.
double CSetObjectNumeric::RangeLow(BYTE format) { return IsUnsigned(format) ? 0 : -kSignedMax; }
double CSetObjectNumeric::RangeHigh(BYTE format) { return IsUnsigned(format) ? kUnsignedMax : kSignedMax; }

// Counts in 64 bits, so the step past the limit cannot overflow: 4 digits give 9999, while 10
// digits reach 9999999999 and are cut to 2147483647.
int CSetObjectNumeric::Nines(int digits) {
    long long nines = 0;
    for (int i = 0; i < digits && nines < kSignedMax; ++i) nines = nines * 10 + 9;
    return int(std::min<long long>(nines, 2147483647));
}

void CSetObjectNumeric::Store(CPartObject& part, const PageContext& context) const {
    CObjectPage::Store(part, context);
    if (m_nFormat == kSingleFloat || m_nFormat == kDoubleFloat) {
        part.m_formatB = 0;
        part.m_addrWords[0] = m_nFormat == kSingleFloat ? 2 : 4;
    }
    if (m_nEngLow >= m_nEngHigh) {
        // The low goes just below the high; below the lowest integer there
        // is no room, so that pair becomes the lowest two.
        if (m_nEngHigh == INT_MIN) part.m_scaleHigh = DWORD(INT_MIN + 1);
        // A pair of 100 and 100 is stored as 99 and 100. The max keeps the subtraction from
        // running below INT_MIN.
        part.m_scaleLow = DWORD(std::max(m_nEngHigh, INT_MIN + 1) - 1);
    }
}

void CSetObjectNumeric::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    ExchangeInt(pDX, IDC_NUMERIC_ABOVE, m_nDigitsAbove, 1, kMaxDigits);
    ExchangeInt(pDX, IDC_NUMERIC_BELOW, m_nDigitsBelow, 0, kMaxDigits);
    DDX_Text(pDX, IDC_NUMERIC_ENG_LOW, m_nEngLow);
    DDX_Text(pDX, IDC_NUMERIC_ENG_HIGH, m_nEngHigh);
    // Both limits are checked against the format selected at that moment, so a low of -5 that is
    // valid for decimal is out of range for hexadecimal.
    DDX_Text(pDX, IDC_NUMERIC_INPUT_LOW, m_dInputLow);
    DDV_MinMaxDouble(pDX, m_dInputLow, RangeLow(m_nFormat), RangeHigh(m_nFormat));
    DDX_Text(pDX, IDC_NUMERIC_INPUT_HIGH, m_dInputHigh);
    DDV_MinMaxDouble(pDX, m_dInputHigh, RangeLow(m_nFormat), RangeHigh(m_nFormat));
}

BOOL CSetObjectNumeric::OnInitDialog() {
    CObjectPage::OnInitDialog();
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_NUMERIC_ABOVE_SPIN))->SetRange32(1, kMaxDigits);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_NUMERIC_BELOW_SPIN))->SetRange32(0, kMaxDigits);
    // Values outside the known choices fall back to decimal and raw data, so the radio indexes
    // below stay within their groups and the limits are shown with a valid format.
    if (m_nFormat >= kFormats) m_nFormat = kDecimal;
    if (m_bConversion > 1) m_bConversion = 0;
    CheckRadio(IDC_NUMERIC_DECIMAL, IDC_NUMERIC_DOUBLE, m_nFormat);
    CheckRadio(IDC_NUMERIC_RAW, IDC_NUMERIC_CONVERT, m_bConversion);
    ApplyVisibility();
    m_dInputLow = Shown(m_nInputLow, IsUnsigned(m_nFormat));
    m_dInputHigh = Shown(m_nInputHigh, IsUnsigned(m_nFormat));
    UpdateData(FALSE);
    // Set last, because filling the edits can raise change notifications. Without the flag, a part
    // with 4 digits and a stored high of 5000 would open with 9999.
    m_bInitialised = true;
    return TRUE;
}

void CSetObjectNumeric::ApplyVisibility() {
    const bool decimal = m_nFormat == kDecimal;
    Show({IDC_NUMERIC_CONVERSION_GROUP, IDC_NUMERIC_RAW, IDC_NUMERIC_CONVERT}, decimal);
    Show({IDC_NUMERIC_ENG_LOW_LABEL, IDC_NUMERIC_ENG_LOW, IDC_NUMERIC_ENG_HIGH_LABEL, IDC_NUMERIC_ENG_HIGH},
         decimal && m_bConversion);
    const bool below = decimal || m_nFormat == kSingleFloat || m_nFormat == kDoubleFloat;
    Show({IDC_NUMERIC_BELOW_LABEL, IDC_NUMERIC_BELOW, IDC_NUMERIC_BELOW_SPIN}, below);
    // Hexadecimal, binary and mask have no fraction. The hidden edit is reset along with the
    // member, otherwise the next UpdateData(TRUE) would read the old digits back.
    if (!below && m_nDigitsBelow != 0) {
        m_nDigitsBelow = 0;
        SetLabel(IDC_NUMERIC_BELOW, "0");
    }
}

void CSetObjectNumeric::OnFormatButton(UINT id) {
    m_nFormat = BYTE(id - IDC_NUMERIC_DECIMAL);
    g_partSheet.m_numericFormat = m_nFormat;
    // The float formats offer no conversion, so the choice is reset before the visibility is
    // worked out from it.
    if (m_nFormat == kSingleFloat || m_nFormat == kDoubleFloat) {
        m_bConversion = 0;
        CheckRadio(IDC_NUMERIC_RAW, IDC_NUMERIC_CONVERT, 0);
    }
    ApplyVisibility();
}

void CSetObjectNumeric::OnConversionButton(UINT id) {
    m_bConversion = BYTE(id - IDC_NUMERIC_RAW);
    ApplyVisibility();
}

void CSetObjectNumeric::OnDigitsAboveChange() {
    if (!m_bInitialised) return;
    CString text;
    GetDlgItem(IDC_NUMERIC_ABOVE)->GetWindowText(text);
    long long digits = 0;
    // Empty, half-typed or out-of-range input leaves the highs alone; a valid 3 sets both to 999.
    if (!hmi::ui::ParseInteger(text, false, digits) || digits < 1 || digits > kMaxDigits) return;
    const int nines = Nines(int(digits));
    m_dInputHigh = nines;
    m_nEngHigh = nines;
    const CString shown = CEditorContext::IntToString(nines);
    // Only these two edits are rewritten; a full UpdateData(FALSE) would put old member values
    // over anything else typed but not yet read.
    SetLabel(IDC_NUMERIC_INPUT_HIGH, shown);
    SetLabel(IDC_NUMERIC_ENG_HIGH, shown);
}

BOOL CSetObjectNumeric::OnKillActive() {
    // Invalid input keeps the user on the page, with nothing converted or published.
    if (!UpdateData(TRUE)) return FALSE;
    double low = m_dInputLow, high = m_dInputHigh;
    if (IsUnsigned(m_nFormat)) {
        low = std::max(low, 0.0);
        high = std::max(high, 0.0);
        if (low >= high) low = 0, high = 1;
        // The step through uint32_t keeps the bits of large values: 4294967295 becomes -1, which
        // Shown turns back. A direct conversion to int would be undefined above 2147483647.
        m_nInputLow = int(uint32_t(low));
        m_nInputHigh = int(uint32_t(high));
    } else {
        m_nInputLow = int(low);
        m_nInputHigh = int(high);
        // Compared after the fractions are dropped, so 1.2 and 1.8 both become 1 and the pair is
        // replaced by 0 and 1.
        if (m_nInputLow >= m_nInputHigh) m_nInputLow = 0, m_nInputHigh = 1;
        low = m_nInputLow;
        high = m_nInputHigh;
    }
    m_dInputLow = low;
    m_dInputHigh = high;
    // The placeholder as a part of this format and word count shows it.
    CPartObject probe;
    probe.m_format = m_nFormat;
    probe.m_addrWords[0] = g_partSheet.m_wordCount;
    probe.m_digits = m_nDigitsAbove;
    probe.m_decimals = m_nDigitsBelow;
    g_partSheet.m_maskText = probe.GetNumericMask();
    UpdateData(FALSE);
    return TRUE;
}
