/*
 * Runs the event log list and its entry dialog, which extends the alarm scan dialog with word
 * addresses, conditions, print options and a write value. The trigger, print options, address type
 * and condition travel in one packed flags value: OnInitDialog unpacks it into members, and each
 * handler that changes such a member calls Repack. EditEntry stores m_flags and not the single
 * members, so a change without Repack would be lost. The address type also decides which controls
 * show and which kind of device the inherited address block lists.
 */
#include "editor/listdialogs/eventlogdialogs.h"

#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/ui/errorbox.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

namespace hmi {

namespace {
constexpr int kEventLogWindow = 0;
// The limit applies in both directions, so -32768 is not accepted.
constexpr int kValueLimit = 32767;
constexpr int kTooWideMessage = -55;
constexpr int kWarningBox = 48;
// The position is the condition code in the flags, so the order must not change.
constexpr const char* kConditions[] = {"<", ">", "=="};

// For flags 10, binary 1010, bit 3 gives 1 and bit 2 gives 0.
int Bit(int flags, int bit) { return (flags >> bit) & 1; }
}  // namespace

// ---- One entry --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEventLogItemDialog, CAlarmScanItemDialog)
ON_CBN_SELCHANGE(IDC_EVENT_ADDRESS_TYPE, OnAddressType)
ON_CBN_SELCHANGE(IDC_EVENT_FORMAT, OnFormat)
ON_CBN_SELCHANGE(IDC_EVENT_CONDITION, OnCondition)
ON_BN_CLICKED(IDC_EVENT_PRINT_TRIGGER, OnPrintTrigger)
ON_BN_CLICKED(IDC_EVENT_PRINT_RETURN, OnPrintReturn)
END_MESSAGE_MAP()

CEventLogItemDialog::CEventLogItemDialog() : CAlarmScanItemDialog(IDD_EVENT_LOG_ITEM) {}

// Each argument but the condition must be 0 or 1, or it would spill into the next bit. Trigger,
// print on return, word address and condition 2 give 1 + 4 + 8 + 32 = 45; unpacking 45 yields the
// same values, with 45 >> 4 = 2 as the condition.
int CEventLogItemDialog::PackFlags(int trigger, int printTrigger, int printReturn, int addressType, int condition) {
    return trigger + 2 * printTrigger + 4 * printReturn + 8 * addressType + 16 * condition;
}

void CEventLogItemDialog::Repack() {
    m_flags = PackFlags(m_alarmOn, m_printTrigger, m_printReturn, m_addressType, m_condition);
}

// Replaces the inherited exchange without calling it, so the shared fields are repeated here; a
// field added to the entry dialog has to be added in both.
void CEventLogItemDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ITEM_ADDRESS, m_address.address);
    DDV_MaxChars(pDX, m_address.address, m_address.maxChars);
    DDX_Text(pDX, IDC_EVENT_VALUE, m_conditionValue);
    DDV_MinMaxInt(pDX, m_conditionValue, -kValueLimit, kValueLimit);
    DDX_Text(pDX, IDC_ITEM_CATEGORY, m_category);
    DDV_MinMaxInt(pDX, m_category, 0, MaxCategory());
    DDX_Text(pDX, IDC_ITEM_CONTENT, m_content);
    DDX_CBIndex(pDX, IDC_ITEM_FONT, m_fontIndex);
    DDX_Text(pDX, IDC_EVENT_WRITE_VALUE, m_writeValue);
    DDV_MinMaxInt(pDX, m_writeValue, -kValueLimit, kValueLimit);
}

BOOL CEventLogItemDialog::OnInitDialog() {
    // Unpacked before the inherited OnInitDialog runs, because that checks the On or Off button
    // from m_alarmOn and builds the device list for AddressKind(), which returns m_addressType.
    m_alarmOn = Bit(m_flags, 0);
    m_printTrigger = Bit(m_flags, 1);
    m_printReturn = Bit(m_flags, 2);
    m_addressType = Bit(m_flags, 3);
    // Two bits can hold 3, but there are three conditions, so 3 is shown as 2, "==".
    m_condition = std::min((m_flags >> 4) & 3, 2);
    // Its closing UpdateData reaches the DoDataExchange above, so the condition and write values
    // are filled in without another call here.
    CAlarmScanItemDialog::OnInitDialog();
    CComboBox& type = ComboOf(*this, IDC_EVENT_ADDRESS_TYPE);
    type.AddString("Bit");
    type.AddString("Word");
    type.SetCurSel(m_addressType);
    CComboBox& format = ComboOf(*this, IDC_EVENT_FORMAT);
    format.AddString("BIN");
    format.AddString("BCD");
    // Any format code other than 0 or 1 is shown as BIN.
    if (m_bcd > 1) m_bcd = 0;
    format.SetCurSel(m_bcd);
    CComboBox& condition = ComboOf(*this, IDC_EVENT_CONDITION);
    for (const char* c : kConditions) condition.AddString(c);
    condition.SetCurSel(m_condition);
    static_cast<CButton*>(GetDlgItem(IDC_EVENT_PRINT_TRIGGER))->SetCheck(m_printTrigger);
    static_cast<CButton*>(GetDlgItem(IDC_EVENT_PRINT_RETURN))->SetCheck(m_printReturn);
    ShowKindControls();
    return TRUE;
}

void CEventLogItemDialog::ShowKindControls() {
    const bool word = m_addressType == 1;
    for (int id : {IDC_EVENT_FORMAT, IDC_EVENT_CONDITION_LABEL, IDC_EVENT_CONDITION, IDC_EVENT_VALUE}) Show(id, word);
    for (int id : {IDC_EVENT_TRIGGER_LABEL, IDC_ITEM_ON, IDC_ITEM_OFF}) Show(id, !word);
}

void CEventLogItemDialog::OnAddressType() {
    const int selected = ComboOf(*this, IDC_EVENT_ADDRESS_TYPE).GetCurSel();
    // Picking the current type again changes nothing and leaves the address block alone.
    if (selected < 0 || selected == m_addressType) return;
    // The address is taken under the old type; after the switch AddressKind() already returns the
    // new one for Build.
    m_block.TakeAddress();
    m_addressType = selected;
    ShowKindControls();
    m_block.Build(AddressKind());
    Repack();
}

// The format is stored apart from the flags, so no Repack is needed.
void CEventLogItemDialog::OnFormat() {
    const int selected = ComboOf(*this, IDC_EVENT_FORMAT).GetCurSel();
    if (selected >= 0) m_bcd = BYTE(selected);
}

// Reached through the inherited OnOn and OnOff, so the flags follow the radio buttons too.
void CEventLogItemDialog::SetTrigger(int on) {
    m_alarmOn = on;
    Repack();
}

void CEventLogItemDialog::OnCondition() {
    const int selected = ComboOf(*this, IDC_EVENT_CONDITION).GetCurSel();
    if (selected < 0) return;
    m_condition = selected;
    Repack();
}

void CEventLogItemDialog::OnPrintTrigger() {
    // The comparison yields exactly 0 or 1, as PackFlags requires.
    m_printTrigger = static_cast<CButton*>(GetDlgItem(IDC_EVENT_PRINT_TRIGGER))->GetCheck() == BST_CHECKED;
    Repack();
}

void CEventLogItemDialog::OnPrintReturn() {
    m_printReturn = static_cast<CButton*>(GetDlgItem(IDC_EVENT_PRINT_RETURN))->GetCheck() == BST_CHECKED;
    Repack();
}

void CEventLogItemDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    CWnd* content = GetDlgItem(IDC_ITEM_CONTENT);
    // Unlike the alarm scan dialog, this one refuses an empty text even when it comes from a
    // label.
    if (m_content.IsEmpty()) {
        GotoDlgCtrl(content);
        return;
    }
    // The log shows the text on one line of the panel: it must fit window 0.
    CBaseObject probe;
    // Dividing by the zoom brings the measured width to the scale of the window: 700 at zoom 2
    // counts as 350. The lower bound of 1 prevents a division by zero.
    const int width = int(probe.GetTextExtent(m_content, BYTE(m_fontIndex + 1)).cx) / std::max(1, g_context.m_zoom);
    const CKDDoc* doc = g_context.GetActiveDoc();
    // Without a document the width is 0, so a text of any positive width is refused. A text
    // exactly as wide as the window passes.
    const int window = doc ? int(doc->GetWindowSize(kEventLogWindow).cx) : 0;
    if (width > window) {
        CErrorBox().Show(kTooWideMessage, kWarningBox, CEditorContext::IntToString(window));
        GotoDlgCtrl(content);
        return;
    }
    EndDialog(IDOK);
}

// ---- The list ---------------------------------------------------------------

CEventLogDialog::CEventLogDialog() : CListObjectDialog(IDD_EVENT_LOG, kEventLog, kEventLogWindow, {16, 56, 96, 140}) {}

// Bit entries show the trigger and "None" for the value, word entries the condition and its value.
// Flags 40 = 8 + 32 with value 100 give "==" and "100".
CString CEventLogDialog::FormatEntry(CPartObject& part) {
    const int flags = part.m_paramA;
    const int addressType = Bit(flags, 3);
    CString line = AddressLineText(part, 0, 5, addressType) + "\t";
    if (addressType == 0) {
        line += Bit(flags, 0) ? "On\t" : "Off\t";
        line += "None\t";
    } else {
        const int condition = (flags >> 4) & 3;
        if (condition < 3) line += CString(kConditions[condition]) + "\t";
        // The value is stored unsigned; the cast to LONG brings the sign back, so 0xFFFFFFFB reads
        // -5.
        line += CEditorContext::IntToString(int(LONG(part.m_valueA))) + "\t";
    }
    return line + part.GetStateText(0, g_context.m_currentLanguage);
}

bool CEventLogDialog::EditEntry(CPartObject& part, bool add) {
    CEventLogItemDialog dialog;
    dialog.LoadText(part, add);
    // Read for a new entry as well, whereas the flags, values and category then stay at the
    // dialog's zeros.
    dialog.m_bcd = part.m_addrFlag[0];
    if (!add) {
        dialog.m_flags = part.m_paramA;
        dialog.m_conditionValue = int(LONG(part.m_valueA));
        dialog.m_category = part.m_paramB;
        // The write value shares the unsigned 16-bit m_style, so 65535 is read back as -1.
        dialog.m_writeValue = SHORT(part.m_style);
    }
    if (dialog.DoModal() != IDOK) return false;
    dialog.StoreAddress(part);
    part.m_paramA = WORD(dialog.m_flags);
    part.m_paramB = WORD(dialog.m_category);
    part.m_addrFlag[0] = dialog.m_bcd;
    part.m_valueA = DWORD(dialog.m_conditionValue);
    part.m_style = WORD(SHORT(dialog.m_writeValue));
    // An entry watches a single bit or word, so the count is fixed at 1.
    part.m_addrWords[0] = 1;
    part.m_stateCount = 1;
    part.m_textPos[0] = POINT{0, 0};
    part.SetStateText(dialog.m_content, BYTE(dialog.m_fontIndex + 1), 0, g_context.m_currentLanguage,
                      RECT{0, 0, 640, 640}, TRUE);
    part.SetTextColor(dialog.m_textColor, 0);
    part.m_hasText = 1;
    return true;
}

}  // namespace hmi
