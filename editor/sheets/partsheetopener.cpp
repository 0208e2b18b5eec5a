/*
 * Runs the modal property sheets of parts and drawings. A part goes through CPartSheetOpener: its
 * constructor fills g_partSheet, loads the pages from the part and then drops those not wanted,
 * DoModal shows the sheet, and the caller must see IDOK before it calls Store. A drawing uses a
 * sheet on the stack with plain load and store functions instead. Both take one SheetGeometry
 * before the dialog opens, so values are read and written back at the same zoom.
 */
#include "editor/sheets/partsheetopener.h"

#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/sheets/newpart.h"
#include "editor/sheets/sheetids.h"

namespace hmi {

void SetPartSheetContext(CPartObject& part) {
    g_partSheet.m_stateCount = part.m_stateCount;
    g_partSheet.m_numericFormat = part.m_format;
    g_partSheet.m_wordCount = part.m_addrWords[0];
    g_partSheet.m_maskText = part.GetStateText(0, g_context.m_currentLanguage);
}

// The extent is in zoomed pixels with inclusive edges: a 320 by 240 window at zoom 2 gives 0, 0,
// 639, 479. The zoom is held at 1 or more because LoadProfilePage divides by it.
SheetGeometry GeometryOf(const CKDDoc& doc, int window) {
    SheetGeometry g;
    g.zoom = std::max(1, g_context.m_zoom);
    const SIZE size = doc.GetWindowSize(window);
    g.extent = CRect(0, 0, size.cx * g.zoom - 1, size.cy * g.zoom - 1);
    return g;
}

// The opener keeps a reference to the part, so the part must outlive it. A negative m_auxTypeIndex
// reaches the pages as -1, whatever its size.
CPartSheetOpener::CPartSheetOpener(CKDDoc& doc, int window, CPartObject& part, PartSheetUse use,
                                   const CString& caption)
    : m_part(part),
      m_context{doc, window, GeometryOf(doc, window), use, WORD(doc.m_plcTypeIndex),
                doc.m_auxTypeIndex < 0 ? SHORT(-1) : SHORT(doc.m_auxTypeIndex)} {
    const bool creating = use == PartSheetUse::kCreate;
    const bool fromView = creating || use == PartSheetUse::kEdit;
    g_partSheet.m_labelTitleId = use == PartSheetUse::kAttribute ? IDS_TITLE_LABEL : LabelTitleIdFor(part.m_type);
    m_sheet = std::make_unique<CObjPartsPrty>(fromView ? PartSheetCaption(part.m_type, creating) : caption);
    SetPartSheetContext(part);
    // Pages are loaded before KeepPages removes some, so a page that is not shown still holds the
    // part's values. Store relies on this for the Profile page and for the Shape page's libraries.
    for (int i = 0; i < CObjPartsPrty::kPageCount; ++i) m_sheet->PageAt(i)->Load(part, m_context);
    switch (use) {
    case PartSheetUse::kEdit:
    case PartSheetUse::kCreate:
        // Without a page set for the type, KeepPages is not called and the sheet stays as built.
        if (auto pages = PartPagesOf(part.m_type, creating)) m_sheet->KeepPages(*pages);
        break;
    case PartSheetUse::kAttribute:
        m_sheet->KeepPages(kAttributeSheetPages);
        break;
    case PartSheetUse::kAddressOnly:
        m_sheet->KeepPages(PageBit(CObjPartsPrty::kScriptPage));
        break;
    }
}

CPartSheetOpener::~CPartSheetOpener() = default;

INT_PTR CPartSheetOpener::DoModal() { return m_sheet->DoModal(); }

void CPartSheetOpener::Store() {
    CObjPartsPrty& sheet = *m_sheet;
    for (int i = 0; i < CObjPartsPrty::kPageCount; ++i) {
        CObjectPage* page = sheet.PageAt(i);
        // An existing part's rectangle is set from the profile values even
        // when its type shows no Profile page: an alarm or event display's
        // follows its lines and characters.
        const bool profile = i == CObjPartsPrty::kProfilePage && m_context.use == PartSheetUse::kEdit;
        // A removed page has a negative index and is skipped, so the part keeps what that page
        // would have written. Later pages see a part already changed by earlier ones.
        if (profile || sheet.GetPageIndex(page) >= 0) page->Store(m_part, m_context);
    }
    if (m_context.use != PartSheetUse::kEdit && m_context.use != PartSheetUse::kCreate) return;
    LastLibraries().bitmapLib = sheet.m_shapePage.m_nBitmapLib;
    LastLibraries().shapeLib = sheet.m_shapePage.m_nShapeLib;
}

INT_PTR EditPartProperties(CKDDoc& doc, int window, CPartObject& part) {
    CPartSheetOpener opener(doc, window, part, PartSheetUse::kEdit);
    const INT_PTR result = opener.DoModal();
    if (result != IDOK) return result;
    doc.m_currentWindow = window;
    // The step is recorded before Store, while the part still has its old values.
    doc.RecordUndoStep(0);
    opener.Store();
    doc.SetModifiedFlag(TRUE);
    return result;
}

}  // namespace hmi

namespace hmi {

void LoadStylePage(CSetObjectStyle& page, const CBaseObject& drawing) {
    page.m_nType = drawing.m_type;
    page.m_bFilled = drawing.m_filled;
    page.m_nFillColor = drawing.m_fillColor;
    page.m_nPattern = drawing.m_fillPattern;
    page.m_nPatternColor = drawing.m_backColor;
    page.m_nFrameColor = drawing.m_penColor;
    page.m_nLineWidth = drawing.m_penWidth;
    page.m_nLineStyle = drawing.m_penStyle;
    page.m_nScaleStyle = drawing.m_scaleStyle;
    page.m_nDivision = drawing.m_scaleDivisions;
    page.m_nMeterLength = drawing.m_scaleTickLength;
}

void StoreStylePage(const CSetObjectStyle& page, CBaseObject& drawing) {
    drawing.m_filled = page.m_bFilled;
    drawing.m_fillColor = page.m_nFillColor;
    drawing.m_fillPattern = page.m_nPattern;
    drawing.m_backColor = page.m_nPatternColor;
    drawing.m_penColor = page.m_nFrameColor;
    drawing.m_penWidth = page.m_nLineWidth;
    drawing.m_penStyle = page.m_nLineStyle;
    drawing.m_scaleStyle = page.m_nScaleStyle;
    drawing.m_scaleDivisions = page.m_nDivision;
    // The tick length is narrowed to one byte, so only 0 to 255 comes through unchanged.
    drawing.m_scaleTickLength = BYTE(page.m_nMeterLength);
}

// A rectangle outside the window is dropped and the drawing keeps its old one, but the pinned flag
// is taken over either way. Edges are inclusive: X 10 and Width 100 at zoom 2 give left 20 and
// right 20 + 99 * 2 = 218.
void ApplyDrawingProfile(const CSetObjectProfile& page, CBaseObject& drawing, const SheetGeometry& geometry) {
    const int zoom = geometry.zoom;
    RECT r{page.m_nX * zoom, page.m_nY * zoom, page.m_nX * zoom + (page.m_nWidth - 1) * zoom,
           page.m_nY * zoom + (page.m_nHeight - 1) * zoom};
    const CRect& e = geometry.extent;
    if (r.left >= e.left && r.top >= e.top && r.right <= e.right && r.bottom <= e.bottom) {
        // A vertical line has Width 1, so left equals right; both move back by 5, for example from
        // 50 to 45. A horizontal line gets the same for top and bottom.
        if (drawing.m_type == kLine && r.left == r.right) r.left = r.right = r.left - 5;
        if (drawing.m_type == kLine && r.top == r.bottom) r.top = r.bottom = r.top - 5;
        const LONG half = (r.right - r.left) / 2;
        drawing.SetObjectRect(r, e, 0);
        // The limit is in zoomed pixels: left 0 and right 60 give half 30, so a length of 30 or
        // more becomes 29.
        if (drawing.m_type == kScale && drawing.m_scaleTickLength >= half) drawing.m_scaleTickLength = BYTE(half - 1);
    }
    drawing.m_pinned = DWORD(page.m_bPinned);
}

INT_PTR EditDrawingProperties(CKDDoc& doc, int window, CBaseObject& drawing) {
    const SheetGeometry geometry = GeometryOf(doc, window);
    CObjDrawsPrty sheet(DrawingSheetCaption(drawing.m_type));
    LoadStylePage(sheet.m_stylePage, drawing);
    LoadProfilePage(sheet.m_profilePage, drawing, geometry);
    const INT_PTR result = sheet.DoModal();
    if (result != IDOK) return result;
    // The style must go back first: ApplyDrawingProfile may shorten the scale's tick length, and
    // StoreStylePage would overwrite that with the page's value.
    StoreStylePage(sheet.m_stylePage, drawing);
    ApplyDrawingProfile(sheet.m_profilePage, drawing, geometry);
    doc.SetModifiedFlag(TRUE);
    doc.ChangedWithoutUndoStep(window);
    return result;
}

}  // namespace hmi
