/*
 * Builds the text of a PLC call from a dialog and places it in the macro source.
 * CApiInsertButton::OnLButtonUp drives a run: it collects the variables known at the call's place,
 * hands the dialog the PLC types, the symbols and the call being edited, shows it and writes the
 * result back through the editor. That order matters, because the device list needs the type slots
 * and LoadCallRecord looks up positions in lists already filled. Change handlers keep the dialog's
 * text members current, and SaveCallRecord turns them into the call's text.
 */
#include "editor/macro/plcapidialog.h"

#include <cstdlib>

#include "editor/libraries/plctypelib.h"
#include "editor/macro/macroeditctrl.h"
#include "editor/macro/macroids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/messagebox.h"

namespace {

constexpr int kDeviceRows = 255;
constexpr BYTE kBitDevice = 0;
constexpr BYTE kWordDevice = 1;
constexpr int kLinkSuffixLength = 3;  // "plc" or "aux"

const char* TypeName(int type) {
    switch (type) {
    case 0: return "void";
    case 1: return "bool";
    case 2: return "char";
    case 3: return "short";
    case 4: return "int";
    case 5: return "float";
    default: return nullptr;
    }
}

// The first entry equal to text, else 0.
int PositionOf(const std::vector<CString>& list, const CString& text) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return int(i);
    return 0;
}

// A decimal integer as the C library reads one: leading blanks and a sign,
// digits up to the first other character, 0 when no digit comes first.
long ReadDecimal(const CString& text) { return std::strtol(text, nullptr, 10); }

}  // namespace

// Leaves out m_textStart and m_textEnd, which the button sets from the editor's positions.
void CPLCApiCall::CopyTexts(const CPLCApiCall& other) {
    m_function = other.m_function;
    m_typeName = other.m_typeName;
    m_variable = other.m_variable;
    m_arrayItem = other.m_arrayItem;
    m_device = other.m_device;
    m_dataFormat = other.m_dataFormat;
    m_callText = other.m_callText;
    m_address = other.m_address;
    m_size = other.m_size;
}

// Shared by all dialog objects: 0 is the plc link, 1 the aux link. The constructor resets it and
// LoadCallRecord sets it from the call being edited.
BYTE CPLCApiDialog::s_auxLink = 0;

BEGIN_MESSAGE_MAP(CPLCApiDialog, CDialog)
ON_CBN_SELCHANGE(IDC_API_FUNCTION, OnFunctionChange)
ON_CBN_SELCHANGE(IDC_API_VARIABLE, OnVariableChange)
ON_CBN_SELCHANGE(IDC_API_DEVICE, OnDeviceChange)
ON_CBN_SELCHANGE(IDC_API_FORMAT, OnFormatChange)
ON_EN_CHANGE(IDC_API_DEVICE_ADDRESS, OnAddressChange)
ON_EN_CHANGE(IDC_API_SIZE, OnSizeChange)
ON_EN_CHANGE(IDC_API_ARRAY_ITEM, OnArrayItemChange)
ON_BN_CLICKED(IDC_API_AUX, OnAuxClicked)
END_MESSAGE_MAP()

CPLCApiDialog::CPLCApiDialog(CWnd* pParent) : CDialog(IDD_PLC_API, pParent) { s_auxLink = 0; }

void CPLCApiDialog::SetPlcTypes(const CPLCTypeLIB* lib, int plcTypeIndex, int auxTypeIndex) {
    m_plcTypes = lib;
    m_plcTypeIndex = plcTypeIndex;
    m_auxTypeIndex = auxTypeIndex;
}

// Appends to list, so callers that refill it clear it first. A missing library or a negative slot
// adds nothing, and rows of a kind other than bit or word are passed over.
void CPLCApiDialog::FillDevices(std::vector<CString>& list, int slot) const {
    if (!m_plcTypes || slot < 0) return;
    for (int d = 0; d < kDeviceRows; ++d) {
        const BYTE kind = m_plcTypes->GetDeviceKind(WORD(slot), WORD(d));
        if (kind == kBitDevice || kind == kWordDevice) list.push_back(m_plcTypes->GetDeviceName(WORD(slot), WORD(d)));
    }
}

void CPLCApiDialog::FillDeviceList(std::vector<CString>& list) const { FillDevices(list, m_plcTypeIndex); }
void CPLCApiDialog::FillAuxDeviceList(std::vector<CString>& list) const { FillDevices(list, m_auxTypeIndex); }

void CPLCApiDialog::LoadMacroSymbols(const std::vector<MacroSymbol>& variables) {
    m_functions = {"GetData", "SetData"};
    for (const MacroSymbol& v : variables) {
        // Names, array flags and counts get one entry for each variable and share its index, which
        // is also its position in the combo.
        m_varNames.push_back(v.name);
        m_varArrays.push_back(v.array ? "TRUE" : "FALSE");
        m_varCounts.push_back(v.count);
        if (const char* type = TypeName(v.type)) m_varTypes.push_back(type);
    }
    m_devices.clear();
    FillDeviceList(m_devices);
    m_formats = {"Bin", "Bcd"};
}

void CPLCApiDialog::LoadCallRecord(const CPLCApiCall* call) {
    m_functionPos = m_variablePos = m_typePos = m_devicePos = m_formatPos = 0;
    if (!call) {
        m_size.Empty();
        return;
    }
    m_function = call->m_function;
    m_typeName = call->m_typeName;
    m_variable = call->m_variable;
    m_arrayItem = call->m_arrayItem;
    m_device = call->m_device;
    m_dataFormat = call->m_dataFormat;
    m_callText = call->m_callText;
    m_address = call->m_address;
    m_size = call->m_size;
    // Binplc splits into the link plc, which picks the device list to load, and the format Bin,
    // which is looked up further down. The list must be in place before m_device is searched in
    // it.
    const CString suffix = m_dataFormat.Right(kLinkSuffixLength);
    m_devices.clear();
    if (suffix == "plc") {
        FillDeviceList(m_devices);
        s_auxLink = 0;
    } else if (suffix == "aux") {
        FillAuxDeviceList(m_devices);
        s_auxLink = 1;
    }
    // The variable text of an array element carries its index.
    CString name = m_variable;
    if (const int bracket = name.Find('['); bracket >= 0) name = name.Left(bracket);
    m_functionPos = PositionOf(m_functions, m_function);
    m_variablePos = PositionOf(m_varNames, name);
    m_typePos = PositionOf(m_varTypes, m_typeName);
    m_devicePos = PositionOf(m_devices, m_device);
    m_formatPos = PositionOf(m_formats, m_dataFormat.Left(m_dataFormat.GetLength() - kLinkSuffixLength));
}

CString CPLCApiDialog::ComboText(int id) const {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
    CString text;
    const int sel = combo ? combo->GetCurSel() : -1;
    if (sel >= 0) combo->GetLBText(sel, text);
    return text;
}

BOOL CPLCApiDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const struct {
        int id;
        const std::vector<CString>& list;
        int pos;
    } combos[] = {{IDC_API_FUNCTION, m_functions, m_functionPos},
                  {IDC_API_VARIABLE, m_varNames, m_variablePos},
                  {IDC_API_DEVICE, m_devices, m_devicePos},
                  {IDC_API_FORMAT, m_formats, m_formatPos}};
    // List positions are used as combo positions, so the combos must keep the order in which
    // entries are added. An empty list gets no selection.
    for (const auto& c : combos) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(c.id));
        for (const CString& entry : c.list) combo->AddString(entry);
        if (c.pos < int(c.list.size())) combo->SetCurSel(c.pos);
    }
    // Takes over what the combos really show, since a text that was not found fell back to the
    // first entry. For the format this also removes the link suffix, Binplc becoming Bin, so that
    // SaveCallRecord can append it afresh.
    m_function = ComboText(IDC_API_FUNCTION);
    m_device = ComboText(IDC_API_DEVICE);
    m_dataFormat = ComboText(IDC_API_FORMAT);
    const CString variable = ComboText(IDC_API_VARIABLE);
    ShowVariable(m_varNames.empty() ? -1 : m_variablePos);
    if (m_varNames.empty()) m_variable.Empty();
    else m_variable = variable;
    if (m_typePos < int(m_varTypes.size())) m_typeName = m_varTypes[size_t(m_typePos)];
    SetDlgItemText(IDC_API_TYPE_NAME, m_typeName);
    // Copies, because setting an edit field raises EN_CHANGE and the handlers then write into
    // m_address and m_size while the text is being passed.
    const CString address = m_address, size = m_size;
    SetDlgItemText(IDC_API_DEVICE_ADDRESS, address);
    SetDlgItemText(IDC_API_SIZE, size);
    CheckDlgButton(IDC_API_AUX, s_auxLink == 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// Shows the array item field for variable index (none: -1).
void CPLCApiDialog::ShowVariable(int index) {
    m_isArray = index >= 0 && size_t(index) < m_varArrays.size() &&
                (m_varArrays[size_t(index)] == "TRUE" || m_varArrays[size_t(index)] == "true");
    CWnd* item = GetDlgItem(IDC_API_ARRAY_ITEM);
    if (m_isArray) {
        // A count of 10 allows the indexes 0 to 9. OnOK compares with this value only while
        // m_isArray is set.
        m_highestIndex = m_varCounts[size_t(index)] - 1;
        const CString text = m_arrayItem;
        item->EnableWindow(TRUE);
        SetDlgItemText(IDC_API_ARRAY_ITEM, text);
    } else {
        item->EnableWindow(FALSE);
    }
}

void CPLCApiDialog::OnFunctionChange() { m_function = ComboText(IDC_API_FUNCTION); }
void CPLCApiDialog::OnDeviceChange() { m_device = ComboText(IDC_API_DEVICE); }
void CPLCApiDialog::OnFormatChange() { m_dataFormat = ComboText(IDC_API_FORMAT); }
void CPLCApiDialog::OnAddressChange() { GetDlgItemText(IDC_API_DEVICE_ADDRESS, m_address); }
void CPLCApiDialog::OnSizeChange() { GetDlgItemText(IDC_API_SIZE, m_size); }
void CPLCApiDialog::OnArrayItemChange() { GetDlgItemText(IDC_API_ARRAY_ITEM, m_arrayItem); }

void CPLCApiDialog::OnVariableChange() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_API_VARIABLE));
    const int sel = combo->GetCurSel();
    if (sel < 0) return;
    m_variablePos = sel;
    m_variable = ComboText(IDC_API_VARIABLE);
    // Type names are listed per variable; a variable of an unlisted type has none.
    if (size_t(sel) < m_varTypes.size()) m_typeName = m_varTypes[size_t(sel)];
    SetDlgItemText(IDC_API_TYPE_NAME, m_typeName);
    ShowVariable(sel);
}

void CPLCApiDialog::OnAuxClicked() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_API_DEVICE));
    const int previous = combo->GetCurSel();
    combo->ResetContent();
    m_devices.clear();
    if (IsDlgButtonChecked(IDC_API_AUX) == BST_CHECKED) {
        FillAuxDeviceList(m_devices);
        s_auxLink = 1;
    } else {
        FillDeviceList(m_devices);
        s_auxLink = 0;
    }
    for (const CString& name : m_devices) combo->AddString(name);
    // The same position when the new list has it, else its first device.
    const int count = int(m_devices.size());
    combo->SetCurSel(count == 0 ? -1 : previous >= 0 && previous < count ? previous : 0);
    // SetCurSel sends no CBN_SELCHANGE, so m_device has to be read here; otherwise it would still
    // name a device of the other link.
    m_device = ComboText(IDC_API_DEVICE);
}

void CPLCApiDialog::OnOK() {
    if (m_isArray) {
        const long index = ReadDecimal(m_arrayItem);
        if (index < 0 || index > m_highestIndex) {
            AfxMessageBox("array index error", MB_OK);
            return;
        }
    }
    EndDialog(IDOK);
}

// Call it once after OK: the link suffix is appended to m_dataFormat itself, so a second call
// would add it again. The place in the source is left to the caller.
void CPLCApiDialog::SaveCallRecord(CPLCApiCall& call) {
    call.m_function = m_function;
    call.m_typeName = m_typeName;
    call.m_arrayItem = m_arrayItem;
    call.m_device = m_device;
    call.m_address = m_address;
    call.m_size = m_size;
    CString variable = m_variable;
    if (m_isArray) variable += "[" + m_arrayItem + "]";
    call.m_variable = variable;
    m_dataFormat += s_auxLink == 0 ? "plc" : "aux";
    call.m_dataFormat = m_dataFormat;
    const CString device = m_device + "_" + m_dataFormat;
    // With GetData, Buf[3], device D, format Bin, the plc link, address 100 and size 2 this gives
    // GetData(Buf[3] ,D_Binplc ,100,2). RelocateCalls searches for this exact text, blanks
    // included.
    m_callText = m_function + "(" + variable + " ," + device + " ," + m_address + "," + m_size + ")";
    call.m_callText = m_callText;
}

void CApiInsertButton::OnLButtonUp(UINT nFlags, CPoint point) {
    CMacroEditCtrl* editor = m_editor;
    if (!editor) return;
    // Mode 0 with a current call edits that call; mode 1 places a new one at m_insertPos.
    const bool editing = m_mode == 0 && editor->m_currentCall;
    const long place = editing ? editor->m_currentCall->m_textStart : editor->m_insertPos;
    // The variables declared before the call's place.
    CString before;
    const long length = editor->GetTextLength();
    // Limits the end to the text: place 20 in a text of 23 characters gives 23.
    const long keep = place + 6 < 0 ? 0 : place + 6 > length ? length : place + 6;
    editor->GetTextRange(0, int(keep), before);
    std::vector<MacroSymbol> variables;
    {
        CMacroCompiler compiler;
        compiler.BuildSymbolList(before, variables);
    }

    CPLCApiDialog dialog(editor->GetParent());
    dialog.SetPlcTypes(editor->PlcTypes(), editor->PlcTypeIndex(), editor->AuxTypeIndex());
    dialog.LoadMacroSymbols(variables);
    dialog.LoadCallRecord(editing ? editor->m_currentCall : nullptr);
    if (dialog.DoModal() == IDOK) {
        CPLCApiCall record;
        dialog.SaveCallRecord(record);
        if (editing) {
            CPLCApiCall& call = *editor->m_currentCall;
            // m_relocate is 0 here, so the change this raises cannot drop the record that call
            // refers to. The old end is needed for the replacement and is updated after it.
            editor->InsertText(call.m_textStart, call.m_textEnd, record.m_callText);
            call.m_textEnd = call.m_textStart + record.m_callText.GetLength();
            call.CopyTexts(record);
        } else if (m_mode == 1 && place >= 0) {
            // Covers six of the placeholder's eight blanks, so two remain behind the call. The
            // record joins m_apiCalls after the text is in, once its place is known.
            editor->InsertText(place, place + 6, record.m_callText);
            auto call = std::make_unique<CPLCApiCall>();
            call->CopyTexts(record);
            call->m_textStart = place;
            call->m_textEnd = place + record.m_callText.GetLength();
            editor->m_apiCalls.push_back(std::move(call));
        }
    } else if (editing) {
        CPLCApiCall& call = *editor->m_currentCall;
        // Cancel writes the unchanged text back: the change it raises runs OnChange, which lifts
        // the read-only state set for the edit.
        editor->InsertText(call.m_textStart, call.m_textEnd, call.m_callText);
    } else if (m_mode == 1 && place >= 0) {
        // Cancelling a new call removes the whole eight-blank placeholder.
        editor->InsertText(place, place + 8, CString());
    }
    // Relocation was held off while an existing call was rewritten; later edits need it again to
    // follow the calls.
    editor->m_relocate = 1;
    // The run is over: a later Insert asks for a new call again.
    editor->m_editingCall = 0;
    editor->EnableWindow(TRUE);
    editor->SetFocus();
    CButton::OnLButtonUp(nFlags, point);
}
