/*
 * Edits one tag's fields, with the device list depending on the address mode. m_mode and m_device
 * follow the combo boxes as the user picks, while the typed name and address reach their members
 * through UpdateData in OnOK. The list and the selection handler number devices within the current
 * mode, so FillDeviceList must run after a mode change.
 */
#include "editor/ui/tagdialog.h"

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/namedrecords.h"
#include "editor/model/tagobject.h"
#include "editor/ui/projectplctype.h"
#include "editor/ui/taglabelids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CTagDialog, CDialog)
ON_CBN_SELCHANGE(IDC_TAG_MODE, OnSelchangeMode)
ON_CBN_SELCHANGE(IDC_TAG_DEVICE, OnSelchangeDevice)
END_MESSAGE_MAP()

CTagDialog::CTagDialog(CWnd* pParent) : CDialog(IDD_TAG, pParent) {}

BOOL CTagDialog::OnInitDialog() {
    auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_TAG_MODE));
    mode->AddString("Bit");
    mode->AddString("Word");
    mode->SetCurSel(m_mode);
    FillDeviceList();
    return CDialog::OnInitDialog();
}

void CTagDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_CodePageText(pDX, IDC_TAG_NAME, m_name);
    DDV_MaxLetters(pDX, m_name, kMaxNameChars);
    DDX_Text(pDX, IDC_TAG_ADDRESS, m_address);
}

// List positions count only the devices of m_mode: with rows bit, word, bit, the third row is
// position 1 of the bit list.
void CTagDialog::FillDeviceList() {
    auto* devices = static_cast<CComboBox*>(GetDlgItem(IDC_TAG_DEVICE));
    devices->ResetContent();
    const CPLCTypeLIB& lib = hmi::EditorPlcTypes();
    const WORD p = hmi::ActivePlcType();
    for (WORD row = 0; row < CPLCTypeLIB::kMaxRows; ++row)
        if (lib.GetDeviceKind(p, row) == m_mode) devices->AddString(lib.GetDeviceName(p, row));
    int position = lib.GetKindIndexOfDevice(p, m_device, m_mode);
    if (position >= devices->GetCount()) position = 0;
    devices->SetCurSel(position);
    // Read back from the position, so m_device follows the line shown, also when the position fell
    // back to 0.
    m_device = lib.GetDeviceCodeByKindIndex(p, WORD(position), m_mode);
}

void CTagDialog::OnSelchangeMode() {
    const int selected = static_cast<CComboBox*>(GetDlgItem(IDC_TAG_MODE))->GetCurSel();
    if (selected < 0) return;
    m_mode = BYTE(selected);
    FillDeviceList();
}

void CTagDialog::OnSelchangeDevice() {
    const int selected = static_cast<CComboBox*>(GetDlgItem(IDC_TAG_DEVICE))->GetCurSel();
    if (selected < 0) return;
    m_device = hmi::EditorPlcTypes().GetDeviceCodeByKindIndex(hmi::ActivePlcType(), WORD(selected), m_mode);
}

bool CTagDialog::NameTaken(const CString& name) const {
    // A tag being modified may keep its own name; any other exact match is
    // refused, so a rename cannot make two tags of one name.
    if (m_editing && name == m_originalName) return false;
    // Without an open project there is no list to clash with, and the name counts as free.
    const CKDDoc* doc = g_context.GetActiveDoc();
    return doc && hmi::FindByExactName<CTagObject>(doc->m_tagList, name) != nullptr;
}

void CTagDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An empty name or address keeps the dialog open without a message.
    if (m_name.IsEmpty() || m_address.IsEmpty()) return;
    if (NameTaken(m_name)) {
        MessageBox("\"" + m_name + "\" already exists.\n Enter a unique name !", nullptr, MB_OK);
        return;
    }
    EndDialog(IDOK);
}
