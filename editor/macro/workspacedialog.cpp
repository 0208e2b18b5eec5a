/*
 * Edits one macro and turns its text into instructions kept in a MacroRecord. LoadMacro chooses
 * between a given record and a new macro, and m_record, m_isNew and m_compiled carry that choice
 * to OnCompile and OnExit. OnCompile takes id, name and source from the controls, runs the
 * compiler, encodes the linked code into the record and passes the record to the owner dialog.
 * OnExit stores a named new macro that has not been compiled, as source without code. Closing just
 * hides the window, so one object can edit one macro after another.
 */
#include "editor/macro/workspacedialog.h"

#include <cstdlib>

#include "editor/compiler/macromanager.h"
#include "editor/compiler/macrorecord.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/macro/macrodialog.h"
#include "editor/macro/macroids.h"
#include "editor/model/editorcontext.h"
#include "formats/macroinstruction.h"
#include "platform/ui/winapp.h"
#include "platform/ui/listbox.h"
#include "platform/ui/styles.h"

namespace {
constexpr const char* kNoSource = "no source program";
constexpr const char* kNoName = "Please input a macro name";
}  // namespace

BEGIN_MESSAGE_MAP(CWorkSpaceDialog, CDialog)
ON_BN_CLICKED(IDC_WORKSPACE_COMPILE, OnCompile)
ON_BN_CLICKED(IDC_WORKSPACE_EXIT, OnExit)
ON_BN_CLICKED(IDC_WORKSPACE_PLC_API, OnPlcApi)
ON_BN_CLICKED(IDC_WORKSPACE_HELP, OnHelp)
ON_LBN_SELCHANGE(IDC_WORKSPACE_MESSAGES, OnMessageSelected)
END_MESSAGE_MAP()

CWorkSpaceDialog::CWorkSpaceDialog() { m_nIDTemplate = IDD_WORKSPACE; }
// Defined here, where MacroRecord is a complete type: the header only forward declares it, and the
// unique_ptr member needs the full type to delete it.
CWorkSpaceDialog::~CWorkSpaceDialog() = default;

BOOL CWorkSpaceDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    BindControl(IDC_WORKSPACE_SOURCE, m_editor);
    m_compiler.AttachWindows(this);
    const CPLCTypeLIB* lib = g_context.m_plcTypeLib;
    if (m_owner && lib) {
        const CKDDoc& doc = m_owner->Document();
        // The compiler gets a bare pointer to the lookup, so the member has to own it for as long
        // as the compiler may use it.
        m_plcLookup = std::make_unique<CPLCTypeMacroLookup>(*lib);
        MacroPlcSettings settings;
        settings.plcTypeIndex = doc.m_plcTypeIndex;
        settings.auxTypeIndex = doc.m_auxTypeIndex;
        settings.multiStation = doc.m_addressMode != 0;
        settings.plcStation = doc.m_plcStation;
        m_compiler.SetPlcLookup(m_plcLookup.get(), settings);
        m_editor.SetPlcTypes(lib, doc.m_plcTypeIndex, doc.m_auxTypeIndex);
    }
    m_editor.Initialize();
    return TRUE;
}

CListBox& CWorkSpaceDialog::Messages() const {
    // The result of GetDlgItem is dereferenced unchecked, so the window and its list must exist;
    // AddLine and Clear test IsWindow first for that reason.
    return *static_cast<CListBox*>(GetDlgItem(IDC_WORKSPACE_MESSAGES));
}

void CWorkSpaceDialog::AddLine(const CString& line) {
    if (IsWindow()) Messages().AddString(line);
}

bool CWorkSpaceDialog::LoadMacro(MacroRecord* record) {
    m_newRecord.reset();
    if (record) {
        SetDlgItemText(IDC_WORKSPACE_NAME, record->m_name);
        m_editor.m_lastAction = CMacroEditCtrl::kUnknown;  // colour the whole text
        m_editor.SetWindowText(record->m_source);
        SetDlgItemText(IDC_WORKSPACE_ID, CEditorContext::IntToString(record->m_id));
        m_record = record;
        m_isNew = false;
    } else {
        m_record = nullptr;
        m_isNew = true;
        SetDlgItemText(IDC_WORKSPACE_ID, CEditorContext::IntToString(m_newId));
        m_editor.m_lastAction = CMacroEditCtrl::kUnknown;
        m_editor.SetWindowText(kSourceTemplate);
    }
    // Reset on each load, so that OnExit can tell a new macro that still has to be stored from one
    // that a compile has already handed to the owner.
    m_compiled = false;
    return record != nullptr;
}

void CWorkSpaceDialog::Clear() {
    if (IsWindow()) {
        m_editor.SetWindowText("");
        SetDlgItemText(IDC_WORKSPACE_ID, "");
        SetDlgItemText(IDC_WORKSPACE_NAME, "");
        Messages().ResetContent();
    }
    m_editor.ClearApiCalls();
}

void CWorkSpaceDialog::ForgetRecord() {
    m_record = nullptr;
    m_isNew = false;
    m_newRecord.reset();
    Clear();
    Hide();
}

// The record itself is skipped in the search, so compiling a macro again keeps its own id. Only an
// id held by another record is replaced by the next free one.
int CWorkSpaceDialog::ResolveId(int typedId, const MacroRecord* record) const {
    if (!m_owner) return typedId;
    const CMacroManager& manager = m_owner->m_manager;
    for (int i = 0; i < manager.GetRecordCount(); ++i) {
        const MacroRecord* other = manager.GetRecord(i);
        if (other != record && other->m_id == typedId) return m_owner->NextFreeId();
    }
    return typedId;
}

// Text that does not start with a number gives 0. A typed 2147483649 loses its top bit and becomes
// 1.
int CWorkSpaceDialog::TypedId() const {
    CString text;
    GetDlgItemText(IDC_WORKSPACE_ID, text);
    // Digits only; a number past the id range keeps its low bits, as ids do.
    return int(std::strtoul(text, nullptr, 10) & 0x7FFFFFFF);
}

void CWorkSpaceDialog::OnCompile() {
    CListBox& messages = Messages();
    messages.ResetContent();
    if (m_isNew || !m_record) {
        // m_newRecord keeps ownership until the owner dialog takes it. A compile that stops early
        // for want of text or a name leaves both pointers in place, and the next compile goes on
        // with the same record.
        m_newRecord = std::make_unique<MacroRecord>();
        m_record = m_newRecord.get();
        m_isNew = false;
    } else {
        m_record->FreeBuffers();
    }
    MacroRecord& record = *m_record;
    CString source;
    m_editor.GetWindowText(source);
    m_compiler.SetSource(source);
    record.m_source = source;
    if (source.IsEmpty()) {
        messages.AddString(kNoSource);
        return;
    }
    record.m_id = ResolveId(TypedId(), &record);
    CString name;
    GetDlgItemText(IDC_WORKSPACE_NAME, name);
    if (name.IsEmpty()) {
        messages.AddString(kNoName);
        return;
    }
    record.m_name = m_owner ? m_owner->MakeUniqueName(name, &record) : name;

    m_compiler.SetMacroName(record.m_name);
    m_compiler.Compile();
    if (m_compiler.HasNoErrors()) {
        const std::vector<hmi::macro::MacroInstruction> code = m_compiler.Link();
        // Instructions have a fixed size, so number i starts at i * kInstructionSize and the
        // buffer can be sized once before encoding.
        record.m_code.resize(code.size() * hmi::macro::kInstructionSize);
        for (size_t i = 0; i < code.size(); ++i)
            hmi::macro::EncodeInstruction(code[i], record.m_code.data() + i * hmi::macro::kInstructionSize);
        record.m_downloaded = 1;
        record.m_instrCount = int(code.size());
        messages.AddString(" 0 error(s)");
    } else {
        record.m_downloaded = 0;
        record.m_instrCount = 0;
        record.m_code.clear();
        CString line;
        line.Format(" - %d error(s) ", int(m_compiler.GetErrorList().size()));
        messages.AddString(line);
    }
    // Set after a compile with errors too, since the record goes to the owner in either case and
    // OnExit must not store it a second time.
    m_compiled = true;
    record.m_entry = m_compiler.GetEntryIndex();
    m_compiler.CopyResults(record);
    // m_newRecord is null here when the record already belonged to the manager; a non-null pointer
    // passes ownership of a new record. CopyResults and GetEntryIndex come before this and before
    // Reset, while the compiler still has its results.
    if (m_owner) m_owner->UpdateLists(&record, std::move(m_newRecord));
    m_compiler.Reset();
    m_editor.ClearApiCalls();
}

void CWorkSpaceDialog::OnExit() {
    Messages().ResetContent();
    CString source;
    m_editor.GetWindowText(source);
    // Changed text of a loaded record is not written back here; that takes a compile. A new macro
    // without a name is not stored either, and its text stays in the hidden editor.
    if (m_isNew && !m_compiled && !source.IsEmpty()) {
        CString name;
        GetDlgItemText(IDC_WORKSPACE_NAME, name);
        if (name.IsEmpty()) {
            Messages().AddString(kNoName);
            Hide();
            return;
        }
        auto record = std::make_unique<MacroRecord>();
        record->m_source = source;
        record->m_id = ResolveId(TypedId(), record.get());
        record->m_name = m_owner ? m_owner->MakeUniqueName(name, record.get()) : name;
        // The plain pointer is taken before the move, because record is empty once UpdateLists has
        // been given ownership.
        MacroRecord* stored = record.get();
        // The workspace goes on with the stored record, not as a new macro.
        m_isNew = false;
        m_record = stored;
        if (m_owner) m_owner->UpdateLists(stored, std::move(record));
    }
    m_editor.ClearApiCalls();
    Hide();
}

void CWorkSpaceDialog::Hide() { ShowWindow(SW_HIDE); }

void CWorkSpaceDialog::OnClose() {
    m_editor.ClearApiCalls();
    Hide();
}

// Esc is the close box; Enter in a field is nothing (the source takes its own).
void CWorkSpaceDialog::OnCancel() { OnClose(); }
void CWorkSpaceDialog::OnOK() {}

void CWorkSpaceDialog::OnHelp() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(kWorkSpaceHelpContext, HELP_CONTEXT);
}

void CWorkSpaceDialog::OnPlcApi() {
    // The request goes in as the text " Insert " at the caret, which the
    // source editor answers with the composer; the clipboard is left alone.
    m_editor.ReplaceSel(" Insert ");
}

void CWorkSpaceDialog::OnMessageSelected() {
    const int sel = Messages().GetCurSel();
    const std::vector<MacroError>& errors = m_compiler.GetErrorList();
    // The row number serves directly as the index into the error list, so a row beyond the list,
    // or an error with a negative offset, selects nothing.
    if (sel < 0 || size_t(sel) >= errors.size() || errors[size_t(sel)].charOffset < 0) return;
    const long first = m_editor.LineIndex(errors[size_t(sel)].sourceLine);
    if (first < 0) return;
    m_editor.SetSel(first, first + m_editor.LineLength(first));
    m_editor.SetFocus();
}
