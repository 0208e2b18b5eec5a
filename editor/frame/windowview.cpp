/*
 * Paints one project window inside a child frame and keeps the frame's title and the document's
 * selection in step with it. The view takes its window number from the editor context while it is
 * constructed, so the number has to be set there first. OnInitialUpdate sets the title and
 * refreshes the window's items before the base class does its part.
 */
#include "editor/frame/windowview.h"

#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/framewnd.h"

IMPLEMENT_DYNCREATE(CWindowView, CView)

CWindowView::CWindowView() : m_window(g_context.m_nextViewWindow) {}

CWindowView::~CWindowView() = default;

CKDDoc* CWindowView::GetDocument() const { return dynamic_cast<CKDDoc*>(m_pDocument); }

void CWindowView::OnInitialUpdate() {
    UpdateWindowTitles();
    hmi::RefreshWindowItems(m_window, 0);
    CView::OnInitialUpdate();
}

void CWindowView::UpdateWindowTitles() {
    const CKDDoc* doc = GetDocument();
    if (!doc) return;
    SetWindowText(g_context.WindowNoToString(m_window) + ": " + doc->GetWindowName(m_window));
    if (CFrameWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CWindowView::SelectObjectFromTree(CBaseObject* object) {
    CKDDoc* doc = GetDocument();
    if (!doc || m_window < 0 || m_window >= CKDDoc::kWindows) return;
    doc->m_selectedObjects[size_t(m_window)] = object;
    Invalidate(TRUE);
}

void CWindowView::OnDraw(CDC* pDC) {
    CKDDoc* doc = GetDocument();
    if (!doc || m_window < 0 || m_window >= CKDDoc::kWindows) return;
    // A zoom below 1 counts as 1, so the background cannot shrink to nothing; a 320 x 240 window
    // at zoom 2 fills 640 x 480.
    const int zoom = g_context.m_zoom > 1 ? g_context.m_zoom : 1;
    const SIZE size = doc->GetWindowSize(m_window);
    WORD frameWidth = 0, frameColor = 0, backColor = 0, patternColor = 0;
    int filled = 0;
    BYTE pattern = 0;
    doc->GetSelectedObject(m_window);  // makes this the current window
    // The call names no window and so answers for the current one, which is why the line above has
    // to come first.
    doc->GetWindowFrameStyle(frameWidth, filled, pattern, frameColor, backColor, patternColor);
    CBrush back(g_context.PaletteColor(backColor));
    const RECT area{0, 0, size.cx * zoom, size.cy * zoom};
    pDC->FillRect(&area, &back);
    const RECT none{0, 0, 0, 0};
    const CObList& list = doc->m_windowObjects[size_t(m_window)];
    for (POSITION pos = list.GetHeadPosition(); pos;)
        static_cast<CBaseObject*>(list.GetNext(pos))->Draw(pDC, none, none, none, FALSE);
}
