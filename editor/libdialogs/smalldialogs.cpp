/*
 * Runs four small modal dialogs whose public members are both the starting values and the results.
 * Edit fields and check boxes travel through DoDataExchange, while option buttons, pattern samples
 * and the adjust list write their members as soon as they are used. Because those writes come
 * before OK, the pattern and multiple copy dialogs save the old values in OnInitDialog and put
 * them back in OnCancel. The pattern samples are child windows that pass their painting and clicks
 * on to their dialog.
 */
#include "editor/libdialogs/smalldialogs.h"

#include "editor/libdialogs/libdialogids.h"
#include "editor/libdialogs/librarygrid.h"
#include "editor/model/editorcontext.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/spinbuttonctrl.h"

CGridSnapDialog::CGridSnapDialog(CWnd* pParent) : CDialog(IDD_GRID_SNAP, pParent) {}

BOOL CGridSnapDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The arrows get the same limits, 3 to 60, that DoDataExchange enforces on typed values;
    // change both together through the constants.
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_GRID_X_SPIN))->SetRange(kMinGrid, kMaxGrid);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_GRID_Y_SPIN))->SetRange(kMinGrid, kMaxGrid);
    return TRUE;
}

void CGridSnapDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_GRID_DISPLAY, m_gridOn);
    DDX_Check(pDX, IDC_GRID_SNAP, m_snap);
    DDX_Text(pDX, IDC_GRID_X, m_gridX);
    // The check comes straight after the exchange of the same field, because a failed DDV check
    // returns the focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_gridX, kMinGrid, kMaxGrid);
    DDX_Text(pDX, IDC_GRID_Y, m_gridY);
    DDV_MinMaxInt(pDX, m_gridY, kMinGrid, kMaxGrid);
    DDX_Check(pDX, IDC_GRID_FIX, m_fixObjects);
}

BEGIN_MESSAGE_MAP(CPrintAttributesDialog, CDialog)
ON_COMMAND_RANGE(IDC_PRINT_MODE_FIRST, IDC_PRINT_MODE_FIRST + 5, OnMode)
END_MESSAGE_MAP()

CPrintAttributesDialog::CPrintAttributesDialog(CWnd* pParent) : CDialog(IDD_PRINT_ATTRIBUTES, pParent) {}

BOOL CPrintAttributesDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Keeps the control id within the six buttons: -2 checks the first button and 9 the sixth.
    const int mode = m_printMode < 0 ? 0 : (m_printMode > 4 ? 5 : m_printMode);
    static_cast<CButton*>(GetDlgItem(IDC_PRINT_MODE_FIRST + mode))->SetCheck(1);
    return TRUE;
}

// The mode is the button's offset from the first id, so the six ids must stay consecutive and in
// mode order.
void CPrintAttributesDialog::OnMode(UINT id) { m_printMode = int(id) - IDC_PRINT_MODE_FIRST; }

// A pattern sample: the dialog paints it and hears its clicks.
class CPatternCell : public CWnd {
public:
    CPatternCell(CPatternStyleDialog& owner, int cell) : m_owner(owner), m_cell(cell) {}
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        m_owner.PaintCell(dc, m_cell, r.Width(), r.Height());
    }
    void OnLButtonDown(UINT, CPoint) override { m_owner.OnCellClicked(m_cell); }

private:
    // A plain reference is enough, since the dialog owns its cells through m_cells and outlives
    // them.
    CPatternStyleDialog& m_owner;
    int m_cell;
};

CPatternStyleDialog::CPatternStyleDialog(CWnd* pParent) : CDialog(IDD_PATTERN_STYLE, pParent) {}
// Defined here because destroying m_cells needs the complete CPatternCell, which the header only
// declares.
CPatternStyleDialog::~CPatternStyleDialog() = default;

BOOL CPatternStyleDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Taken before a click can change m_pattern, so that OnCancel has the value the dialog was
    // opened with.
    m_callerPattern = m_pattern;
    // The controls exist only after the base OnInitDialog, and each object takes over the one
    // whose id is the first id plus its pattern number.
    for (int i = 0; i < kPatterns; ++i) {
        m_cells[size_t(i)] = std::make_unique<CPatternCell>(*this, i);
        m_cells[size_t(i)]->SubclassDlgItem(UINT(IDC_PATTERN_CELL_FIRST + i), this);
    }
    return TRUE;
}

void CPatternStyleDialog::OnCancel() {
    m_pattern = m_callerPattern;
    CDialog::OnCancel();
}

void CPatternStyleDialog::PaintCell(CDC& dc, int i, int w, int h) {
    // The sample lies one pixel inside the frame: in a 40 x 30 cell it spans (2, 2) to (38, 28)
    // and the frame (1, 1) to (39, 29).
    g_context.FillShapePattern(&dc, CRect(2, 2, w - 2, h - 2), BYTE(i), m_fillColor, m_patternColor, 3, nullptr, 0);
    CLibraryGridDialog::DrawFrame(dc, CRect(1, 1, w - 1, h - 1), i == m_pattern);
}

void CPatternStyleDialog::OnCellClicked(int i) {
    if (i < 0 || i >= kPatterns) return;
    m_pattern = i;
    // All samples are redrawn, so that the old choice loses its mark as the new one gains it.
    // Entries are null until OnInitDialog has run.
    for (auto& cell : m_cells)
        if (cell) cell->Invalidate();
}

BEGIN_MESSAGE_MAP(CMultiCopyDialog, CDialog)
ON_BN_CLICKED(IDC_MCOPY_PITCH, OnPitch)
ON_BN_CLICKED(IDC_MCOPY_INTERVAL, OnInterval)
ON_BN_CLICKED(IDC_MCOPY_RGT, OnRight)
ON_BN_CLICKED(IDC_MCOPY_BTM, OnBottom)
ON_CBN_SELCHANGE(IDC_MCOPY_ADJUST, OnAdjustChange)
END_MESSAGE_MAP()

CMultiCopyDialog::CMultiCopyDialog(CWnd* pParent) : CDialog(IDD_MULTI_COPY, pParent) {}

BOOL CMultiCopyDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The option buttons and the adjust list change these three members at once, so the copies
    // must be made before the user can act.
    m_savedPlaceMode = m_placeMode;
    m_savedIncrementWay = m_incrementWay;
    m_savedAdjust = m_adjust;
    // A distance may be 0, but a quantity starts at 1; DoDataExchange applies the same limits.
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MCOPY_X_SPIN))->SetRange(0, kMaxDistance);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MCOPY_Y_SPIN))->SetRange(0, kMaxDistance);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MCOPY_QX_SPIN))->SetRange(1, kMaxQuantity);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MCOPY_QY_SPIN))->SetRange(1, kMaxQuantity);
    // Only 1 selects Interval; any other value shows as Pitch. The counting order below is treated
    // the same way.
    static_cast<CButton*>(GetDlgItem(m_placeMode == 1 ? IDC_MCOPY_INTERVAL : IDC_MCOPY_PITCH))->SetCheck(1);
    static_cast<CButton*>(GetDlgItem(m_incrementWay == 1 ? IDC_MCOPY_BTM : IDC_MCOPY_RGT))->SetCheck(1);
    auto* adjust = static_cast<CComboBox*>(GetDlgItem(IDC_MCOPY_ADJUST));
    // Adds the 65 values from -32 to 32 in rising order, so value v sits at position v + 32 and
    // the default 1 at position 33. OnAdjustChange relies on this, so the list must stay in the
    // order of insertion.
    for (int v = -kMaxAdjust; v <= kMaxAdjust; ++v) {
        const int entry = adjust->AddString(CEditorContext::IntToString(v));
        adjust->SetItemData(entry, DWORD_PTR(v + kMaxAdjust));
        if (v == m_adjust) adjust->SetCurSel(entry);
    }
    return TRUE;
}

void CMultiCopyDialog::OnAdjustChange() {
    const int entry = static_cast<CComboBox*>(GetDlgItem(IDC_MCOPY_ADJUST))->GetCurSel();
    // Turns the position back into the value: entry 0 gives -32 and entry 33 gives 1. With nothing
    // selected GetCurSel is negative and the old value stays.
    if (entry >= 0) m_adjust = entry - kMaxAdjust;
}

void CMultiCopyDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_MCOPY_X, m_xDistance);
    DDV_MinMaxInt(pDX, m_xDistance, 0, kMaxDistance);
    DDX_Text(pDX, IDC_MCOPY_Y, m_yDistance);
    DDV_MinMaxInt(pDX, m_yDistance, 0, kMaxDistance);
    DDX_Text(pDX, IDC_MCOPY_QX, m_quantityX);
    DDV_MinMaxInt(pDX, m_quantityX, 1, kMaxQuantity);
    DDX_Text(pDX, IDC_MCOPY_QY, m_quantityY);
    DDV_MinMaxInt(pDX, m_quantityY, 1, kMaxQuantity);
}

// Distances and quantities need no restoring, because they change only in a data exchange and
// Cancel does not run one.
void CMultiCopyDialog::OnCancel() {
    m_placeMode = m_savedPlaceMode;
    m_incrementWay = m_savedIncrementWay;
    m_adjust = m_savedAdjust;
    CDialog::OnCancel();
}
