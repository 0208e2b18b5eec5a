/*
 * Edits the look of one drawing and, for a scale, its style, divisions and meter length. The
 * members hold the values, and CDrawingLook works on them through pointers, so a handler changes a
 * member and then asks the look to redraw. The look is created in OnInitDialog; the handlers that
 * use it test for null because they can be called before that. The drawing's type decides which
 * half of the controls is shown.
 */
#include "editor/sheets/stylepage.h"

#include "editor/libdialogs/smalldialogs.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/drawattributes.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectStyle, CObjectPage)
ON_BN_CLICKED(IDC_LOOK_FILLED, OnFilled)
ON_BN_CLICKED(IDC_LOOK_FILL_ARROW, OnFillArrow)
ON_BN_CLICKED(IDC_LOOK_PATTERN_ARROW, OnPatternArrow)
ON_BN_CLICKED(IDC_LOOK_PEN_ARROW, OnFrameArrow)
ON_BN_CLICKED(IDC_LOOK_PATTERN_STYLE, OnPatternStyle)
ON_BN_CLICKED(IDC_STYLE_UP, OnUp)
ON_BN_CLICKED(IDC_STYLE_DOWN, OnDown)
ON_BN_CLICKED(IDC_STYLE_FULL, OnFull)
ON_BN_CLICKED(IDC_STYLE_THREE_QUARTER, OnThreeQuarter)
ON_BN_CLICKED(IDC_STYLE_VERT, OnVert)
ON_BN_CLICKED(IDC_STYLE_HORIZ, OnHoriz)
END_MESSAGE_MAP()

namespace {
// Hidden as a group for a drawing that is not a scale; a control added to the scale part of the
// template belongs here too.
constexpr int kScaleGroup[] = {IDC_STYLE_SCALE_HEADER, IDC_STYLE_SCALE_RULE,         IDC_STYLE_SCALE_STYLE_LABEL,
                               IDC_STYLE_UP,           IDC_STYLE_DOWN,               IDC_STYLE_FULL,
                               IDC_STYLE_THREE_QUARTER, IDC_STYLE_VERT,              IDC_STYLE_HORIZ,
                               IDC_STYLE_DIVISION_LABEL, IDC_STYLE_DIVISION,         IDC_STYLE_METER_LENGTH_LABEL,
                               IDC_STYLE_METER_LENGTH};
constexpr int kInterior[] = {IDC_LOOK_INTERIOR_HEADER, IDC_LOOK_INTERIOR_RULE, IDC_LOOK_FILLED};

int RadioOf(BYTE style) {
    switch (style) {
    case CSetObjectStyle::kUp: return IDC_STYLE_UP;
    case CSetObjectStyle::kVert: return IDC_STYLE_VERT;
    case CSetObjectStyle::kDown: return IDC_STYLE_DOWN;
    case CSetObjectStyle::kFull: return IDC_STYLE_FULL;
    case CSetObjectStyle::kThreeQuarter: return IDC_STYLE_THREE_QUARTER;
    // Covers kHoriz and also a style value outside the known six, so one button is always checked.
    default: return IDC_STYLE_HORIZ;
    }
}

// Decides whether the meter length fields are shown, both when the page opens and when the style
// changes.
bool HasMeterLength(BYTE style) { return style != CSetObjectStyle::kVert && style != CSetObjectStyle::kHoriz; }
}  // namespace

CSetObjectStyle::CSetObjectStyle() : CObjectPage(IDD_OBJ_STYLE) {}
// Defined here and not in the header, where CDrawingLook is only declared: unique_ptr needs the
// complete type to delete it.
CSetObjectStyle::~CSetObjectStyle() = default;

void CSetObjectStyle::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    ExchangeInt(pDX, IDC_STYLE_DIVISION, m_nDivision, 2, 127);
    ExchangeInt(pDX, IDC_STYLE_METER_LENGTH, m_nMeterLength, 1, 255);
}

BOOL CSetObjectStyle::OnInitDialog() {
    CObjectPage::OnInitDialog();
    // The look receives the addresses of the page's members, not copies. m_look is declared after
    // them and so is destroyed before them.
    m_look = std::make_unique<CDrawingLook>(CDrawingLook::Fields{&m_bFilled, &m_nFillColor, &m_nPattern,
                                                                 &m_nPatternColor, &m_nFrameColor, &m_nLineWidth,
                                                                 &m_nLineStyle});
    m_look->Attach(*this, 7);
    if (m_nType == kScale) {
        for (int id : kInterior) Show(id, false);
        m_look->ShowFillControls(false);
        // A scale has no line to choose, so the line cells are disabled as well as the fill
        // controls hidden.
        m_look->Cells().EnableAll(false);
        // CheckRadioButton clears every id between the two ends, so the six style buttons need ids
        // within that range.
        CheckRadioButton(IDC_STYLE_UP, IDC_STYLE_HORIZ, RadioOf(m_nScaleStyle));
        ShowMeterLength(HasMeterLength(m_nScaleStyle));
    } else {
        m_look->Layout(m_nType, false);
        for (int id : kScaleGroup) Show(id, false);
    }
    return TRUE;
}

// Gives -1 while the page has no look yet.
int CSetObjectStyle::SelectedCell() const { return m_look ? m_look->Cells().Selected() : -1; }

void CSetObjectStyle::OnLineCell(int n) {
    if (m_look) m_look->Cells().Click(n);
}

void CSetObjectStyle::OnFilled() {
    if (m_look) m_look->OnFilled();
}

void CSetObjectStyle::OnFillArrow() {
    g_context.ChooseColor(m_nFillColor);
    if (m_look) m_look->RedrawSwatches();
}

void CSetObjectStyle::OnPatternArrow() {
    g_context.ChooseColor(m_nPatternColor);
    if (m_look) m_look->RedrawSwatches();
}

void CSetObjectStyle::OnFrameArrow() {
    g_context.ChooseColor(m_nFrameColor);
    if (!m_look) return;
    m_look->RedrawSwatches();
    // The frame colour is the one colour here whose change also redraws the line cells.
    m_look->RedrawCells();
}

void CSetObjectStyle::OnPatternStyle() {
    CPatternStyleDialog dialog;
    dialog.m_pattern = m_nPattern;
    dialog.m_fillColor = m_nFillColor;
    dialog.m_patternColor = m_nPatternColor;
    // The dialog edits its own copy, so Cancel leaves the pattern as it was. The colours are
    // passed in but not taken back.
    if (dialog.DoModal() == IDOK) m_nPattern = BYTE(dialog.m_pattern);
}

void CSetObjectStyle::OnScaleStyle(BYTE style) {
    m_nScaleStyle = style;
    // The length fields follow the new style at once: kFull shows them, kVert hides them.
    ShowMeterLength(HasMeterLength(style));
}

void CSetObjectStyle::ShowMeterLength(bool show) {
    Show(IDC_STYLE_METER_LENGTH_LABEL, show);
    Show(IDC_STYLE_METER_LENGTH, show);
}
