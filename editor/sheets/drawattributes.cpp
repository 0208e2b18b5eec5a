/*
 * Edits how drawings look, through controls that write straight into the fields they show.
 * CDrawingLook holds pointers to one drawing's fields and keeps swatches, line cells and fill
 * controls in step with them. The Attributes bar points it at the shared drawing template, so a
 * change counts at once and there is no store step. The bar also tracks the picker it runs, so
 * that closing the bar can end the picker and drop its choice. The modal dialog instead edits a
 * single number whose meaning depends on its kind.
 */
#include "editor/sheets/drawattributes.h"

#include "editor/libdialogs/smalldialogs.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/properties/colorpickers.h"
#include "editor/sheets/attributeids.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/button.h"

using namespace hmi;

namespace {
constexpr int kFillControls[] = {IDC_LOOK_FILL_LABEL,    IDC_LOOK_FILL_SWATCH,    IDC_LOOK_FILL_ARROW,
                                 IDC_LOOK_PATTERN_LABEL, IDC_LOOK_PATTERN_SWATCH, IDC_LOOK_PATTERN_ARROW,
                                 IDC_LOOK_PATTERN_STYLE};
// These are hidden only for lines and arcs. The fill box must stay in view for the other types, as
// it is the way to bring the fill controls back.
constexpr int kInteriorFrame[] = {IDC_LOOK_INTERIOR_HEADER, IDC_LOOK_INTERIOR_RULE, IDC_LOOK_FILLED};

void ShowLookItem(CWnd& dialog, int id, bool show) {
    // An id the dialog's template lacks is passed over.
    if (CWnd* item = dialog.GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Decides which picker the bar runs: the four-colour one for these model codes, the full palette
// for the rest.
bool IsGreyModel() {
    const WORD model = g_context.GetActiveModelCode();
    return model == 2 || model == 4;
}
}  // namespace

// ---- The look controls ----------------------------------------------------------

void CDrawingLook::Attach(CDialog& dialog, int labelHeight) {
    // The callbacks below capture this object and read the fields through its pointers at paint
    // time. A changed colour therefore needs only a redraw, but the look must neither move nor die
    // before the controls, and the fields must outlive both.
    m_dialog = &dialog;
    m_fillSwatch.Attach(dialog, IDC_LOOK_FILL_SWATCH, IDC_LOOK_FILL_ARROW, [this] { return *m_f.fillColor; },
                        labelHeight);
    m_patternSwatch.Attach(dialog, IDC_LOOK_PATTERN_SWATCH, IDC_LOOK_PATTERN_ARROW,
                           [this] { return *m_f.patternColor; }, labelHeight);
    m_penSwatch.Attach(dialog, IDC_LOOK_PEN_SWATCH, IDC_LOOK_PEN_ARROW, [this] { return *m_f.penColor; }, labelHeight);
    m_cells.Attach(
        dialog, IDC_LINE_CELL_FIRST, kLineCells,
        [this](CDC& dc, const CRect& r, int n) {
            // Cell 0 is drawn dotted with width 1, cell 3 solid with width 3, both in the current
            // pen colour.
            DrawLineSample(dc, r, r.Height() / 2, n == 0 ? 1 : n, n == 0, g_context.PaletteColor(*m_f.penColor));
        },
        [this](int n) { OnLineCell(n); });
    m_cells.Select(CellOfPen());
}

// Works only by hiding: nothing here shows a control again, so it expects a window whose controls
// are still visible, such as a newly made one.
void CDrawingLook::Layout(BYTE type, bool clearFill) {
    const bool open = type == kLine || type == kArc;
    const bool interior = !open && *m_f.filled;
    if (open)
        for (int id : kInteriorFrame) ShowLookItem(*m_dialog, id, false);
    static_cast<CButton*>(m_dialog->GetDlgItem(IDC_LOOK_FILLED))->SetCheck(interior ? BST_CHECKED : BST_UNCHECKED);
    if (!interior) {
        ShowFillControls(false);
        // This matters for lines and arcs, whose template may still carry the flag from a filled
        // shape; for the other types the flag is already 0 here.
        if (clearFill) *m_f.filled = 0;
    }
    m_cells.Enable(0, type != kEllipse);
}

int CDrawingLook::CellOfPen() const {
    if (*m_f.penStyle == kDotted) return 0;
    // A solid width of 5 gives cell 5, while a width of 9 has no cell and gives -1.
    return *m_f.penWidth <= 7 ? *m_f.penWidth : -1;
}

void CDrawingLook::OnLineCell(int n) {
    if (n < 0 || n >= kLineCells) return;
    *m_f.penStyle = n == 0 ? kDotted : kSolid;
    *m_f.penWidth = BYTE(n == 0 ? 1 : n);
    m_cells.Select(n);
}

void CDrawingLook::OnFilled() {
    const bool ticked = static_cast<CButton*>(m_dialog->GetDlgItem(IDC_LOOK_FILLED))->GetCheck() == BST_CHECKED;
    *m_f.filled = ticked ? 1 : 0;
    // Only the flag and the visibility change. Colours and pattern keep their values, so ticking
    // the box again brings back the former fill.
    ShowFillControls(ticked);
}

void CDrawingLook::ShowFillControls(bool show) {
    for (int id : kFillControls) ShowLookItem(*m_dialog, id, show);
}

void CDrawingLook::RedrawSwatches() {
    m_fillSwatch.Redraw();
    m_patternSwatch.Redraw();
    m_penSwatch.Redraw();
}

void CDrawingLook::RedrawCells() { m_cells.Redraw(); }

// ---- The Attributes bar ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAttributesBar, CDialog)
ON_BN_CLICKED(IDC_LOOK_FILLED, OnFilled)
ON_BN_CLICKED(IDC_LOOK_FILL_ARROW, OnFillArrow)
ON_BN_CLICKED(IDC_LOOK_PATTERN_ARROW, OnPatternArrow)
ON_BN_CLICKED(IDC_LOOK_PEN_ARROW, OnPenArrow)
ON_BN_CLICKED(IDC_LOOK_PATTERN_STYLE, OnPatternStyle)
END_MESSAGE_MAP()

CAttributesBar::CAttributesBar(CWnd* owner) : CDialog(IDD_ATTRIBUTES_BAR, owner), m_pOwner(owner) {}

// The window goes first, while m_look and the controls its callbacks use still exist; the members
// are destroyed only after this body.
CAttributesBar::~CAttributesBar() {
    if (IsWindow()) DestroyWindow();
}

// Needs a template to be set. Open checks that before it makes the window, and the handlers rely
// on it.
CBaseObject& CAttributesBar::DrawTemplate() const { return *g_context.m_drawTemplate; }

void CAttributesBar::Open(BYTE mode) {
    // The old window is destroyed even if no new one follows, so a missing template leaves the bar
    // closed.
    Close();
    if (!g_context.m_drawTemplate) return;
    // The mode has to be set before Create, which runs OnInitDialog, and that lays out the
    // controls by it.
    m_nMode = mode;
    if (!Create(IDD_ATTRIBUTES_BAR, m_pOwner)) return;
    // Beside the editing area, 320 dialog units to the right of the owner's corner.
    if (m_pOwner && m_pOwner->IsWindow()) {
        CPoint corner(0, 0);
        m_pOwner->ClientToScreen(&corner);
        CRect r;
        GetWindowRect(&r);
        MoveWindow(corner.x + hmi::ui::DluToPixelX(320, Template()), corner.y, r.Width(), r.Height());
    }
}

void CAttributesBar::Close() {
    if (IsWindow()) DestroyWindow();
}

// EndDialog only asks the picker's modal loop to stop; its DoModal returns later, in the handler
// that started it. The open flags are cleared here so that this handler then finds 0 and drops the
// choice, even if a cell had already been taken.
void CAttributesBar::CloseForDeactivation() {
    if (m_bColorOpen && m_pColorDialog) m_pColorDialog->EndDialog(IDCANCEL);
    if (m_bFourColorOpen && m_pFourColorDialog) m_pFourColorDialog->EndDialog(IDCANCEL);
    if (m_bPatternOpen && m_pPatternDialog) m_pPatternDialog->EndDialog(IDCANCEL);
    m_bColorOpen = m_bFourColorOpen = m_bPatternOpen = 0;
    Close();
}

// Goes by the flags rather than the pointers, so after CloseForDeactivation it answers null even
// while a picker is still unwinding.
CDialog* CAttributesBar::OpenPicker() const {
    if (m_bColorOpen) return static_cast<CDialog*>(m_pColorDialog);
    if (m_bFourColorOpen) return static_cast<CDialog*>(m_pFourColorDialog);
    if (m_bPatternOpen) return static_cast<CDialog*>(m_pPatternDialog);
    return nullptr;
}

// Writes its corrections into the template itself. A dotted pen on an ellipse becomes solid with
// width 1, as does a solid pen of width 0 or 9. A dotted pen on another type keeps its stored
// width and selects cell 0.
void CAttributesBar::Normalize() {
    CBaseObject& t = DrawTemplate();
    if (m_nMode == kEllipse && t.m_penStyle == CDrawingLook::kDotted) {
        t.m_penStyle = CDrawingLook::kSolid;
        t.m_penWidth = 1;
    }
    if (t.m_penStyle != CDrawingLook::kDotted && (t.m_penWidth > 7 || t.m_penWidth == 0)) {
        t.m_penStyle = CDrawingLook::kSolid;
        t.m_penWidth = 1;
    }
    m_nSelectedCell = t.m_penStyle == CDrawingLook::kDotted ? 0 : t.m_penWidth;
}

BOOL CAttributesBar::OnInitDialog() {
    CDialog::OnInitDialog();
    CBaseObject& t = DrawTemplate();
    m_look = std::make_unique<CDrawingLook>(CDrawingLook::Fields{&t.m_filled, &t.m_fillColor, &t.m_fillPattern,
                                                                 &t.m_backColor, &t.m_penColor, &t.m_penWidth,
                                                                 &t.m_penStyle});
    // Has to come before Attach, which selects a cell from the pen's style and width.
    Normalize();
    m_look->Attach(*this, 8);
    m_look->Layout(m_nMode, true);
    m_look->Cells().Select(m_nSelectedCell);
    // FALSE tells the dialog manager not to move the keyboard focus to the bar's first control.
    return FALSE;
}

void CAttributesBar::OnLineCell(int n) {
    if (!m_look || n < 0 || n >= CDrawingLook::kLineCells) return;
    m_look->Cells().Click(n);
    // The selection is read back from the cells instead of being taken from n, so the member
    // matches what they show.
    m_nSelectedCell = m_look->Cells().Selected();
}

void CAttributesBar::OnFilled() {
    if (m_look) m_look->OnFilled();
}

namespace {
// Runs a picker the bar keeps track of; true when it chose a cell and was
// not ended by the bar's closing.
template <class Picker>
bool RunTrackedPicker(Picker& picker, Picker*& tracked, int& open) {
    // Both references are the bar's own members, so CloseForDeactivation can reach the picker and
    // clear the flag while DoModal is still running. The picker is a local of the caller, so the
    // pointer must be cleared before returning.
    tracked = &picker;
    open = 1;
    picker.DoModal();
    const bool taken = picker.m_colorChosen && open;
    tracked = nullptr;
    open = 0;
    return taken;
}
}  // namespace

// Changes the colour only when it answers true; after a cancelled or ended picker the template
// keeps its old one.
bool CAttributesBar::PickColor(WORD& color) {
    if (IsGreyModel()) {
        CFourColorDialog dialog;
        dialog.m_chosenColor = CEditorContext::ColorIndexToGrey(color);
        if (!RunTrackedPicker(dialog, m_pFourColorDialog, m_bFourColorOpen)) return false;
        color = dialog.m_chosenColor;
        return true;
    }
    CColorPickerDialog dialog;
    if (!RunTrackedPicker(dialog, m_pColorDialog, m_bColorOpen)) return false;
    color = dialog.m_chosenColor;
    return true;
}

void CAttributesBar::OnFillArrow() {
    if (m_look && PickColor(DrawTemplate().m_fillColor)) m_look->RedrawSwatches();
}

void CAttributesBar::OnPatternArrow() {
    // The pattern's colour is kept in the template's m_backColor.
    if (m_look && PickColor(DrawTemplate().m_backColor)) m_look->RedrawSwatches();
}

void CAttributesBar::OnPenArrow() {
    if (!m_look || !PickColor(DrawTemplate().m_penColor)) return;
    m_look->RedrawSwatches();
    // The line cells draw their samples in the pen colour, so they must be redrawn along with the
    // swatch.
    m_look->RedrawCells();
}

void CAttributesBar::OnPatternStyle() {
    if (!m_look) return;
    CBaseObject& t = DrawTemplate();
    CPatternStyleDialog dialog;
    dialog.m_pattern = t.m_fillPattern;
    dialog.m_fillColor = t.m_fillColor;
    dialog.m_patternColor = t.m_backColor;
    m_pPatternDialog = &dialog;
    m_bPatternOpen = 1;
    const INT_PTR result = dialog.DoModal();
    // Does by hand what RunTrackedPicker does, because this dialog reports its choice by IDOK and
    // not by m_colorChosen. The flag is again tested after DoModal, so a picker ended by the bar
    // changes nothing.
    const bool taken = result == IDOK && m_bPatternOpen;
    m_pPatternDialog = nullptr;
    m_bPatternOpen = 0;
    if (taken) t.m_fillPattern = BYTE(dialog.m_pattern);
}

// ---- The drawing attributes dialog -----------------------------------------------------

BEGIN_MESSAGE_MAP(CDrawAttributesDialog, CDialog)
ON_BN_CLICKED(IDC_DRAWATTR_PEN, OnPen)
ON_BN_CLICKED(IDC_DRAWATTR_BRUSH, OnBrush)
ON_BN_CLICKED(IDC_DRAWATTR_CLIP, OnClip)
ON_BN_CLICKED(IDC_DRAWATTR_ARROW, OnColorArrow)
END_MESSAGE_MAP()

namespace {
constexpr int kModeControls[] = {IDC_DRAWATTR_MODE_GROUP, IDC_DRAWATTR_PEN, IDC_DRAWATTR_BRUSH, IDC_DRAWATTR_CLIP};
constexpr int kWidthControls[] = {IDC_DRAWATTR_WIDTH_GROUP, IDC_LINE_CELL_FIRST, IDC_LINE_CELL_FIRST + 1,
                                  IDC_LINE_CELL_FIRST + 2};
constexpr int kColorControls[] = {IDC_DRAWATTR_COLOR_GROUP, IDC_DRAWATTR_COLOR_LABEL, IDC_DRAWATTR_SWATCH,
                                  IDC_DRAWATTR_ARROW};
constexpr int kWidthCells = 3;
}  // namespace

CDrawAttributesDialog::CDrawAttributesDialog(CWnd* pParent) : CDialog(IDD_DRAW_ATTRIBUTES, pParent) {}
CDrawAttributesDialog::~CDrawAttributesDialog() = default;

BOOL CDrawAttributesDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cells.Attach(
        *this, IDC_LINE_CELL_FIRST, kWidthCells,
        [](CDC& dc, const CRect& r, int n) { DrawLineSample(dc, r, r.Height() / 2, n + 1, false, RGB(0, 0, 255)); },
        [this](int n) { OnWidthCell(n); });
    // The swatch reads m_nValue whenever it paints, so the range check further down still takes
    // effect.
    m_swatch.Attach(*this, IDC_DRAWATTR_SWATCH, IDC_DRAWATTR_ARROW, [this] { return WORD(m_nValue); });
    const auto hide = [this](const int* ids, size_t count) {
        for (size_t i = 0; i < count; ++i) ShowLookItem(*this, ids[i], false);
    };
    // One template holds the controls of all three kinds. Each case hides the other two groups and
    // resets an out-of-range value to 0.
    switch (m_nKind) {
    case kMode:
        hide(kWidthControls, std::size(kWidthControls));
        hide(kColorControls, std::size(kColorControls));
        if (m_nValue < 0 || m_nValue > 2) m_nValue = 0;
        // The three buttons have consecutive ids in the order of the values, so 1 checks the one
        // after IDC_DRAWATTR_PEN, the brush.
        CheckRadioButton(IDC_DRAWATTR_PEN, IDC_DRAWATTR_CLIP, IDC_DRAWATTR_PEN + m_nValue);
        break;
    case kLineWidth:
        hide(kModeControls, std::size(kModeControls));
        hide(kColorControls, std::size(kColorControls));
        if (m_nValue < 0 || m_nValue > 2) m_nValue = 0;
        m_cells.Select(m_nValue);
        break;
    default:
        hide(kModeControls, std::size(kModeControls));
        hide(kWidthControls, std::size(kWidthControls));
        // A colour is a palette index, so its range is 0 to 255 instead of 0 to 2.
        if (m_nValue < 0 || m_nValue > 255) m_nValue = 0;
        break;
    }
    return TRUE;
}

void CDrawAttributesDialog::OnWidthCell(int n) {
    if (n < 0 || n >= kWidthCells) return;
    m_nValue = n;
    m_cells.Select(n);
}

void CDrawAttributesDialog::OnColorArrow() {
    // The chooser works on a copy, so an unchanged colour can be told apart and skips the redraw.
    WORD color = WORD(m_nValue);
    g_context.ChooseColor(color);
    if (color == m_nValue) return;
    m_nValue = color;
    m_swatch.Redraw();
}
