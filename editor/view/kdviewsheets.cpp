// The view's tools and object property sheets: choosing a tool, the sheet of
// a new part on the new-part template with the outline that follows the
// mouse after OK, and the sheets of the selected part or drawing.
#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/drawattributes.h"
#include "editor/sheets/newpart.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/paintdc.h"

using namespace hmi;

void CKDView::SelectTool(BYTE tool) {
    CKDDoc* doc = GetDocument();
    // While the Macro dialog runs from this view its commands open nothing.
    if (!doc || m_bMacroBusy) return;
    // A figure begun with the old tool goes, its outline with it, as Edit >
    // Select would take it: the new tool starts from its own first press.
    AbandonFigure();
    doc->m_currentTool = tool;
    CloseAttributesBar();
    // Drawings, scales and animations start with the next press; the
    // drawings other than the scale with the bar of their look.
    if (tool >= kLine && tool <= kPolygon) m_pAttributesBar->Open(tool);
    if (tool < kFirstPartType || tool == kAnimation) return;
    EditPartAttributes(1);
}

void CKDView::CloseAttributesBar() { m_pAttributesBar->Close(); }

void CKDView::EditPartAttributes(int isNew) {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    CPartObject* part = nullptr;
    if (isNew) {
        part = g_context.m_partTemplate;
        if (!part) return;
        ResetNewPartTemplate(*part, doc->m_currentTool, g_context.m_currentFontSize, g_context.m_currentLanguage,
                             m_edit.m_rcWindow);
    } else {
        part = dynamic_cast<CPartObject*>(GetSelectedObject());
        if (!part || part->m_type < kFirstPartType) return;
    }
    CPartSheetOpener opener(*doc, m_edit.m_nWindow, *part, isNew ? PartSheetUse::kCreate : PartSheetUse::kEdit);
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (opener.DoModal() != IDOK) {
        AddDirty(m_edit.m_tracker.m_rect);
        if (isNew) doc->m_currentTool = 0;
        RepaintDirty();
        return;
    }
    doc->m_currentWindow = m_edit.m_nWindow;
    doc->RecordUndoStep(0);
    opener.Store();
    if (isNew) {
        if (part->m_type != kAnimation) StartPlacement(dc, *part);
        return;
    }
    AddDirty(m_edit.m_tracker.m_rect);
    SyncFontSizeSelector();
    const CRect text = m_edit.m_tracker.m_bTextMode ? TextRectOf(part) : CRect();
    if (!text.IsRectEmpty()) m_edit.SetRect(&dc, text.left, text.top, text.right, text.bottom);
    else SetTrackerToObject(dc, part);
    const CRect& t = m_edit.m_tracker.m_rcLogical;
    doc->SetUndoTrackerRect(t.left, t.top, t.right, t.bottom);
    RefreshWindowItems(m_edit.m_nWindow, 0);
    MarkInTree(part);
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
    doc->SetModifiedFlag(TRUE);
}

void CKDView::StartPlacement(CDC& dc, CPartObject& part) {
    CKDDoc* doc = GetDocument();
    const int zoom = Zoom();
    const CSize size = NewPartOutlineSize(part, *doc, zoom, m_edit.m_rcWindow);
    m_ptCurrent = GetScrollPosition();
    m_ptAnchor = m_ptCurrent;
    RECT r{m_ptCurrent.x, m_ptCurrent.y, m_ptCurrent.x + size.cx - 1, m_ptCurrent.y + size.cy - 1};
    part.SetObjectRect(r, m_edit.m_rcWindow, 0);
    m_edit.m_rcPlacement = part.GetZoomedRect();
    {
        const int saved = dc.SaveDC();
        dc.SetROP2(R2_NOT);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SelectStockObject(BLACK_PEN);
        const CRect& o = m_edit.m_rcPlacement;
        dc.Rectangle(o.left, o.top, o.right + 1, o.bottom + 1);
        dc.RestoreDC(saved);
    }
    // The outline's corner may go where the whole outline stays in the window.
    CRect area = m_edit.m_rcWindow;
    area.right -= size.cx - 1;
    area.bottom -= size.cy - 1;
    dc.LPtoDP(&area);
    CRect client;
    GetClientRect(&client);
    m_edit.m_rcVisible.IntersectRect(&client, &area);
    ClipCursorToView();
    m_bDragging = 1;
}

void CKDView::EditDrawingAttributes() {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    CBaseObject* drawing = GetSelectedObject();
    if (!drawing || drawing->m_type >= kFirstPartType) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    m_edit.m_bRefreshTreeOnActivate = 0;
    AddDirty(m_edit.m_tracker.m_rect);
    if (EditDrawingProperties(*doc, m_edit.m_nWindow, *drawing) != IDOK) return;
    AddDirty(m_edit.m_tracker.m_rect);
    SetTrackerToObject(dc, drawing);
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}
