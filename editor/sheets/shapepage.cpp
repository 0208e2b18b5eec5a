/*
 * Edits the shape and bitmap that a part takes from the libraries and previews them in one state.
 * Load copies the part into the page's members, the handlers change those members and repaint, and
 * Store writes them back. The preview reads the members at paint time, so a handler needs only to
 * set them and call Redraw. For a shape part the chosen state is part of its data; for other types
 * it serves the preview alone.
 */
#include "editor/sheets/shapepage.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/bitmaplibrarydialog.h"
#include "editor/libdialogs/shapelibrarydialog.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/combobox.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectShape, CObjectPage)
ON_BN_CLICKED(IDC_SHAPE_USE_SHAPE, OnUseShape)
ON_BN_CLICKED(IDC_SHAPE_USE_BITMAP, OnUseBitmap)
ON_BN_CLICKED(IDC_SHAPE_SHAPE_LIB, OnShapeLibrary)
ON_BN_CLICKED(IDC_SHAPE_BITMAP_LIB, OnBitmapLibrary)
ON_CBN_SELCHANGE(IDC_SHAPE_STATE, OnState)
ON_COMMAND_RANGE(IDC_SHAPE_STATE0, IDC_SHAPE_STATE5, OnStateButton)
END_MESSAGE_MAP()

CSetObjectShape::CSetObjectShape() : CObjectPage(IDD_OBJ_SHAPE) {
    // These six fields are tied to the part here, so Load and Store handle by hand only the type,
    // the state count and the state.
    Bind(m_nShapeLib, &CPartObject::m_shapeLib);
    Bind(m_nShapeNo, &CPartObject::m_shapeNo);
    Bind(m_nBitmapLib, &CPartObject::m_bitmapLib);
    Bind(m_nBitmapGroup, &CPartObject::m_bitmapNo);
    Bind(m_nFillColor, &CPartObject::m_fillColor);
    Bind(m_nFrameColor, &CPartObject::m_penColor);
}
CSetObjectShape::~CSetObjectShape() = default;

void CSetObjectShape::Load(CPartObject& part, const PageContext& context) {
    CObjectPage::Load(part, context);
    m_nType = part.m_type;
    m_nStates = part.m_stateCount;
    // A shape part keeps its state in m_paramA. Other types start at 0 here, and OnInitDialog then
    // replaces that with the editor's current state.
    m_nState = part.m_type == kShape ? BYTE(part.m_paramA) : BYTE(0);
}

void CSetObjectShape::Store(CPartObject& part, const PageContext& context) const {
    CObjectPage::Store(part, context);
    // For other types m_nState is only a preview choice and must not overwrite m_paramA.
    if (part.m_type == kShape) part.m_paramA = m_nState;
}

bool CSetObjectShape::ShowsBitmap() const {
    return m_nType != kShape && m_nType != kNumericInput && m_nType != kAsciiInput;
}
bool CSetObjectShape::ShowsStates() const { return m_nType != kNumericInput && m_nType != kAsciiInput; }

int CSetObjectShape::ShapeStates() const {
    const CKDDoc* doc = Doc();
    // Without a document or a library the count is 0, which the next line raises to 1, so the list
    // still offers state "0".
    const int used = doc && m_nShapeLib != kNoLibrary ? doc->GetLibraryShapeStateCount(m_nShapeLib, m_nShapeNo) : 0;
    return used < 1 ? 1 : used;
}

void CSetObjectShape::FillStates(int count) {
    std::vector<CString> states;
    for (int s = 0; s < count; ++s) states.push_back(CEditorContext::IntToString(s));
    // The result goes back into m_nState to keep it in step with the list: state 5 with a count of
    // 3 becomes 0.
    m_nState = BYTE(FillCombo(IDC_SHAPE_STATE, states, m_nState));
}

BOOL CSetObjectShape::OnInitDialog() {
    CObjectPage::OnInitDialog();
    if (m_nType != kShape) m_nState = BYTE(g_context.m_currentState);
    m_preview = std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { Paint(dc, w, h); });
    m_preview->SubclassDlgItem(IDC_SHAPE_PREVIEW, this);
    // A shape part cannot do without its shape, so the check box that would drop it is hidden and
    // the library button is left as it is.
    if (m_nType == kShape) {
        Show(IDC_SHAPE_USE_SHAPE, false);
    } else {
        SetCheck(IDC_SHAPE_USE_SHAPE, m_nShapeLib != kNoLibrary);
        Enable(IDC_SHAPE_SHAPE_LIB, m_nShapeLib != kNoLibrary);
    }
    SetCheck(IDC_SHAPE_USE_BITMAP, m_nBitmapLib != kNoLibrary);
    Enable(IDC_SHAPE_BITMAP_LIB, m_nBitmapLib != kNoLibrary);
    Show({IDC_SHAPE_BITMAP_GROUP, IDC_SHAPE_BITMAP_LIB, IDC_SHAPE_USE_BITMAP}, ShowsBitmap());
    Show({IDC_SHAPE_STATE_LABEL, IDC_SHAPE_STATE}, ShowsStates());
    // A shape part lists the states its shape uses; other types list the part's own state count.
    if (ShowsStates()) FillStates(m_nType == kShape ? ShapeStates() : m_nStates);
    return TRUE;
}

BOOL CSetObjectShape::OnSetActive() {
    // The state count is read anew from the shared part sheet at each activation. A shape part is
    // left out because its list depends on the shape, not on that count.
    if (m_nType != kShape && ShowsStates()) {
        FillStates(g_partSheet.m_stateCount);
        Enable(IDC_SHAPE_STATE, true);
        Redraw();
    }
    return CObjectPage::OnSetActive();
}

void CSetObjectShape::Redraw() {
    // The preview box exists only after OnInitDialog.
    if (m_preview) m_preview->Invalidate();
}

void CSetObjectShape::Paint(CDC& dc, int width, int height) {
    // The rectangle names the last pixel, not the one past it: a width of 100 gives a right edge
    // of 99.
    const RECT all{0, 0, width - 1, height - 1};
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    // The bitmap is drawn first so that the shape lies on top of it.
    if (ShowsBitmap())
        g_context.DrawLibraryBitmap(&dc, all, m_nBitmapLib, m_nBitmapGroup, m_nState, m_nFillColor);
    g_context.DrawLibraryShape(&dc, all, m_nShapeLib, m_nShapeNo, m_nState, m_nFrameColor);
}

void CSetObjectShape::OnUseShape() {
    const bool use = IsChecked(IDC_SHAPE_USE_SHAPE);
    // Clearing the box is stored as the library number kNoLibrary. Ticking it only enables the
    // button; the library dialog then supplies a number.
    if (!use) m_nShapeLib = kNoLibrary;
    Enable(IDC_SHAPE_SHAPE_LIB, use);
    Redraw();
}

void CSetObjectShape::OnUseBitmap() {
    const bool use = IsChecked(IDC_SHAPE_USE_BITMAP);
    if (!use) m_nBitmapLib = kNoLibrary;
    Enable(IDC_SHAPE_BITMAP_LIB, use);
    Redraw();
}

void CSetObjectShape::OnShapeLibrary() {
    if (!CShapeLibraryDialog(this).Pick(m_nShapeLib, m_nShapeNo, m_nFrameColor, &m_nState)) return;
    // A newly picked shape may use another number of states, so a shape part gets a new list.
    // Other types keep their list and only move the selection, since the dialog can change the
    // state too.
    if (m_nType == kShape) FillStates(ShapeStates());
    else if (ShowsStates()) Combo(IDC_SHAPE_STATE).SetCurSel(m_nState < Combo(IDC_SHAPE_STATE).GetCount() ? m_nState : 0);
    Redraw();
}

void CSetObjectShape::OnBitmapLibrary() {
    if (CBitmapLibraryDialog(this).Pick(m_nBitmapLib, m_nBitmapGroup, m_nFillColor)) Redraw();
}

void CSetObjectShape::OnState() {
    if (TakeSelection(IDC_SHAPE_STATE, m_nState)) Redraw();
}

void CSetObjectShape::OnStateButton(UINT id) {
    CComboBox& states = Combo(IDC_SHAPE_STATE);
    const int count = states.GetCount();
    if (count <= 0) return;
    // A button past the list picks the last state: with 4 states, the button for state 5 selects
    // 3.
    const int state = std::min(int(id - IDC_SHAPE_STATE0), count - 1);
    states.SetCurSel(state);
    // SetCurSel sends no CBN_SELCHANGE, so OnState does not run and the member is set here.
    m_nState = BYTE(state);
    Redraw();
}
