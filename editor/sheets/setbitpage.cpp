/*
 * Edits which bit a part sets and on which event. The style is the index in the style list, and it
 * limits the address: window-close styles need device 0 unless a tag is used. OnStyle and
 * OnDeviceChosen keep that rule from both sides, one when the style changes and the other when the
 * device does.
 */
#include "editor/sheets/setbitpage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectSetBit, CSingleAddressPage)
ON_CBN_SELCHANGE(IDC_SETBIT_STYLE, OnStyle)
ON_CBN_SELCHANGE(IDC_SETBIT_INTERVAL, OnInterval)
END_MESSAGE_MAP()

namespace {
// The position is the style number stored in the part, so the order must not change: 6 shows the
// interval list, and 7 and 8 need device 0.
const LPCTSTR kSetBitStyles[CSetObjectSetBit::kStyles] = {
    "ON",
    "OFF",
    "Toggle",
    "Momentary",
    "Set ON at window open",
    "Set OFF at window open",
    "Periodical toggle",
    "Set ON at window close",
    "Set OFF at window close",
    "Set ON at window maximized",
    "Set OFF at window maximized",
    "Set ON at window minimized",
    "Set OFF at window minimized",
    "Set ON at backlight off",
    "Set OFF at backlight off",
    "Set ON at enter success",
    "Set OFF at enter success",
    "Set ON at backlight on",
    "Set OFF at backlight on",
};
}  // namespace

CSetObjectSetBit::CSetObjectSetBit()
    : CSingleAddressPage(IDD_OBJ_SET_BIT, IDC_SETBIT_AUX, IDC_SETBIT_DESCRIPTION, CAddressBlock::kBitKind) {
    Bind(m_nStyle, &CPartObject::m_style);
    Bind(m_nInterval, &CPartObject::m_paramA);
}

BOOL CSetObjectSetBit::OnInitDialog() {
    CSingleAddressPage::OnInitDialog();
    // A style beyond the list, or a window-close style on another device, opens as "ON".
    if (m_nStyle >= kStyles || (NeedsHomeDevice(m_nStyle) && !m_address.useTag && m_address.device != 0)) m_nStyle = 0;
    FillCombo(IDC_SETBIT_STYLE, std::vector<CString>(std::begin(kSetBitStyles), std::end(kSetBitStyles)), m_nStyle);
    // The list starts at 0.0, so the index is the time in tenths: entry 15 is 1.5 seconds.
    m_nInterval = FillCombo(IDC_SETBIT_INTERVAL, SecondsEntries(0, kIntervals), m_nInterval);
    ShowInterval();
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectSetBit::ShowInterval() { Show({IDC_SETBIT_INTERVAL_LABEL, IDC_SETBIT_INTERVAL}, m_nStyle == 6); }

void CSetObjectSetBit::OnDeviceChosen(size_t) {
    // The device is first switched back to 0; only if that fails does the style give way.
    // SetCurSel sends no change message, so ShowInterval is called by hand.
    if (NeedsHomeDevice(m_nStyle) && m_address.device != 0 && !Block(0).SelectDevice(0)) {
        m_nStyle = 0;
        Combo(IDC_SETBIT_STYLE).SetCurSel(0);
        ShowInterval();
    }
}

void CSetObjectSetBit::OnStyle() {
    const int selected = Combo(IDC_SETBIT_STYLE).GetCurSel();
    if (selected < 0) return;
    if (NeedsHomeDevice(WORD(selected)) && !m_address.useTag && !Block(0).SelectDevice(0)) {
        // Device 0 could not be selected, so the list returns to the style still in m_nStyle.
        Combo(IDC_SETBIT_STYLE).SetCurSel(m_nStyle);
        return;
    }
    m_nStyle = WORD(selected);
    ShowInterval();
}

void CSetObjectSetBit::OnInterval() { TakeSelection(IDC_SETBIT_INTERVAL, m_nInterval); }
