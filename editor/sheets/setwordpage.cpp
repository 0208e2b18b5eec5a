/*
 * Edits how a part changes a word: format, style, one or two values and the jog times. The style
 * drives the page: ParametersOf maps it to labels and lists, ShowParameters applies them, and
 * DoDataExchange uses the same table to decide whether the second value counts. OnInitDialog,
 * OnStyle and OnDeviceChosen keep the window-close style on its one device unless a tag is used.
 * Store makes a last correction to the step limits.
 */
#include "editor/sheets/setwordpage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectSetWord, CSingleAddressPage)
ON_CBN_SELCHANGE(IDC_SETWORD_FORMAT, OnFormat)
ON_CBN_SELCHANGE(IDC_SETWORD_STYLE, OnStyle)
ON_CBN_SELCHANGE(IDC_SETWORD_DELAY, OnJogDelay)
ON_CBN_SELCHANGE(IDC_SETWORD_SPEED, OnJogSpeed)
END_MESSAGE_MAP()

namespace {
// The index is the style number stored in the part and used by ParametersOf, IsStep and
// kWindowCloseStyle, so entries must keep their places.
constexpr LPCTSTR kSetWordStyles[CSetObjectSetWord::kStyles] = {
    "Set constant",      "Add value(JOG+)",     "Sub value(JOG-)",         "JOG++",
    "JOG--",             "Set at window open",  "Periodical JOG++",        "Periodical JOG--",
    "Set at window close ", "Periodical bounce", "Step up",               "Step down",
    "Set at window maximized", "Set at window minimized", "Set at backlight off", "Set at enter success",
    "Set at enter fail",
};

// The parameter controls of a style: the data labels ("" hides the second
// edit), the delay combo's label and list length (0 hidden), the speed combo.
struct Parameters {
    LPCTSTR data, data2, delay;
    int delayEntries;
    bool speed;
};
// List lengths in steps of a tenth of a second starting at 0.1: 15 entries end at 1.5 seconds, 255
// at 25.5.
constexpr int kShort = 15, kLong = 255;

Parameters ParametersOf(WORD style) {
    switch (style) {
    case 1: return {"Inc. value :", "Upper limit :", "", 0, false};
    case 2: return {"Dec. value :", "Bottom limit :", "", 0, false};
    case 3: return {"Inc. value :", "Upper limit :", "JOG delay :", kShort, true};
    case 4: return {"Dec. value :", "Bottom limit :", "JOG delay :", kShort, true};
    case 6: case 9: return {"Inc. value :", "Upper limit :", "Break time :", kLong, false};
    case 7: return {"Dec. value :", "Bottom limit :", "Break time :", kLong, false};
    case 10: case 11: return {"Low limit :", "High limit :", "Break time :", kLong, false};
    default: return {"Set value :", "", "", 0, false};
    }
}

bool IsStep(WORD style) { return style == 10 || style == 11; }
// The second label alone decides whether the second edit is shown and whether its value is kept,
// so a new style needs only its row in ParametersOf.
bool HasSecondValue(WORD style) { return *ParametersOf(style).data2 != 0; }
}  // namespace

CSetObjectSetWord::CSetObjectSetWord()
    : CSingleAddressPage(IDD_OBJ_SET_WORD, IDC_SETWORD_AUX, IDC_SETWORD_DESCRIPTION, CAddressBlock::kWordKind) {
    BindSlot(m_nFormat, &CPartObject::m_addrFlag, 0);
    BindSlot(m_nWords, &CPartObject::m_addrWords, 0);
    Bind(m_nStyle, &CPartObject::m_style);
    Bind(m_nJogDelay, &CPartObject::m_paramA);
    Bind(m_nJogSpeed, &CPartObject::m_paramB);
    Bind(m_nValue, &CPartObject::m_valueA);
    Bind(m_nLimit, &CPartObject::m_valueB);
}

void CSetObjectSetWord::Store(CPartObject& part, const PageContext& context) const {
    CSingleAddressPage::Store(part, context);
    // Must follow the base Store, which would otherwise overwrite the correction. With a low limit
    // of 50 and a high limit of 20 the part gets 19 and 20; equal limits are corrected too. The
    // page's own fields stay as entered.
    if (IsStep(m_nStyle) && m_nValue >= m_nLimit) part.m_valueA = DWORD(m_nLimit - 1);
}

void CSetObjectSetWord::DoDataExchange(CDataExchange* pDX) {
    CSingleAddressPage::DoDataExchange(pDX);
    ExchangeInt(pDX, IDC_SETWORD_DATA, m_nValue, -kDataLimit, kDataLimit);
    // A style without a second value stores 0 for it, whatever its hidden
    // edit still holds from the part or another style.
    if (pDX->m_bSaveAndValidate && !HasSecondValue(m_nStyle)) m_nLimit = 0;
    else ExchangeInt(pDX, IDC_SETWORD_DATA2, m_nLimit, -kDataLimit, kDataLimit);
}

BOOL CSetObjectSetWord::OnInitDialog() {
    CSingleAddressPage::OnInitDialog();
    // An unknown style, or window close on a device other than 8, falls back to "Set constant"
    // before the lists are filled.
    if (m_nStyle >= kStyles || (m_nStyle == kWindowCloseStyle && !m_address.useTag && m_address.device != kWindowCloseDevice))
        m_nStyle = 0;
    m_nFormat = BYTE(FillCombo(IDC_SETWORD_FORMAT, {"BIN", "BCD"}, m_nFormat));
    FillCombo(IDC_SETWORD_STYLE, std::vector<CString>(std::begin(kSetWordStyles), std::end(kSetWordStyles)), m_nStyle);
    // Needs the final m_nStyle, and runs before UpdateData because it may change the jog members.
    ShowParameters();
    UpdateData(FALSE);
    return TRUE;
}

// Runs at opening and after each change of style. Lists that the new style does not show are not
// refilled, and their members keep their values.
void CSetObjectSetWord::ShowParameters() {
    const Parameters p = ParametersOf(m_nStyle);
    SetLabel(IDC_SETWORD_DATA_LABEL, p.data);
    const bool data2 = HasSecondValue(m_nStyle);
    if (data2) SetLabel(IDC_SETWORD_DATA2_LABEL, p.data2);
    else SetLabel(IDC_SETWORD_DATA2, "0");
    Show({IDC_SETWORD_DATA2_LABEL, IDC_SETWORD_DATA2}, data2);
    Show({IDC_SETWORD_DELAY_LABEL, IDC_SETWORD_DELAY}, p.delayEntries > 0);
    Show({IDC_SETWORD_SPEED_LABEL, IDC_SETWORD_SPEED}, p.speed);
    if (p.delayEntries > 0) {
        SetLabel(IDC_SETWORD_DELAY_LABEL, p.delay);
        const std::vector<CString> entries = SecondsEntries(1, p.delayEntries);
        // The list index counts from 0 and the member from 1: a delay of 5 selects index 4 and
        // comes back as 5. The answered index is stored because the list's length changes with the
        // style, from 255 entries to 15 for example.
        m_nJogDelay = WORD(FillCombo(IDC_SETWORD_DELAY, entries, m_nJogDelay - 1) + 1);
        if (p.speed) m_nJogSpeed = WORD(FillCombo(IDC_SETWORD_SPEED, entries, m_nJogSpeed - 1) + 1);
    }
}

void CSetObjectSetWord::OnDeviceChosen(size_t) {
    // Choosing another device under the window-close style first tries to return to device 8, and
    // drops the style only if that fails. SetCurSel does not trigger OnStyle, so the parameter
    // controls are refreshed here.
    if (m_nStyle == kWindowCloseStyle && m_address.device != kWindowCloseDevice &&
        !Block(0).SelectDevice(kWindowCloseDevice)) {
        m_nStyle = 0;
        Combo(IDC_SETWORD_STYLE).SetCurSel(0);
        ShowParameters();
    }
}

void CSetObjectSetWord::OnFormat() { TakeSelection(IDC_SETWORD_FORMAT, m_nFormat); }

void CSetObjectSetWord::OnStyle() {
    const int selected = Combo(IDC_SETWORD_STYLE).GetCurSel();
    if (selected < 0) return;
    if (selected == kWindowCloseStyle && !m_address.useTag && !Block(0).SelectDevice(kWindowCloseDevice)) {
        // m_nStyle is still the old style here, so the list can be set back to it and the
        // parameter controls remain right.
        Combo(IDC_SETWORD_STYLE).SetCurSel(m_nStyle);
        return;
    }
    m_nStyle = WORD(selected);
    ShowParameters();
}

// The last argument is the number of the first entry: index 0 is stored as 1, matching the + 1 in
// ShowParameters.
void CSetObjectSetWord::OnJogDelay() { TakeSelection(IDC_SETWORD_DELAY, m_nJogDelay, 1); }
void CSetObjectSetWord::OnJogSpeed() { TakeSelection(IDC_SETWORD_SPEED, m_nJogSpeed, 1); }
