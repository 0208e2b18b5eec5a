/*
 * Runs the list of alarm scan entries and the dialog that edits one of them. EditEntry copies a
 * part into the dialog's members, runs the dialog modally and writes back after IDOK, so a
 * cancelled dialog leaves the part as it was. The content comes either from typing or from a
 * project label, and m_useLabel decides which; the handlers keep that flag, m_labelName, m_content
 * and the enabled state of the content box in step. LoadText has to run before DoModal, because
 * OnInitDialog builds the controls from the members it fills.
 */
#include "editor/listdialogs/alarmscandialogs.h"

#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/libdialogs/librarygrid.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/ui/labelmanagersheet.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

namespace hmi {

namespace {
// The order is that of the fields of Controls. A derived dialog brings its own template but shares
// this table, so its template needs the same control ids.
constexpr CAddressBlock::Controls kItemAddress{IDC_ITEM_AUX,    IDC_ITEM_TAG,           IDC_ITEM_DEVICE_LABEL,
                                              IDC_ITEM_DEVICE, IDC_ITEM_ADDRESS_LABEL, IDC_ITEM_ADDRESS};
constexpr int kAlarmScanWindow = 0;
}  // namespace

// ---- One entry --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAlarmScanItemDialog, CDialog)
ON_CBN_SELCHANGE(IDC_ITEM_DEVICE, OnDevice)
ON_BN_CLICKED(IDC_ITEM_AUX, OnAux)
ON_BN_CLICKED(IDC_ITEM_TAG, OnTag)
ON_BN_CLICKED(IDC_ITEM_ON, OnOn)
ON_BN_CLICKED(IDC_ITEM_OFF, OnOff)
ON_BN_CLICKED(IDC_ITEM_COLOR_ARROW, OnColorArrow)
ON_BN_CLICKED(IDC_ITEM_USE_LABEL, OnUseLabel)
ON_CBN_SELCHANGE(IDC_ITEM_LABEL, OnLabelChange)
ON_BN_CLICKED(IDC_ITEM_LABEL_LIBRARY, OnLabelLibrary)
END_MESSAGE_MAP()

CAlarmScanItemDialog::CAlarmScanItemDialog(UINT idd)
    : CDialog(idd ? idd : UINT(IDD_ALARM_SCAN_ITEM)), m_block(*this, kItemAddress, m_address) {}

// Defined here because the header only declares CPaintedBox, and unique_ptr needs the complete
// type to destroy it.
CAlarmScanItemDialog::~CAlarmScanItemDialog() = default;

// Without an active document the PLC and aux types keep their defaults, 0 and -1.
void CAlarmScanItemDialog::LoadText(CPartObject& part, bool add) {
    if (const CKDDoc* doc = g_context.GetActiveDoc()) {
        m_plcType = WORD(doc->m_plcTypeIndex);
        m_auxType = doc->m_auxTypeIndex;
    }
    // Address and label are taken from the part for a new entry too; only the text, font and
    // colour start afresh.
    m_address = AddressOf(part, 0);
    m_useLabel = part.m_usesLabel != 0;
    m_labelName = part.m_labelName;
    if (add) {
        m_content.Empty();
        m_fontIndex = 0;
        m_textColor = 211;
        return;
    }
    m_content = part.GetStateText(0, g_context.m_currentLanguage);
    // The part stores a font code from 1, the list an index from 0: code 2 gives index 1, while
    // code 0 is raised to index 0 and code 5 is cut to index 1.
    m_fontIndex = std::clamp(int(part.GetFontSize(0)) - 1, 0, 1);
    m_textColor = part.GetTextColor(0);
}

// Writes the address and label only; the caller stores the text, colour and flags. The hmi::
// prefix is needed because this method hides the free function of the same name.
void CAlarmScanItemDialog::StoreAddress(CPartObject& part) const {
    hmi::StoreAddress(m_address, part, 0);
    part.m_usesLabel = DWORD(m_useLabel);
    part.m_labelName = m_labelName;
}

void CAlarmScanItemDialog::Show(int id, bool show) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Each range check directly follows the exchange of its own field, so that a failed check points
// at the right control. The category limit is virtual, as the event log allows a higher one.
void CAlarmScanItemDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ITEM_ADDRESS, m_address.address);
    DDV_MaxChars(pDX, m_address.address, m_address.maxChars);
    DDX_Text(pDX, IDC_ITEM_CATEGORY, m_category);
    DDV_MinMaxInt(pDX, m_category, 0, MaxCategory());
    DDX_Text(pDX, IDC_ITEM_CONTENT, m_content);
    DDX_CBIndex(pDX, IDC_ITEM_FONT, m_fontIndex);
}

BOOL CAlarmScanItemDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The painter reads m_textColor at every paint, so a colour change needs only the member set
    // and the box invalidated.
    m_swatch = std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) {
        CBrush brush(g_context.PaletteColor(m_textColor));
        const CRect r(0, 0, w, h);
        dc.FillRect(&r, &brush);
    });
    m_swatch->SubclassDlgItem(IDC_ITEM_COLOR, this);
    auto* fonts = static_cast<CComboBox*>(GetDlgItem(IDC_ITEM_FONT));
    fonts->AddString("16");
    fonts->AddString("24");
    if (m_fontIndex < 0 || m_fontIndex > 1) m_fontIndex = 0;
    m_block.SetTypes(m_plcType, m_auxType);

    ShowLabelControls(m_useLabel != 0);
    CheckRadioButton(IDC_ITEM_ON, IDC_ITEM_OFF, m_alarmOn ? IDC_ITEM_ON : IDC_ITEM_OFF);
    m_block.Build(AddressKind());
    FillLabelList();
    // Runs after FillLabelList, which may have cleared m_useLabel or replaced m_labelName.
    if (m_useLabel) ContentFromLabel();
    GetDlgItem(IDC_ITEM_CONTENT)->EnableWindow(!m_useLabel);
    static_cast<CButton*>(GetDlgItem(IDC_ITEM_USE_LABEL))->SetCheck(m_useLabel ? BST_CHECKED : BST_UNCHECKED);
    // Comes last, when the font list has its strings and the index can select one.
    UpdateData(FALSE);
    return TRUE;
}

void CAlarmScanItemDialog::ShowLabelControls(bool show) {
    Show(IDC_ITEM_LABEL_TITLE, show);
    Show(IDC_ITEM_LABEL, show);
}

// The text is emptied first, so without a document the box ends up blank instead of keeping old
// text.
void CAlarmScanItemDialog::ContentFromLabel() {
    m_content.Empty();
    if (const CKDDoc* doc = g_context.GetActiveDoc())
        doc->GetLabelText(&m_content, m_labelName, g_context.m_currentLanguage, 0);
    SetDlgItemText(IDC_ITEM_CONTENT, m_content);
}

void CAlarmScanItemDialog::FillLabelList() {
    auto* labels = static_cast<CComboBox*>(GetDlgItem(IDC_ITEM_LABEL));
    auto* use = static_cast<CButton*>(GetDlgItem(IDC_ITEM_USE_LABEL));
    labels->ResetContent();
    const CKDDoc* doc = g_context.GetActiveDoc();
    // With no labels to choose from, an entry that used one loses its text and gets an editable,
    // empty box; text typed without a label is kept.
    if (!doc || doc->m_labelList.IsEmpty()) {
        if (m_useLabel) {
            m_content.Empty();
            SetDlgItemText(IDC_ITEM_CONTENT, m_content);
            GetDlgItem(IDC_ITEM_CONTENT)->EnableWindow(TRUE);
        }
        m_useLabel = 0;
        ShowLabelControls(false);
        use->SetCheck(BST_UNCHECKED);
        use->EnableWindow(FALSE);
        return;
    }
    ShowLabelControls(m_useLabel != 0);
    use->EnableWindow(TRUE);
    int selected = -1, n = 0;
    for (POSITION pos = doc->m_labelList.GetHeadPosition(); pos; ++n) {
        const auto* label = static_cast<const CLabelObject*>(doc->m_labelList.GetNext(pos));
        labels->AddString(label->m_name);
        // n doubles as the position in the combo box, which relies on the box keeping the order of
        // insertion. Of labels with equal names the first is selected.
        if (selected < 0 && label->m_name == m_labelName) selected = n;
    }
    // An unknown name is replaced by that of the first label. The list cannot be empty here, so
    // position 0 exists.
    if (selected < 0) {
        selected = 0;
        labels->GetLBText(0, m_labelName);
    }
    labels->SetCurSel(selected);
}

void CAlarmScanItemDialog::OnColorArrow() {
    WORD color = m_textColor;
    if (g_context.ChooseColor(color) && color != m_textColor) {
        m_textColor = color;
        m_swatch->Invalidate();
    }
}

// Switching either way replaces the content: ticking overwrites typed text with the label's, and
// unticking clears it.
void CAlarmScanItemDialog::OnUseLabel() {
    m_useLabel = static_cast<CButton*>(GetDlgItem(IDC_ITEM_USE_LABEL))->GetCheck() == BST_CHECKED;
    ShowLabelControls(m_useLabel != 0);
    if (m_useLabel) {
        ContentFromLabel();
    } else {
        m_content.Empty();
        SetDlgItemText(IDC_ITEM_CONTENT, m_content);
    }
    GetDlgItem(IDC_ITEM_CONTENT)->EnableWindow(!m_useLabel);
}

void CAlarmScanItemDialog::OnLabelChange() {
    auto* labels = static_cast<CComboBox*>(GetDlgItem(IDC_ITEM_LABEL));
    const int selected = labels->GetCurSel();
    if (selected < 0) return;
    labels->GetLBText(selected, m_labelName);
    ContentFromLabel();
}

void CAlarmScanItemDialog::OnLabelLibrary() {
    CLabelManagerSheet sheet("Label");
    if (sheet.DoModal() != IDOK) return;
    // The sheet may have changed the labels, so the list is rebuilt first; m_useLabel is tested
    // afterwards because an empty list turns it off.
    FillLabelList();
    if (m_useLabel) ContentFromLabel();
}

void CAlarmScanItemDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An empty text is refused only when it was to be typed; with a label in use it is accepted.
    if (m_content.IsEmpty() && !m_useLabel) {
        GotoDlgCtrl(GetDlgItem(IDC_ITEM_CONTENT));
        return;
    }
    EndDialog(IDOK);
}

// ---- The list ---------------------------------------------------------------

CAlarmScanDialog::CAlarmScanDialog() : CListObjectDialog(IDD_ALARM_SCAN, kAlarmScan, kAlarmScanWindow, {12, 52, 88}) {}

CString CAlarmScanDialog::FormatEntry(CPartObject& part) {
    return AddressLineText(part, 0, 5, CAddressBlock::kBitKind) +
           "\t" + ((part.m_paramA & 1) ? "On\t" : "Off\t") + part.GetStateText(0, g_context.m_currentLanguage);
}

bool CAlarmScanDialog::EditEntry(CPartObject& part, bool add) {
    CAlarmScanItemDialog dialog;
    dialog.LoadText(part, add);
    // Set before DoModal, since OnInitDialog checks the On or Off button from it.
    dialog.m_alarmOn = add ? 0 : (part.m_paramA & 1);
    dialog.m_category = add ? 0 : int(part.m_paramB);
    if (dialog.DoModal() != IDOK) return false;
    dialog.StoreAddress(part);
    part.m_stateCount = 1;
    // Bit 0 holds the trigger. An edit keeps the other bits, so 6 with the alarm on becomes 7,
    // while a new entry starts from 0 and ends as 0 or 1.
    part.m_paramA = WORD((add ? 0 : part.m_paramA & ~1u) | (dialog.m_alarmOn ? 1u : 0u));
    part.m_paramB = WORD(dialog.m_category);
    part.ReplaceStateText(dialog.m_content, BYTE(dialog.m_fontIndex + 1), 0, g_context.m_currentLanguage,
                          RECT{0, 0, 640, 640});
    part.m_textPos[0] = POINT{0, 0};
    part.SetTextColor(dialog.m_textColor, 0);
    part.m_hasText = 1;
    return true;
}

}  // namespace hmi
