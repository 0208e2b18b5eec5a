/*
 * Adapts the shared state picker to shape libraries. A constant table names the controls, the file
 * type and the document calls for this kind, and the base class attaches, creates, unattaches and
 * deletes through it. The overrides below draw and caption the cells and enable the buttons from
 * the number of states the selected shape has. Place closes the dialog with IDOK just as OK does,
 * so m_placeRequested is what tells the two endings apart.
 */
#include "editor/libdialogs/shapelibrarydialog.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/model/editorcontext.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"

namespace {
// The values go to the LibraryKind fields by position, so their order must follow the struct. The
// base class keeps a reference to this table, which therefore has to outlive the dialog. The
// lambdas capture nothing and so convert to plain function pointers.
const LibraryKind kShapeLibraries = {
    8, IDC_LIB_SHAPE_LIST, IDC_LIB_SCROLL, 18,
    IDC_SHAPE_BACK_BOX, IDC_SHAPE_BACK_ARROW, IDC_SHAPE_FRAME_BOX, IDC_SHAPE_FRAME_ARROW, &g_context.m_shapeLibBackColor,
    IDC_LIB_UNATTACH_SHAPE, "slb", "shape lib.(*.slb)|*.slb|",
    &CKDDoc::GetShapeLibName, &CKDDoc::SetShapeLibName, &CKDDoc::UnattachShapeLib,
    [](CKDDoc& doc, const CString& path, BYTE slot) { return doc.m_shapeLib.SerializeLibrary(path, 0, slot); },
    [](CKDDoc& doc, BYTE slot, BYTE item) { doc.m_shapeLib.ClearShape(slot, item); },
};
}  // namespace

BEGIN_MESSAGE_MAP(CShapeLibraryDialog, CStatePickerDialog)
ON_CBN_SELCHANGE(IDC_LIB_SHAPE_LIST, OnLibrarySelChange)
ON_BN_CLICKED(IDC_LIB_UNATTACH_SHAPE, OnUnattachLibrary)
ON_BN_CLICKED(IDC_LIB_DELETE_SHAPE, OnDeleteItem)
ON_BN_CLICKED(IDC_LIB_PLACE, OnPlace)
ON_BN_CLICKED(IDC_SHAPE_BACK_ARROW, OnBackColorArrow)
ON_BN_CLICKED(IDC_SHAPE_FRAME_ARROW, OnFrameColorArrow)
END_MESSAGE_MAP()

CShapeLibraryDialog::CShapeLibraryDialog(CWnd* pParent)
    : CStatePickerDialog(IDD_SHAPE_LIBRARY, pParent, kShapeLibraries) {
    m_libraryIndex = 0;
}

void CShapeLibraryDialog::UpdateCellTexts(int k) {
    // Cell k stands for shape m_topShape + k: with 16 at the top, cell 3 is captioned "19: " and
    // the description.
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
    // The background is filled even without a library, which wipes the previous picture. In a 60 x
    // 50 cell the fill ends at (56, 46) and the shape at (52, 42), leaving 4 pixels around the
    // shape.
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
    // States count from 0, so a shape with 3 states can be placed in state 2 but not in state 3.
    GetDlgItem(IDC_LIB_PLACE)->EnableWindow(!m_selectMode && used > m_stateIndex);
}

void CShapeLibraryDialog::OnPlace() {
    // The selection is read while the dialog's controls still exist, before EndDialog.
    m_shapeIndex = BYTE(SelectedItem());
    m_placeRequested = 1;
    EndDialog(IDOK);
}
