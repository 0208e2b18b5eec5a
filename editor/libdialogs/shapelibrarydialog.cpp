#include "editor/libdialogs/shapelibrarydialog.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/properties/colorpickers.h"
#include "editor/ui/errorbox.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

namespace {
constexpr int kStateCount = 32;
}

BEGIN_MESSAGE_MAP(CStatePickerDialog, CLibraryGridDialog)
ON_CBN_SELCHANGE(IDC_LIB_STATE, OnStateSelChange)
ON_COMMAND_RANGE(IDC_LIB_STATE_BUTTON_FIRST, IDC_LIB_STATE_BUTTON_FIRST + 17, OnStateButton)
END_MESSAGE_MAP()

CStatePickerDialog::CStatePickerDialog(UINT idd, CWnd* parent, int cells, int listId, int scrollId, int stateButtons,
                                       const ColorBoxes& boxes)
    : CLibraryGridDialog(idd, parent, cells, CKDDoc::kLibrarySlots, listId, scrollId, 100),
      m_stateButtons(stateButtons),
      m_boxes(boxes) {}

CStatePickerDialog::~CStatePickerDialog() = default;

void CStatePickerDialog::DrawColorBox(CDC& dc, int w, int h, WORD color) {
    CBrush brush(g_context.PaletteColor(color));
    const CRect box(1, 1, w - 2, h - 2);
    dc.FillRect(&box, &brush);
    DrawColorIndexLabel(dc, color, RGB(0, 0, 0));
}

void CStatePickerDialog::OnBackColorArrow() {
    CColorPickerDialog picker;
    picker.DoModal();
    if (!picker.m_colorChosen) return;
    *m_boxes.backColor = picker.m_chosenColor;
    if (m_boxWnds[0]) m_boxWnds[0]->Invalidate();
    Repaint();
}

void CStatePickerDialog::OnFrameColorArrow() {
    ChooseFrameColor(m_frameColor, this);
    if (m_boxWnds[1]) m_boxWnds[1]->Invalidate();
    Repaint();
}

CKDDoc* CStatePickerDialog::Doc() { return g_context.GetActiveDoc(); }

void CStatePickerDialog::MarkModified() {
    if (CKDDoc* doc = Doc()) doc->SetModifiedFlag();
}

int CStatePickerDialog::BuiltinCount() const { return Doc() ? Doc()->GetBuiltinShapeLibCount() : 0; }

CString CStatePickerDialog::BuiltinName(int i) const { return Doc() ? Doc()->GetBuiltinShapeLibName(i) : CString(); }

BOOL CStatePickerDialog::OnInitDialog() {
    CLibraryGridDialog::OnInitDialog();
    m_boxWnds[0] = std::make_unique<CPaintedBox>(
        [this](CDC& dc, int w, int h) { DrawColorBox(dc, w, h, *m_boxes.backColor); });
    m_boxWnds[1] =
        std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { DrawColorBox(dc, w, h, m_frameColor); });
    m_boxWnds[0]->SubclassDlgItem(UINT(m_boxes.backBox), this);
    m_boxWnds[1]->SubclassDlgItem(UINT(m_boxes.frameBox), this);
    FillLibraryList(SlotToListIndex(m_libraryIndex));
    auto* states = static_cast<CComboBox*>(GetDlgItem(IDC_LIB_STATE));
    for (int s = 0; s < kStateCount; ++s) states->AddString(CEditorContext::IntToString(s));
    if (m_stateIndex >= kStateCount) m_stateIndex = 0;
    states->SetCurSel(m_stateIndex);
    SetUpModeButtons();
    return TRUE;
}

void CStatePickerDialog::SetUpModeButtons() {
    if (m_selectMode) return;
    GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    GetDlgItem(IDCANCEL)->SetWindowText(hmi::ui::FindString(10003));
}

void CStatePickerDialog::OnLibraryListFilled() { EnableLibraryButtons(); }

void CStatePickerDialog::EnableLibraryButtons() {
    const BOOL fewer = static_cast<CComboBox*>(GetDlgItem(m_listId))->GetCount() < 20;
    GetDlgItem(IDC_LIB_SELECT)->EnableWindow(fewer);
    GetDlgItem(IDC_LIB_NEW)->EnableWindow(fewer);
}

void CStatePickerDialog::OnStateSelChange() {
    const int s = static_cast<CComboBox*>(GetDlgItem(IDC_LIB_STATE))->GetCurSel();
    if (s < 0) return;
    m_stateIndex = BYTE(s);
    Repaint();
}

void CStatePickerDialog::OnStateButton(UINT id) {
    const int s = int(id) - IDC_LIB_STATE_BUTTON_FIRST;
    if (s < 0 || s >= m_stateButtons) return;
    m_stateIndex = BYTE(s);
    static_cast<CComboBox*>(GetDlgItem(IDC_LIB_STATE))->SetCurSel(s);
    Repaint();
}

void CStatePickerDialog::OnLibrarySelChange() {
    const int n = static_cast<CComboBox*>(GetDlgItem(m_listId))->GetCurSel();
    if (n < 0) return;
    m_libraryIndex = ListIndexToSlot(n);
    EnableLibraryButtons();
    Repaint();
}

void CStatePickerDialog::SelectLibraryFile(const char* ext, const char* filter) {
    ChangeToProgramFolder("Library");
    CFileDialog dlg(TRUE, ext, nullptr, OFN_HIDEREADONLY, filter, this);
    if (dlg.DoModal() == IDOK) {
        const CString title = dlg.GetFileTitle();
        const int slot = FreeSlot();
        if (SlotOfName(title) < 0 && slot >= 0) {
            // A file that does not read attaches nothing: the dialog stays on
            // the library it showed and the project is not changed.
            if (LoadLibrary(dlg.GetPathName(), BYTE(slot)) && CKDDoc::IsPlainLibraryName(title)) {
                SetSlotName(title, slot);
                FillLibraryList(SlotToListIndex(BYTE(slot)));
                m_libraryIndex = BYTE(slot);
                Repaint();
                MarkModified();
            }
        }
    }
    ChangeToProgramFolder("Project");
}

void CStatePickerDialog::NewLibrary(const char* ext) {
    const CString name = AskNewLibraryName(ext);
    if (name.IsEmpty() || SlotOfName(name) >= 0) return;
    const int slot = FreeSlot();
    if (slot < 0) return;
    SetSlotName(name, slot);
    FillLibraryList(SlotToListIndex(BYTE(slot)));
    m_libraryIndex = BYTE(slot);
    Repaint();
    MarkModified();
}

BEGIN_MESSAGE_MAP(CShapeLibraryDialog, CStatePickerDialog)
ON_CBN_SELCHANGE(IDC_LIB_SHAPE_LIST, OnLibrarySelChange)
ON_BN_CLICKED(IDC_LIB_SELECT, OnSelectLibrary)
ON_BN_CLICKED(IDC_LIB_NEW, OnNewLibrary)
ON_BN_CLICKED(IDC_LIB_UNATTACH_SHAPE, OnUnattachLibrary)
ON_BN_CLICKED(IDC_LIB_DELETE_SHAPE, OnDeleteShape)
ON_BN_CLICKED(IDC_LIB_PLACE, OnPlace)
ON_BN_CLICKED(IDC_SHAPE_BACK_ARROW, OnBackColorArrow)
ON_BN_CLICKED(IDC_SHAPE_FRAME_ARROW, OnFrameColorArrow)
END_MESSAGE_MAP()

CShapeLibraryDialog::CShapeLibraryDialog(CWnd* pParent)
    : CStatePickerDialog(IDD_SHAPE_LIBRARY, pParent, 8, IDC_LIB_SHAPE_LIST, IDC_LIB_SCROLL, 18,
                         {IDC_SHAPE_BACK_BOX, IDC_SHAPE_BACK_ARROW, IDC_SHAPE_FRAME_BOX, IDC_SHAPE_FRAME_ARROW,
                          &g_context.m_shapeLibBackColor}) {
    m_libraryIndex = 0;
}

CString CShapeLibraryDialog::SlotName(int slot) const { return Doc() ? Doc()->GetShapeLibName(slot) : CString(); }

int CShapeLibraryDialog::LoadLibrary(const CString& path, BYTE slot) {
    return Doc() ? Doc()->m_shapeLib.SerializeLibrary(path, 0, slot) : 0;
}

void CShapeLibraryDialog::SetSlotName(const CString& name, int slot) {
    if (Doc()) Doc()->SetShapeLibName(name, slot);
}

BOOL CShapeLibraryDialog::OnInitDialog() {
    CStatePickerDialog::OnInitDialog();
    ShowItem(m_shapeIndex);
    Repaint();
    return TRUE;
}

void CShapeLibraryDialog::EnableLibraryButtons() {
    CStatePickerDialog::EnableLibraryButtons();
    GetDlgItem(IDC_LIB_UNATTACH_SHAPE)->EnableWindow(m_libraryIndex != kNoLibrary);
}

void CShapeLibraryDialog::UpdateCellTexts(int k) {
    const int n = m_topShape + k;
    CString text = CEditorContext::IntToString(n) + ": ";
    if (m_libraryIndex == kNoLibrary || !Doc())
        text += "  ";
    else
        text += Doc()->m_shapeLib.GetDescription(m_libraryIndex, BYTE(n));
    GetDlgItem(IDC_LIB_CELL_TEXT_FIRST + k)->SetWindowText(text);
}

void CShapeLibraryDialog::PaintCell(CDC& dc, int k, int w, int h) {
    CBrush back(g_context.PaletteColor(g_context.m_shapeLibBackColor));
    const CRect cell(0, 0, w - 4, h - 4);
    dc.FillRect(&cell, &back);
    if (m_libraryIndex == kNoLibrary) return;
    g_context.DrawLibraryShape(&dc, CRect(4, 4, w - 8, h - 8), m_libraryIndex, BYTE(m_topShape + k), m_stateIndex,
                               m_frameColor);
}

void CShapeLibraryDialog::UpdateItemButtons() {
    const BYTE used = Doc() && m_libraryIndex != kNoLibrary
                          ? g_context.GetActiveDoc()->GetLibraryShapeStateCount(m_libraryIndex, BYTE(SelectedItem()))
                          : 0;
    GetDlgItem(IDC_LIB_DELETE_SHAPE)->EnableWindow(used != 0);
    GetDlgItem(IDC_LIB_PLACE)->EnableWindow(!m_selectMode && used > m_stateIndex);
}

void CShapeLibraryDialog::OnSelectLibrary() { SelectLibraryFile("slb", "shape lib.(*.slb)|*.slb|"); }

void CShapeLibraryDialog::OnNewLibrary() { NewLibrary("slb"); }

void CShapeLibraryDialog::OnUnattachLibrary() {
    if (static_cast<CComboBox*>(GetDlgItem(m_listId))->GetCurSel() < 0 || !Doc()) return;
    if (CErrorBox().Show(40, 4, CString()) != IDYES) return;
    if (m_libraryIndex < CKDDoc::kLibrarySlots) {
        Doc()->UnattachShapeLib(m_libraryIndex);
        MarkModified();
    }
    FillLibraryList(0);
    Repaint();
}

void CShapeLibraryDialog::OnDeleteShape() {
    if (!Doc() || m_libraryIndex >= CKDDoc::kLibrarySlots) return;
    Doc()->m_shapeLib.ClearShape(m_libraryIndex, BYTE(SelectedItem()));
    Repaint();
    MarkModified();
}

void CShapeLibraryDialog::OnPlace() {
    m_shapeIndex = BYTE(SelectedItem());
    m_placeRequested = 1;
    EndDialog(IDOK);
}

void CShapeLibraryDialog::OnOK() {
    m_shapeIndex = BYTE(SelectedItem());
    EndDialog(IDOK);
}
