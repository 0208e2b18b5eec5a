/*
 * Runs modal grids of palette-coloured cells and hands the picked index back to the caller. Each
 * cell window forwards its painting and clicks to the owning dialog, which keeps the brushes, the
 * pens and the selected cell. The shared initialisation builds the brushes from CellIndex, so a
 * derived dialog must have its indexes and its selection in place before calling it. A click moves
 * the selection and repaints; OK copies the selected index into a result member, which the openers
 * at the end read after DoModal returns.
 */
#include "editor/properties/colorpickers.h"

#include "editor/model/editorcontext.h"
#include "editor/properties/colorpickerids.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cfont.h"
#include "platform/ui/paintdc.h"

namespace {

// The Basic cells of the Color dialog, in cell order.
constexpr WORD kBasicColors[CColorPickerDialog::kFirstCustom] = {128, 135, 151, 181, 211, 229, 239, 249,
                                                                  134, 227, 171, 247, 201, 149, 143, 237};
// The four-colour dialog's bars, top to bottom.
constexpr WORD kGreyColors[CFourColorDialog::kCells] = {135, 133, 131, 128};

bool IsGreyModel() {
    const WORD model = g_context.GetActiveModelCode();
    return model == 2 || model == 4;
}

}  // namespace

// A cell: the dialog paints it and hears its clicks.
class CColorCell : public CWnd {
public:
    CColorCell(CColorCellDialog& owner, int n) : m_owner(owner), m_n(n) {}
    void OnPaint() override {
        CPaintDC dc(this);
        m_owner.PaintCell(dc, m_n, false);
    }
    void OnLButtonDown(UINT, CPoint) override { m_owner.OnCellClicked(m_n); }

private:
    CColorCellDialog& m_owner;
    int m_n;
};

CColorCellDialog::CColorCellDialog(UINT idd, CWnd* parent, int cells, bool labels, COLORREF labelText)
    : CDialog(idd, parent), m_cellColors(size_t(cells), 0), m_labels(labels), m_labelText(labelText) {}

CColorCellDialog::~CColorCellDialog() = default;

BOOL CColorCellDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_selectionPen.CreatePen(PS_SOLID, 2, kSelectionColor);
    m_normalPen.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    m_brushes.clear();
    m_cellWnds.clear();
    for (int n = 0; n < CellCount(); ++n) {
        m_brushes.push_back(std::make_unique<CBrush>(g_context.PaletteColor(CellIndex(n))));
        auto cell = std::make_unique<CColorCell>(*this, n);
        // A control that the template lacks leaves its cell without a window. The cell is still
        // pushed, so that position n means the same cell in m_cellWnds and m_brushes, and the
        // IsWindow checks skip it later.
        if (GetDlgItem(IDC_COLOR_CELL_FIRST + n)) cell->SubclassDlgItem(UINT(IDC_COLOR_CELL_FIRST + n), this);
        m_cellWnds.push_back(std::move(cell));
    }
    if (m_labels) ShowRgbLine();
    return TRUE;
}

void CColorCellDialog::PaintCell(CDC& dc, int n, bool framesOnly) {
    if (n < 0 || n >= int(m_brushes.size())) return;
    CRect r;
    m_cellWnds[size_t(n)]->GetClientRect(&r);
    // The box is inset by one pixel because the pens are two wide and centred on the outline; on
    // the bare client edge half of the frame would be clipped.
    const CRect box(1, 1, r.right - 1, r.bottom - 1);
    CPen* oldPen = dc.SelectObject(n == m_selected ? &m_selectionPen : &m_normalPen);
    CBrush* oldBrush = nullptr;
    if (framesOnly)
        oldBrush = static_cast<CBrush*>(dc.SelectStockObject(HOLLOW_BRUSH));
    else
        oldBrush = dc.SelectObject(m_brushes[size_t(n)].get());
    dc.Rectangle(&box);
    // The old pen and brush go back before the DC is finished with, because the dialog's own may
    // be deleted or replaced later and must not still be selected then.
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
    if (m_labels && !framesOnly) DrawColorIndexLabel(dc, CellIndex(n), m_labelText);
}

void DrawColorIndexLabel(CDC& dc, WORD index, COLORREF text, int height) {
    CFont font;
    font.CreateFont(height, 0, 0, 0, 900, 0, 0, 0, 0, 0, 0, 0, FF_ROMAN, "Times New Roman");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(text);
    // The text background takes the cell's own colour, so the box behind the digits does not show
    // against the fill.
    dc.SetBkColor(g_context.PaletteColor(index));
    dc.TextOut(5, 2, CEditorContext::IntToString(index));
    // The font is local and is destroyed on return, so it has to be out of the DC by then.
    dc.SelectObject(oldFont);
}

void CColorCellDialog::OnCellClicked(int n) {
    if (n < 0 || n >= CellCount()) return;
    m_selected = n;
    RedrawFrames();
    if (m_labels) ShowRgbLine();
}

// A brush keeps the RGB value it was created with, so a cell whose index changes needs a new
// brush; invalidating alone would repaint the old colour.
void CColorCellDialog::RemakeBrush(int n) {
    if (n < 0 || n >= int(m_brushes.size())) return;
    m_brushes[size_t(n)] = std::make_unique<CBrush>(g_context.PaletteColor(CellIndex(n)));
    if (m_cellWnds[size_t(n)]->IsWindow()) m_cellWnds[size_t(n)]->Invalidate();
}

// Invalidates all the cells instead of just the old and the new selection, so no record of the
// previous selection is needed.
void CColorCellDialog::RedrawFrames() {
    for (auto& cell : m_cellWnds)
        if (cell->IsWindow()) cell->Invalidate();
}

void CColorCellDialog::RepaintAll() {
    for (int n = 0; n < int(m_brushes.size()); ++n) RemakeBrush(n);
}

void CColorCellDialog::ShowRgbLine() {
    if (CWnd* line = GetDlgItem(IDC_COLOR_RGB)) line->SetWindowText(g_context.FormatRGB(CellIndex(m_selected)));
}

// Color.

BEGIN_MESSAGE_MAP(CColorPickerDialog, CDialog)
ON_BN_CLICKED(IDC_COLOR_CUSTOMIZE, OnCustomize)
END_MESSAGE_MAP()

CColorPickerDialog::CColorPickerDialog(CWnd* pParent)
    : CColorCellDialog(IDD_COLOR_PICKER, pParent, kCells, true, RGB(0, 0, 0)) {
    // Cell 1 is palette index 135. The dialog opens there whatever colour the caller holds, since
    // ChooseColor passes none in.
    m_selected = 1;
}

CColorPickerDialog::~CColorPickerDialog() = default;

BOOL CColorPickerDialog::OnInitDialog() {
    // Cells 0 to 15 take the Basic colours and cell 16 + n takes m_customColors[n]. This comes
    // before the base initialisation, which makes the brushes and the RGB line from these values.
    for (int n = 0; n < kFirstCustom; ++n) {
        m_cellColors[size_t(n)] = kBasicColors[n];
        m_cellColors[size_t(kFirstCustom + n)] = g_context.m_customColors[size_t(n)];
    }
    m_chosenColor = m_cellColors[size_t(m_selected)];
    CColorCellDialog::OnInitDialog();
    // The opening selection is a Basic cell, and only cells from 16 up can be customised.
    GetDlgItem(IDC_COLOR_CUSTOMIZE)->EnableWindow(FALSE);
    return TRUE;
}

void CColorPickerDialog::OnCellClicked(int n) {
    if (n < 0 || n >= kCells) return;
    CColorCellDialog::OnCellClicked(n);
    GetDlgItem(IDC_COLOR_CUSTOMIZE)->EnableWindow(n >= kFirstCustom);
}

void CColorPickerDialog::OnCustomize() {
    // A Basic cell is refused here too, so kBasicColors' cells keep their fixed indexes even if
    // the command arrives while one is selected.
    if (m_selected < kFirstCustom || m_selected >= kCells) return;
    CColorTableDialog table(this);
    if (table.DoModal() != IDOK) return;
    m_cellColors[size_t(m_selected)] = table.m_result;
    RemakeBrush(m_selected);
    // Acting as if the cell were clicked again refreshes the RGB line for its new index. The
    // context's m_customColors stays as it was until OK.
    OnCellClicked(m_selected);
}

void CColorPickerDialog::OnOK() {
    if (m_selected >= kCells) return;
    m_chosenColor = m_cellColors[size_t(m_selected)];
    // The opener tests this flag and not DoModal's result, because losing the focus also ends the
    // dialog with IDOK.
    m_colorChosen = 1;
    EndDialog(IDOK);
    for (int n = 0; n < kFirstCustom; ++n) g_context.m_customColors[size_t(n)] = m_cellColors[size_t(kFirstCustom + n)];
}

void CColorPickerDialog::OnKillFocus(CWnd*) { EndDialog(IDOK); }

// Color Table.

BEGIN_MESSAGE_MAP(CColorTableDialog, CDialog)
ON_BN_CLICKED(IDC_COLOR_NEXT_TABLE, OnNextTable)
END_MESSAGE_MAP()

CColorTableDialog::CColorTableDialog(CWnd* pParent)
    : CColorCellDialog(IDD_COLOR_TABLE, pParent, kCells, true, RGB(255, 255, 255)) {}

CColorTableDialog::~CColorTableDialog() = default;

BOOL CColorTableDialog::OnInitDialog() { return CColorCellDialog::OnInitDialog(); }

void CColorTableDialog::OnNextTable() {
    // Switches between the two halves: cell 5 is index 133 at base 128 and index 5 at base 0. The
    // selected cell stays, but its index changes, so the brushes and the RGB line must both
    // follow.
    m_tableBase = m_tableBase != 0 ? 0 : 128;
    RepaintAll();
    ShowRgbLine();
}

void CColorTableDialog::OnOK() {
    m_result = WORD(m_tableBase + m_selected);
    EndDialog(IDOK);
}

// Frame Color.

CFrameColorDialog::CFrameColorDialog(CWnd* pParent)
    : CColorCellDialog(IDD_FRAME_COLOR, pParent, kCells, false, 0) {
    // Gives 7 for cell 0, 15 for cell 1 and 127 for cell 15.
    for (int n = 0; n < kCells; ++n) m_cellColors[size_t(n)] = WORD(8 * n + 7);
}

CFrameColorDialog::~CFrameColorDialog() = default;

void CFrameColorDialog::OnOK() {
    m_chosenColor = m_cellColors[size_t(m_selected)];
    EndDialog(IDOK);
}

// Four colours.

CFourColorDialog::CFourColorDialog(CWnd* pParent) : CColorCellDialog(IDD_FOUR_COLOR, pParent, kCells, false, 0) {
    for (int n = 0; n < kCells; ++n) m_cellColors[size_t(n)] = kGreyColors[n];
}

CFourColorDialog::~CFourColorDialog() = default;

BOOL CFourColorDialog::OnInitDialog() {
    // Turns the grey code into the matching bar: 7, 5 and 3 give cells 0, 1 and 2. Other values,
    // including the 0 left by an opener that passes nothing, give cell 3.
    m_selected = m_chosenColor == 7 ? 0 : m_chosenColor == 5 ? 1 : m_chosenColor == 3 ? 2 : 3;
    return CColorCellDialog::OnInitDialog();
}

void CFourColorDialog::OnOK() {
    if (m_selected >= kCells) return;
    m_chosenColor = m_cellColors[size_t(m_selected)];
    m_colorChosen = 1;
    EndDialog(IDOK);
}

void CFourColorDialog::OnKillFocus(CWnd*) { EndDialog(IDOK); }

// The openers.

bool CEditorContext::ChooseColor(WORD& color) {
    if (IsGreyModel()) {
        CFourColorDialog dialog;
        // The dialog takes a grey code in but gives a palette index back, so the current index is
        // converted on the way in only.
        dialog.m_chosenColor = ColorIndexToGrey(color);
        dialog.DoModal();
        if (dialog.m_colorChosen) color = dialog.m_chosenColor;
        // True is returned even when nothing was chosen; `color` then keeps its value, so a caller
        // cannot tell a cancel from the result.
        return true;
    }
    CColorPickerDialog dialog;
    dialog.DoModal();
    if (dialog.m_colorChosen) color = dialog.m_chosenColor;
    return true;
}

bool ChooseFrameColor(WORD& color, CWnd* parent) {
    if (IsGreyModel()) {
        // Only a cell taken with OK counts: the dialog also ends with IDOK
        // when it loses the focus, and then holds no colour index.
        CFourColorDialog dialog(parent);
        dialog.DoModal();
        if (!dialog.m_colorChosen) return false;
        color = dialog.m_chosenColor;
        return true;
    }
    CFrameColorDialog dialog(parent);
    // CFrameColorDialog does not override OnKillFocus, so IDOK is tested here in place of a chosen
    // flag.
    if (dialog.DoModal() != IDOK) return false;
    color = dialog.m_chosenColor;
    return true;
}
