// The selection operations of the editing view: snapping, rubber-band and
// group selection, dominance, the pick area, and selecting one object.
#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/view/kdview.h"
#include "platform/ui/paintdc.h"

namespace {

// Floor division: the grid holds for points left of or above the origin too.
LONG FloorDiv(LONG a, LONG b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Calls visit for each object in the list, from the tail when topFirst is set and from the head
// otherwise. GetPrev and GetNext move pos on before visit runs, and an empty list gives a null
// position, so nothing is called. The walk can't be stopped early; visitors that want one object
// keep their own flag.
template <class Visit>
void ForEachObject(CObList& list, bool topFirst, Visit visit) {
    if (topFirst) {
        for (POSITION pos = list.GetTailPosition(); pos;) visit(static_cast<CBaseObject*>(list.GetPrev(pos)));
    } else {
        for (POSITION pos = list.GetHeadPosition(); pos;) visit(static_cast<CBaseObject*>(list.GetNext(pos)));
    }
}

}  // namespace

CBaseObject* CKDView::GetSelectedObject() const {
    CKDDoc* doc = GetDocument();
    return doc ? doc->GetSelectedObject(m_edit.m_nWindow) : nullptr;
}

// Rounds each axis to the nearest multiple of the zoomed grid step by adding half a step and
// flooring. With zoom 2 and grid 8 the step is 16: 23 goes to 16, 24 to 32 and -9 to -16. A step
// of 0 leaves that axis as it is.
void CKDView::SnapToGrid(POINT& point) const {
    const int sx = Zoom() * g_context.m_gridX;
    const int sy = Zoom() * g_context.m_gridY;
    if (sx > 0) point.x = sx * FloorDiv(point.x + sx / 2, sx);
    if (sy > 0) point.y = sy * FloorDiv(point.y + sy / 2, sy);
}

void CKDView::SelectInRect(const RECT& rect) {
    m_edit.m_bMultiSelect = 0;
    m_edit.m_bManySelected = 0;
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return;
    const int zoom = Zoom();
    // The band arrives in zoomed coordinates, so it is divided back to the unzoomed scale before
    // the objects are tested.
    const RECT band{rect.left / zoom, rect.top / zoom, rect.right / zoom, rect.bottom / zoom};
    bool any = false;
    ForEachObject(doc->m_windowObjects[w], true, [&](CBaseObject* object) {
        if (!object->SelectIfInRect(band)) {
            object->m_dominant = 0;
            return;
        }
        // The walk starts at the tail, so the first hit is the topmost one. It alone becomes
        // dominant, and its group number, or -1 if ungrouped, becomes the highlighted group.
        if (!any) {
            object->m_dominant = 1;
            g_context.m_highlightedGroup = object->m_grouped ? int(object->m_groupNo) : -1;
        } else {
            object->m_dominant = 0;
        }
        // One hit member pulls in its whole group, even members outside the band.
        if (object->m_grouped) SelectGroup(int(object->m_groupNo), 1);
        any = true;
    });
    if (any) m_edit.m_bMultiSelect = 1;
}

// The per-object flags are cleared only if a multiple selection was on; the two view flags are
// reset in either case.
void CKDView::ClearMultiSelection() {
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (m_edit.m_bMultiSelect && doc && w >= 0 && w < CKDDoc::kWindows)
        ForEachObject(doc->m_windowObjects[w], false, [](CBaseObject* object) { object->m_selected = 0; });
    m_edit.m_bMultiSelect = 0;
    m_edit.m_bManySelected = 0;
}

// Writes flag into m_selected of the group's members in this window and leaves other objects
// alone. The number counts only where m_grouped is set.
void CKDView::SelectGroup(int group, int flag) {
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return;
    ForEachObject(doc->m_windowObjects[w], false, [&](CBaseObject* object) {
        if (object->m_grouped && int(object->m_groupNo) == group) object->m_selected = DWORD(flag);
    });
}

// The union of the selected objects' hit rectangles, or an empty rectangle if none is selected.
CRect CKDView::GetSelectionBounds() const {
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    CRect bounds;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return bounds;
    bool first = true;
    ForEachObject(doc->m_windowObjects[w], false, [&](CBaseObject* object) {
        if (!object->m_selected) return;
        const CRect hit = object->GetHitRect();
        if (first) bounds = hit;
        else bounds.UnionRect(&bounds, &hit);
        first = false;
    });
    return bounds;
}

// With flag set, the topmost selected object becomes dominant and the others lose the mark; with 0
// all lose it. The highlighted group stays -1 unless the new dominant object is grouped.
void CKDView::SetDominantObject(int flag) {
    g_context.m_highlightedGroup = -1;
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return;
    bool found = false;
    ForEachObject(doc->m_windowObjects[w], true, [&](CBaseObject* object) {
        if (flag && !found && object->m_selected) {
            object->m_dominant = 1;
            if (object->m_grouped) g_context.m_highlightedGroup = int(object->m_groupNo);
            found = true;
        } else {
            object->m_dominant = 0;
        }
    });
}

// Finds the i-th visible object, counted from 0 at the list's head, whose zoomed rectangle
// overlaps the pick area. If three overlap, i = 1 gives the second and i = 3 gives null.
CBaseObject* CKDView::GetObjectInPickArea(int i) const {
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows || i < 0) return nullptr;
    CBaseObject* found = nullptr;
    int n = 0;
    ForEachObject(doc->m_windowObjects[w], false, [&](CBaseObject* object) {
        if (found || hmi::IsNonVisualType(object->m_type)) return;
        CRect meet;
        const CRect zoomed = object->GetZoomedRect();
        if (!meet.IntersectRect(&zoomed, &m_edit.m_rcPick)) return;
        if (n++ == i) found = object;
    });
    return found;
}

void CKDView::SelectObject(CBaseObject* object, int flag) {
    CKDDoc* doc = GetDocument();
    if (!doc || !object) return;
    const CRect pick = m_edit.m_rcPick;
    if (!m_edit.m_bTreeSync) m_edit.m_bMultiSelect = 0;
    m_edit.m_tracker.m_bTextMode = 0;
    // Marked here for the old tracker and again at the end for the new one, so that both places
    // are repainted.
    AddDirty(m_edit.m_tracker.m_rect);
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // A grouped object brings its whole group, which makes this a multiple selection; only an
    // ungrouped object is entered as the window's selected object.
    if (object->m_grouped) {
        SelectGroup(int(object->m_groupNo), 1);
        const CRect bounds = GetSelectionBounds();
        m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        m_edit.m_bMultiSelect = 1;
    } else {
        const int w = m_edit.m_nWindow;
        if (w >= 0 && w < CKDDoc::kWindows) doc->m_selectedObjects[w] = object;
        const CRect zoomed = object->GetZoomedRect();
        m_edit.SetRect(&dc, zoomed.left, zoomed.top, zoomed.right, zoomed.bottom);
        SyncFontSizeSelector();
    }
    if (flag) m_edit.m_rcPick = pick;
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}
