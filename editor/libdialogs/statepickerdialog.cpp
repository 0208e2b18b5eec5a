/*
 * Carries the controls that the library pickers share and reaches whatever differs between library
 * kinds through the LibraryKind table, mostly by calling the active document. Pick copies the
 * caller's values into the members, runs the dialog and copies them back only after OK. Handlers
 * change a member or the document first and then repaint, since the cells are drawn from that
 * state. Operations that alter a library slot also mark the document modified.
 */
#include "editor/libdialogs/statepickerdialog.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/properties/colorpickers.h"
#include "editor/ui/errorbox.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/combobox.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/stringtable.h"

namespace {
// The state list offers 0 to 31, while the buttons reach only the first m_kind.stateButtons of
// these.
constexpr int kStateCount = 32;
}

// The range covers 18 button ids, and OnStateButton ignores those beyond m_kind.stateButtons. A
// kind with more buttons would need a wider range here.
BEGIN_MESSAGE_MAP(CStatePickerDialog, CLibraryGridDialog)
ON_CBN_SELCHANGE(IDC_LIB_STATE, OnStateSelChange)
ON_COMMAND_RANGE(IDC_LIB_STATE_BUTTON_FIRST, IDC_LIB_STATE_BUTTON_FIRST + 17, OnStateButton)
ON_BN_CLICKED(IDC_LIB_SELECT, OnSelectLibrary)
ON_BN_CLICKED(IDC_LIB_NEW, OnNewLibrary)
END_MESSAGE_MAP()

CStatePickerDialog::CStatePickerDialog(UINT idd, CWnd* parent, const LibraryKind& kind)
    : CLibraryGridDialog(idd, parent, kind.cells, CKDDoc::kLibrarySlots, kind.listId, kind.scrollId, 100),
      m_kind(kind) {}

CStatePickerDialog::~CStatePickerDialog() = default;

bool CStatePickerDialog::Pick(BYTE& library, BYTE& item, WORD& frameColor, BYTE* state) {
    // Set before DoModal, because SetUpModeButtons reads it while the dialog is being initialized.
    m_selectMode = 1;
    m_libraryIndex = library;
    m_itemIndex = item;
    m_frameColor = frameColor;
    if (state) m_stateIndex = *state;
    // Any ending but OK leaves the caller's variables untouched, although the members may have
    // changed.
    if (DoModal() != IDOK) return false;
    library = m_libraryIndex;
    item = m_itemIndex;
    frameColor = m_frameColor;
    if (state) *state = m_stateIndex;
    return true;
}

void CStatePickerDialog::DrawColorBox(CDC& dc, int w, int h, WORD color) {
    CBrush brush(g_context.PaletteColor(color));
    const CRect box(1, 1, w - 2, h - 2);
    dc.FillRect(&box, &brush);
    DrawColorIndexLabel(dc, color, RGB(0, 0, 0));
}

void CStatePickerDialog::OnBackColorArrow() {
    CColorPickerDialog picker;
    picker.DoModal();
    // The picker's own flag decides, not the result of DoModal. A chosen colour goes through the
    // table's pointer into the editor-wide setting and so applies beyond this dialog.
    if (!picker.m_colorChosen) return;
    *m_kind.backColor = picker.m_chosenColor;
    if (m_boxWnds[0]) m_boxWnds[0]->Invalidate();
    Repaint();
}

void CStatePickerDialog::OnFrameColorArrow() {
    ChooseFrameColor(m_frameColor, this);
    // The cells are repainted as well as the box, because shapes are drawn with the frame colour.
    if (m_boxWnds[1]) m_boxWnds[1]->Invalidate();
    Repaint();
}

CKDDoc* CStatePickerDialog::Doc() { return g_context.GetActiveDoc(); }

void CStatePickerDialog::MarkModified() {
    if (CKDDoc* doc = Doc()) doc->SetModifiedFlag();
}

CString CStatePickerDialog::SlotName(int slot) const { return Doc() ? (Doc()->*m_kind.slotName)(slot) : CString(); }

int CStatePickerDialog::BuiltinCount() const { return Doc() ? Doc()->GetBuiltinShapeLibCount() : 0; }

CString CStatePickerDialog::BuiltinName(int i) const { return Doc() ? Doc()->GetBuiltinShapeLibName(i) : CString(); }

BOOL CStatePickerDialog::OnInitDialog() {
    CLibraryGridDialog::OnInitDialog();
    // Both callbacks look the colour up at paint time, so a colour change needs only an Invalidate
    // of the box.
    m_boxWnds[0] = std::make_unique<CPaintedBox>(
        [this](CDC& dc, int w, int h) { DrawColorBox(dc, w, h, *m_kind.backColor); });
    m_boxWnds[1] =
        std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { DrawColorBox(dc, w, h, m_frameColor); });
    m_boxWnds[0]->SubclassDlgItem(UINT(m_kind.backBox), this);
    m_boxWnds[1]->SubclassDlgItem(UINT(m_kind.frameBox), this);
    FillLibraryList(SlotToListIndex(m_libraryIndex));
    auto* states = static_cast<CComboBox*>(GetDlgItem(IDC_LIB_STATE));
    for (int s = 0; s < kStateCount; ++s) states->AddString(CEditorContext::IntToString(s));
    // A state outside the list falls back to 0, so 40 becomes 0 while 31 is kept. This comes
    // before SetCurSel so that list and member agree.
    if (m_stateIndex >= kStateCount) m_stateIndex = 0;
    states->SetCurSel(m_stateIndex);
    // The older build chooses the state in the list only.
    if (!hmi::Build().libraries.libraryStateButtons)
        for (int s = 0; s < m_kind.stateButtons; ++s)
            if (CWnd* button = GetDlgItem(IDC_LIB_STATE_BUTTON_FIRST + s)) button->ShowWindow(SW_HIDE);
    SetUpModeButtons();
    ShowItem(m_itemIndex);
    Repaint();
    return TRUE;
}

void CStatePickerDialog::OnOK() {
    // While the dialog is open m_itemIndex still holds the item it started with; the current
    // selection is stored only here, for Pick to hand back.
    m_itemIndex = BYTE(SelectedItem());
    EndDialog(IDOK);
}

void CStatePickerDialog::SetUpModeButtons() {
    // Pick mode keeps both buttons as the template has them, since OK is what returns the choice.
    if (m_selectMode) return;
    GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    GetDlgItem(IDCANCEL)->SetWindowText(hmi::ui::FindString(10003));
}

void CStatePickerDialog::OnLibraryListFilled() { EnableLibraryButtons(); }

void CStatePickerDialog::EnableLibraryButtons() {
    // With 19 entries both buttons are enabled, with 20 both are disabled. The result depends on
    // the list and on the chosen library, which is why the hooks for either change call this
    // method.
    const BOOL fewer = static_cast<CComboBox*>(GetDlgItem(m_listId))->GetCount() < 20;
    GetDlgItem(IDC_LIB_SELECT)->EnableWindow(fewer);
    GetDlgItem(IDC_LIB_NEW)->EnableWindow(fewer);
    GetDlgItem(m_kind.unattachId)->EnableWindow(m_libraryIndex != kNoLibrary);
}

void CStatePickerDialog::OnStateSelChange() {
    const int s = static_cast<CComboBox*>(GetDlgItem(IDC_LIB_STATE))->GetCurSel();
    // With no selection GetCurSel returns -1, which the cast to BYTE would turn into state 255.
    if (s < 0) return;
    m_stateIndex = BYTE(s);
    Repaint();
}

void CStatePickerDialog::OnStateButton(UINT id) {
    const int s = int(id) - IDC_LIB_STATE_BUTTON_FIRST;
    if (s < 0 || s >= m_kind.stateButtons) return;
    m_stateIndex = BYTE(s);
    // SetCurSel sends no CBN_SELCHANGE, so OnStateSelChange does not run and this handler sets the
    // member and repaints itself.
    static_cast<CComboBox*>(GetDlgItem(IDC_LIB_STATE))->SetCurSel(s);
    Repaint();
}

void CStatePickerDialog::OnLibraryChosen() { EnableLibraryButtons(); }

void CStatePickerDialog::OnSelectLibrary() {
    const int slot = AttachLibraryFile(m_kind.ext, OFN_HIDEREADONLY, m_kind.filter,
                                       [this](const CString& path, const CString& title, BYTE s) {
                                           // The slot is named only after its contents have
                                           // loaded; when load returns 0 the old name stays.
                                           if (!Doc() || !m_kind.load(*Doc(), path, s)) return false;
                                           (Doc()->*m_kind.setSlotName)(title, s);
                                           return true;
                                       });
    // A negative slot means that no library was attached, so the document is not marked modified.
    if (slot < 0) return;
    Repaint();
    MarkModified();
}

void CStatePickerDialog::OnNewLibrary() {
    // The callback only enters the name in the document's slot; nothing is loaded for a new
    // library.
    if (NewLibrarySlot(m_kind.ext, [this](const CString& name, int s) {
            if (Doc()) (Doc()->*m_kind.setSlotName)(name, s);
        }) < 0)
        return;
    Repaint();
    MarkModified();
}

void CStatePickerDialog::OnUnattachLibrary() {
    if (!Doc() || !ConfirmUnattach()) return;
    // Indexes from kLibrarySlots up have no slot in the project, so for them the document stays
    // unchanged and unmarked.
    if (m_libraryIndex < CKDDoc::kLibrarySlots) {
        (Doc()->*m_kind.unattach)(m_libraryIndex);
        MarkModified();
    }
    // The list is rebuilt from the slots that remain, starting again at its first entry.
    FillLibraryList(0);
    Repaint();
}

void CStatePickerDialog::OnDeleteItem() {
    if (!Doc() || m_libraryIndex >= CKDDoc::kLibrarySlots) return;
    // Uses SelectedItem, because m_itemIndex is not updated until the dialog ends.
    m_kind.clearItem(*Doc(), m_libraryIndex, BYTE(SelectedItem()));
    Repaint();
    MarkModified();
}
