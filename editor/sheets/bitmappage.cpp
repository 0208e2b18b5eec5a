/*
 * Lets the user choose a library bitmap and one of its states, with a painted preview and the
 * picture's figures beside it. Library, group, state and colour are bound to the part's fields, so
 * the base class copies them. Picture looks the bitmap up afresh from these members each time, and
 * both the preview and the figures rely on it. After a new group is picked, the state list must be
 * refilled before anything is redrawn, since that can change the state.
 */
#include "editor/sheets/bitmappage.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/bitmaplibrarydialog.h"
#include "editor/model/dib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/combobox.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectBitmap, CObjectPage)
ON_BN_CLICKED(IDC_BITMAP_LIBRARY, OnLibrary)
ON_CBN_SELCHANGE(IDC_BITMAP_STATE, OnState)
END_MESSAGE_MAP()

CSetObjectBitmap::CSetObjectBitmap() : CObjectPage(IDD_OBJ_BITMAP) {
    Bind(m_nBitmapLib, &CPartObject::m_bitmapLib);
    Bind(m_nBitmapGroup, &CPartObject::m_bitmapNo);
    Bind(m_nState, &CPartObject::m_paramA);
    Bind(m_nColor, &CPartObject::m_fillColor);
}
CSetObjectBitmap::~CSetObjectBitmap() = default;

// The result is null without a document too, so callers test for null before they ask whether the
// picture is empty.
CDIB* CSetObjectBitmap::Picture() const {
    const CKDDoc* doc = Doc();
    return doc ? doc->m_bitmapLib.GetBitmap(m_nBitmapLib, m_nBitmapGroup, m_nState) : nullptr;
}

void CSetObjectBitmap::FillStates() {
    const CKDDoc* doc = Doc();
    const int pictures = doc ? doc->m_bitmapLib.GetBitmapCount(m_nBitmapLib, m_nBitmapGroup) : 0;
    std::vector<CString> states;
    // A group of 3 pictures gives "0", "1" and "2"; an empty group or no document still gives "0",
    // so the list has an entry to select.
    for (int s = 0; s < std::max(pictures, 1); ++s) states.push_back(CEditorContext::IntToString(s));
    m_nState = BYTE(FillCombo(IDC_BITMAP_STATE, states, m_nState));
}

BOOL CSetObjectBitmap::OnInitDialog() {
    CObjectPage::OnInitDialog();
    // The box calls back into this page to paint, and the page owns it, so the captured pointer
    // stays valid for the box's lifetime.
    m_preview = std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { Paint(dc, w, h); });
    m_preview->SubclassDlgItem(IDC_BITMAP_PREVIEW, this);
    // Filling comes first because it may correct m_nState, which the statistics then look up.
    FillStates();
    ShowStatistics();
    return TRUE;
}

void CSetObjectBitmap::Paint(CDC& dc, int width, int height) {
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    CDIB* picture = Picture();
    if (!picture || picture->IsEmpty()) {
        // Without a usable picture in the document, the drawing is left to the editor context,
        // given the same library, group, state and colour.
        g_context.DrawLibraryBitmap(&dc, RECT{0, 0, width - 1, height - 1}, m_nBitmapLib, m_nBitmapGroup, m_nState,
                                    m_nColor);
        return;
    }
    // The mapping changes the picture's own colours, so RestoreColors has to follow the drawing on
    // every path.
    picture->MapToModelPalette();
    picture->Draw(&dc, 0, 0, width - 4, height - 4);
    picture->RestoreColors();
}

void CSetObjectBitmap::ShowStatistics() {
    CDIB* picture = Picture();
    if (!picture || picture->IsEmpty()) return;
    const CSize size = picture->GetDimensions();
    SetLabel(IDC_BITMAP_WIDTH, CEditorContext::IntToString(size.cx));
    SetLabel(IDC_BITMAP_HEIGHT, CEditorContext::IntToString(size.cy));
    SetLabel(IDC_BITMAP_COLORS, CEditorContext::IntToString(int(picture->m_colorCount)));
    SetLabel(IDC_BITMAP_SIZE, CEditorContext::IntToString(int(picture->m_imageSize)) + "bytes");
}

void CSetObjectBitmap::Redraw() {
    ShowStatistics();
    // The box exists only once OnInitDialog has run.
    if (m_preview) m_preview->Invalidate();
}

void CSetObjectBitmap::OnLibrary() {
    // When Pick answers false, the list, figures and preview are left as they are.
    if (!CBitmapLibraryDialog(this).Pick(m_nBitmapLib, m_nBitmapGroup, m_nColor, &m_nState)) return;
    FillStates();
    Redraw();
}

void CSetObjectBitmap::OnState() {
    if (TakeSelection(IDC_BITMAP_STATE, m_nState)) Redraw();
}
