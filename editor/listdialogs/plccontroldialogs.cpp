/*
 * Lists the PLC control entries of window 0 and edits one entry at a time in an item dialog. The
 * type of control steers that dialog: it decides the kind of address, whether the format list
 * shows and whether the macro list is enabled, so a change of type runs FillAddress again. A macro
 * is known by its position among the downloaded ones in the combo box, but by its id in the stored
 * entry. EditEntry copies the part into the dialog and copies the values back only after OK.
 */
#include "editor/listdialogs/plccontroldialogs.h"

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

namespace hmi {

namespace {
constexpr int kPlcControlWindow = 0;
constexpr CAddressBlock::Controls kControls{IDC_ITEM_AUX,    IDC_ITEM_TAG,           IDC_ITEM_DEVICE_LABEL,
                                           IDC_ITEM_DEVICE, IDC_ITEM_ADDRESS_LABEL, IDC_ITEM_ADDRESS};
// The position in this table becomes the stored type of control, so the order must agree with
// KindOf, kExecuteMacro and kListNames.
constexpr const char* kTypeNames[] = {"Change window",
                                      "Back light control",
                                      "Screen hardcopy",
                                      "Report printout",
                                      "Back light control(write back)",
                                      "Write data to PLC(current base window)",
                                      "General PLC control",
                                      "Execute macro program"};
// Indexed by the same type numbers as kTypeNames, for the list lines instead of the combo box.
constexpr const char* kListNames[] = {"Change window",
                                      "Back light control",
                                      "Screen hardcopy",
                                      "Report printout",
                                      "Back light control(write back)",
                                      "Write data to PLC(current base window)",
                                      "General PLC Control",
                                      "Execute macro program"};

// The project's downloaded macros in list order, n-th one.
const CMacroObject* DownloadedMacro(int n) {
    const CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc) return nullptr;
    for (POSITION pos = doc->m_macroList.GetHeadPosition(); pos;) {
        const auto* macro = static_cast<const CMacroObject*>(doc->m_macroList.GetNext(pos));
        // Only downloaded macros use up n: with A downloaded, B not and C downloaded, n = 1
        // answers C. FillMacroList fills the combo box in this order, so a combo position can be
        // passed as n.
        if (macro->m_downloaded && n-- == 0) return macro;
    }
    return nullptr;
}
}  // namespace

// ---- One entry --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPLCControlItemDialog, CDialog)
ON_CBN_SELCHANGE(IDC_ITEM_DEVICE, OnDevice)
ON_BN_CLICKED(IDC_ITEM_AUX, OnAux)
ON_BN_CLICKED(IDC_ITEM_TAG, OnTag)
ON_CBN_SELCHANGE(IDC_CONTROL_TYPE, OnControlType)
ON_CBN_SELCHANGE(IDC_CONTROL_MACRO, OnMacro)
ON_CBN_SELCHANGE(IDC_CONTROL_FORMAT, OnFormat)
END_MESSAGE_MAP()

CPLCControlItemDialog::CPLCControlItemDialog() : CDialog(IDD_PLC_CONTROL_ITEM), m_block(*this, kControls, m_address) {}

// Types 0, 3, 5 and 6 read a word; the rest, and a number outside the table, count as bit.
BYTE CPLCControlItemDialog::KindOf(int controlType) {
    switch (controlType) {
    case 0: case 3: case 5: case 6: return CAddressBlock::kWordKind;
    default: return CAddressBlock::kBitKind;
    }
}

int CPLCControlItemDialog::DownloadedMacroId(int n) {
    const CMacroObject* macro = DownloadedMacro(n);
    return macro ? int(macro->m_id) : -1;
}

void CPLCControlItemDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_CONTROL_DESCRIPTION, m_description);
    DDX_Text(pDX, IDC_ITEM_ADDRESS, m_address.address);
    // The limit is the one in the values, which CListAddress::Build also gives to the edit
    // control.
    DDV_MaxChars(pDX, m_address.address, m_address.maxChars);
}

BOOL CPLCControlItemDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox& format = ComboOf(*this, IDC_CONTROL_FORMAT);
    format.AddString("BIN");
    format.AddString("BCD");
    CComboBox& types = ComboOf(*this, IDC_CONTROL_TYPE);
    for (const char* name : kTypeNames) types.AddString(name);
    // The format list has two lines, 0 for BIN and 1 for BCD, so a larger stored value falls back
    // to BIN.
    if (m_format > 1) m_format = 0;
    // Corrected before the first use, since the type picks the address kind and the selected line
    // below.
    if (m_controlType < 0 || m_controlType >= kControlTypes) m_controlType = 0;
    // The block needs the PLC types before FillAddress builds its controls.
    m_block.SetTypes(m_plcType, m_auxType);
    FillAddress();
    types.SetCurSel(m_controlType);
    FillMacroList();
    // Runs after the build, so the edits show the values as the build left them.
    UpdateData(FALSE);
    return TRUE;
}

void CPLCControlItemDialog::FillMacroList() {
    CComboBox& macros = ComboOf(*this, IDC_CONTROL_MACRO);
    macros.ResetContent();
    int selected = -1;
    for (int n = 0; const CMacroObject* macro = DownloadedMacro(n); ++n) {
        macros.AddString(macro->m_name);
        // The first macro with the stored id wins. A new entry skips the match, because its
        // m_macroId is only the default of 1.
        if (selected < 0 && !m_isNew && int(macro->m_id) == m_macroId) selected = n;
    }
    const CKDDoc* doc = g_context.GetActiveDoc();
    // Without a match the first downloaded macro is taken, and only an existing entry is reported
    // as replaced. If the project has no macros, m_macroId keeps its value and nothing is
    // selected.
    if (selected < 0 && doc && !doc->m_macroList.IsEmpty()) {
        selected = 0;
        m_macroId = DownloadedMacroId(0);
        if (!m_isNew) m_macroIdReplaced = true;
    }
    macros.SetCurSel(selected);
    macros.EnableWindow(m_controlType == kExecuteMacro);
}

void CPLCControlItemDialog::FillAddress() {
    const BYTE kind = KindOf(m_controlType);
    CComboBox& format = ComboOf(*this, IDC_CONTROL_FORMAT);
    format.ShowWindow(kind == CAddressBlock::kWordKind ? SW_SHOW : SW_HIDE);
    format.SetCurSel(m_format);
    m_block.Build(kind);
    GetDlgItem(IDC_CONTROL_MACRO)->EnableWindow(m_controlType == kExecuteMacro);
}

void CPLCControlItemDialog::OnControlType() {
    const int selected = ComboOf(*this, IDC_CONTROL_TYPE).GetCurSel();
    if (selected < 0) return;
    // Typed text must be saved before FillAddress, whose rebuild writes the edit over from the
    // values.
    m_block.TakeAddress();
    m_controlType = selected;
    FillAddress();
}

void CPLCControlItemDialog::OnMacro() {
    const int selected = ComboOf(*this, IDC_CONTROL_MACRO).GetCurSel();
    // The combo box gives a position, while the entry stores the id, which still fits when the
    // order of the macros changes.
    if (selected >= 0) m_macroId = DownloadedMacroId(selected);
}

void CPLCControlItemDialog::OnFormat() {
    const int selected = ComboOf(*this, IDC_CONTROL_FORMAT).GetCurSel();
    if (selected >= 0) m_format = BYTE(selected);
}

// ---- The list ---------------------------------------------------------------

CPLCControlDialog::CPLCControlDialog()
    : CListObjectDialog(IDD_PLC_CONTROL, kPlcControl, kPlcControlWindow, {12, 68, 80}, " :\t") {}

CString CPLCControlDialog::MacroNameOf(int id) {
    for (int n = 0; const CMacroObject* macro = DownloadedMacro(n); ++n)
        if (int(macro->m_id) == id) return macro->m_name;
    return "Unknown (Error) !";
}

CString CPLCControlDialog::FormatEntry(CPartObject& part) {
    // Tag names are cut to six characters, so "MOTOR_RUN" shows as "MOTOR_..", and -1 turns the
    // tag check off.
    CString line = AddressLineText(part, 0, 6, -1);
    const int type = part.m_style;
    // Types 0 to 6 add their name and type 7 adds the macro's name as well. A type above 7 shows
    // the address alone, which keeps the index inside the table.
    if (type < CPLCControlItemDialog::kExecuteMacro) {
        line += CString("\t") + kListNames[type];
    } else if (type == CPLCControlItemDialog::kExecuteMacro) {
        line += CString("\t") + kListNames[type] + "\t" + MacroNameOf(part.m_paramA);
    }
    return line;
}

bool CPLCControlDialog::EditEntry(CPartObject& part, bool add) {
    CPLCControlItemDialog dialog;
    if (const CKDDoc* doc = Doc()) {
        dialog.m_plcType = WORD(doc->m_plcTypeIndex);
        dialog.m_auxType = doc->m_auxTypeIndex;
    }
    dialog.m_isNew = add;
    dialog.m_description = part.m_description;
    dialog.m_address = AddressOf(part, 0);
    // For Add, the format, type and macro id stay at the dialog's defaults 0, 0 and 1, even if the
    // template holds others. The description and address do come from the template.
    if (!add) {
        dialog.m_format = part.m_addrFlag[0];
        dialog.m_controlType = part.m_style;
        dialog.m_macroId = part.m_paramA;
    }
    // The dialog works on its own copies, so leaving here keeps the part as it was.
    if (dialog.DoModal() != IDOK) return false;
    part.m_description = dialog.m_description;
    StoreAddress(dialog.m_address, part, 0);
    part.m_style = WORD(dialog.m_controlType);
    part.m_addrFlag[0] = dialog.m_format;
    part.m_paramA = WORD(dialog.m_macroId);
    part.m_addrWords[0] = 2;
    return true;
}

}  // namespace hmi
