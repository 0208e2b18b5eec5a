// The mouse handlers of the editing view: selection by click, Ctrl+click and
// rubber band, moving and resizing through the tracker, moving a part's state
// text, the two-press drawing tools, polygon and animation points, placing a
// new part, and the context menu of the selection.
#include <algorithm>
#include <cstdlib>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/menu.h"
#include "platform/ui/paintdc.h"

using hmi::view::Host;

namespace {

// Turns presses, moves and releases of the mouse into selections, drags and new objects.
// OnLButtonDown passes a press to PressWithTool if a tool is active, otherwise to PressSingle or
// PressMulti, and then to TrackSelection or into a rubber band that OnLButtonUp closes.
// m_bDragging, m_ptAnchor and m_ptCurrent carry an operation from one handler to the next. Figures
// are drawn inverted and removed by drawing them again, so m_ptCurrent must hold the point drawn
// last. The tracker's m_rect is in device units and m_rcLogical in logical ones. AddDirty gathers
// changed areas and RepaintDirty paints them.
constexpr UINT kCut = 57635;
constexpr UINT kCopy = 57634;
constexpr UINT kPaste = 57637;
constexpr UINT kDelete = 26223;
constexpr UINT kAttribute = 26222;
// The context menu lists this many objects under the pointer; one more brings the Next Object
// entry instead.
constexpr int kListedObjects = 8;

bool CollectsPoints(BYTE tool) { return tool == hmi::kPolygon || tool == hmi::kAnimation; }
// Animation is left out because it collects points, although its number may lie in the range of
// the parts.
bool PlacesPart(BYTE tool) { return tool >= hmi::kText && tool != hmi::kAnimation; }

// Whether the pointer moved far enough from the anchor for the tool: a line
// in either direction, the other drawings in both, by 3 zoomed pixels.
bool BigEnough(BYTE tool, POINT anchor, POINT point, int zoom) {
    const LONG dx = std::abs(point.x - anchor.x), dy = std::abs(point.y - anchor.y);
    const LONG least = 3 * zoom;
    if (tool == hmi::kLine) return dx >= least || dy >= least;
    return dx >= least && dy >= least;
}

// One rubber figure of a drawing tool from a to b (inverting mix set by the caller).
void Figure(CDC& dc, BYTE tool, POINT a, POINT b) {
    // Tool 0 is the rubber band of a selection. Tools without a case draw nothing.
    switch (tool) {
        case 0:
        case hmi::kRectangle:
        case hmi::kScale:
        case 8:
        case 9:
            CEditState::DrawBandRect(&dc, a, b);
            break;
        case hmi::kLine:
        case hmi::kPolygon:
            dc.MoveTo(a);
            dc.LineTo(b);
            break;
        case hmi::kEllipse:
            dc.Ellipse(a.x, a.y, b.x, b.y);
            break;
        case hmi::kArc:
            CEditState::DrawQuarterArc(&dc, a, b);
            break;
        default:
            break;
    }
}

// The point moved just far enough for a figure of `size` from it to lie in
// the window's extent: the pointer itself is not confined to the window, so
// what it places is.
CPoint KeptInside(CPoint point, CSize size, const CRect& extent) {
    // The lower bound is applied last and so wins. In an extent from 0 to 640 a figure 100 wide at
    // 600 moves to 540; one 700 wide gives -60 first and then 0, so it starts at the left edge.
    point.x = std::max(extent.left, std::min(point.x, extent.right - size.cx));
    point.y = std::max(extent.top, std::min(point.y, extent.bottom - size.cy));
    return point;
}

// Inverting mix without fill for the time of one drawing.
class InvertingMix {
public:
    // SaveDC runs in the initializer list, before the mix, brush and pen change, so the
    // destructor's RestoreDC brings back the caller's settings.
    explicit InvertingMix(CDC& dc) : m_dc(dc), m_saved(dc.SaveDC()) {
        dc.SetROP2(R2_NOT);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SelectStockObject(BLACK_PEN);
    }
    ~InvertingMix() { m_dc.RestoreDC(m_saved); }

private:
    CDC& m_dc;
    int m_saved;
};

}  // namespace

// Snapping needs both the caller's wish and the grid setting. A press without a tool passes false,
// so that hit tests see the exact point.
CPoint CKDView::LogicalPoint(CDC& dc, CPoint device, bool snap) const {
    CPoint point = device;
    dc.DPtoLP(&point);
    if (snap && g_context.m_snapToGrid) SnapToGrid(point);
    return point;
}

// The pointer cannot be confined on every window system; while an operation
// lasts the view holds the mouse capture instead, so moves outside it still
// reach it.
void CKDView::ClipCursorToView() {
    if (CWnd::GetCapture() != this) SetCapture();
}

void CKDView::ReleaseCursorClip() {
    if (CWnd::GetCapture() == this) ReleaseCapture();
}

void CKDView::MarkInTree(CBaseObject* object) {
    // The host's callback is optional, and a null object is ignored, so callers may pass
    // GetSelectedObject's result unchecked.
    if (Host().markObject && object) Host().markObject(m_edit.m_nWindow, object);
}

void CKDView::SetTrackerToObject(CDC& dc, CBaseObject* object) {
    const CRect hit = object->GetHitRect();
    m_edit.SetRect(&dc, hit.left, hit.top, hit.right, hit.bottom);
}

void CKDView::DropSelection() {
    // The area must be noted before the rectangle is emptied, or the old handles would stay on the
    // screen. Empty rectangles are what the other handlers take as "nothing selected".
    AddDirty(m_edit.m_tracker.m_rect);
    m_edit.m_tracker.m_rect.SetRectEmpty();
    m_edit.m_tracker.m_rcLogical.SetRectEmpty();
}

CBaseObject* CKDView::TopObjectAt(CPoint point) const {
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return nullptr;
    CObList& list = doc->m_windowObjects[w];
    // Walks from the tail, since objects at the end of the list lie on top; the first hit is the
    // topmost object.
    for (POSITION pos = list.GetTailPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(list.GetPrev(pos));
        if (!object->HitTest(point).IsRectEmpty()) return object;
    }
    return nullptr;
}

// Gives the place of the part's text in the current state and language. An empty rectangle stands
// for no text to grab: a null object, a drawing, a text object, or a part whose text is off or
// blank.
CRect CKDView::TextRectOf(CBaseObject* object) const {
    auto* part = dynamic_cast<CPartObject*>(object);
    if (!part || part->m_type <= hmi::kFirstPartType || part->m_type == hmi::kText || !part->m_hasText) return CRect();
    const int s = g_context.m_currentState, l = g_context.m_currentLanguage;
    const CString text = part->GetStateText(s, l);
    if (text.IsEmpty()) return CRect();
    const CPoint at = part->GetTextPos(s, l, FALSE);
    const CSize extent = part->GetTextExtent(text, part->GetFontSize(s));
    return CRect(at, extent);
}

// Removes the figure drawn last and draws the one for the new point. OnMouseMove sets m_ptCurrent
// only after this call, so the old point is still there for the removal.
void CKDView::DrawFigure(CDC& dc, CPoint to) {
    CKDDoc* doc = GetDocument();
    const BYTE tool = doc->m_currentTool;
    InvertingMix mix(dc);
    if (PlacesPart(tool)) {
        CPartObject* part = g_context.m_partTemplate;
        if (!part) return;
        const CRect& old = m_edit.m_rcPlacement;
        // At the first move after the press nothing has been drawn yet, and a rectangle here would
        // leave a stray outline.
        if (m_ptCurrent != m_ptAnchor || !old.IsRectEmpty()) dc.Rectangle(old.left, old.top, old.right + 1, old.bottom + 1);
        const CRect zoomed = part->GetZoomedRect();
        // Uses the template's own size, so the whole part stays in the window and not just its
        // corner.
        const CPoint corner = KeptInside(to, zoomed.Size(), m_edit.m_rcWindow);
        RECT r{corner.x, corner.y, corner.x + zoomed.Width(), corner.y + zoomed.Height()};
        part->SetObjectRect(r, m_edit.m_rcWindow, 0);
        // Read back from the template, because the next removal must hit exactly the rectangle
        // drawn below.
        m_edit.m_rcPlacement = part->GetZoomedRect();
        const CRect& now = m_edit.m_rcPlacement;
        dc.Rectangle(now.left, now.top, now.right + 1, now.bottom + 1);
        return;
    }
    if (tool == 10 || tool == hmi::kAnimation) return;
    // For a polygon the anchor is the point taken last, so the rubber line runs from there to the
    // pointer.
    if (m_ptCurrent != m_ptAnchor) Figure(dc, tool, m_ptAnchor, m_ptCurrent);
    Figure(dc, tool, m_ptAnchor, to);
}

// Draws the last figure once more to remove it. m_bDragging and the capture are left to the
// caller.
void CKDView::EndFigure(CDC& dc) {
    CKDDoc* doc = GetDocument();
    const BYTE tool = doc->m_currentTool;
    InvertingMix mix(dc);
    if (PlacesPart(tool)) {
        const CRect& old = m_edit.m_rcPlacement;
        dc.Rectangle(old.left, old.top, old.right + 1, old.bottom + 1);
        m_edit.m_rcPlacement.SetRectEmpty();
    } else if (m_ptCurrent != m_ptAnchor) {
        Figure(dc, tool, m_ptAnchor, m_ptCurrent);
    }
}

// Cancels a drawing from outside the mouse handlers. Without a tool it returns at once, so a
// rubber band selection is not touched.
void CKDView::AbandonFigure() {
    CKDDoc* doc = GetDocument();
    if (!doc || !m_bDragging || !doc->m_currentTool) return;
    if (CollectsPoints(doc->m_currentTool)) {
        // Lines and point markers of the points taken so far: the window is
        // drawn again without them.
        doc->ClearPendingPoints();
        OnRedraw();
    } else {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        EndFigure(dc);
    }
    ReleaseCursorClip();
    m_bDragging = 0;
}

// Takes the position twice: the logical point for the cursor position, the device point for the
// test against m_rcVisible, which is in device units.
void CKDView::NotePointer(CPoint device, CPoint point) {
    m_ptCursor = point;
    m_bPointerNoted = 1;
    g_context.m_pointerInWindow = m_edit.m_bActive && m_edit.m_rcVisible.PtInRect(device);
}

void CKDView::FollowRestingPointer() {
    // Once a press or a move has been noted, the stored position is kept and the system is no
    // longer asked.
    if (m_bPointerNoted) return;
    POINT at;
    if (!GetCursorPos(&at)) return;
    ScreenToClient(&at);
    // There is no device context here, so the scroll position is added by hand to reach the view's
    // coordinates.
    CPoint point = CPoint(at) + GetScrollPosition();
    if (g_context.m_snapToGrid) SnapToGrid(point);
    m_ptCursor = point;
}

// Entry of each left press. Drawing tools work by press and press again, while a selection drag or
// a rubber band lasts from press to release.
void CKDView::OnLButtonDown(UINT nFlags, CPoint device) {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const BYTE tool = doc->m_currentTool;
    CPoint point = LogicalPoint(dc, device, tool != 0);

    CRect client, extent = m_edit.m_rcWindow;
    GetClientRect(&client);
    dc.LPtoDP(&extent);
    // The visible part of the window must be computed before NotePointer, which tests the pointer
    // against it.
    m_edit.m_rcVisible.IntersectRect(&client, &extent);
    // A press is the pointer's news as a move is: a click on an empty spot
    // brings the status panes up to date at once.
    NotePointer(device, point);
    CRect accept = m_edit.m_rcVisible;
    if (tool) {
        // PtInRect leaves out the right and bottom edges. A tool may also start on them, so both
        // grow by one pixel.
        ++accept.right;
        ++accept.bottom;
    }
    // A press outside the window, or one that arrives while m_bPainted is 0, is used up by setting
    // the flag and does nothing else.
    if (!accept.PtInRect(device) || !m_bPainted) {
        m_bPainted = 1;
        return;
    }
    doc->m_currentWindow = m_edit.m_nWindow;

    if (tool) {
        // A corner snapped onto the grid may lie past the window's edge.
        point = KeptInside(point, CSize(0, 0), m_edit.m_rcWindow);
        PressWithTool(dc, nFlags, device, point);
    } else {
        const bool hadSelection = !m_edit.m_tracker.m_rect.IsRectEmpty();
        if (!m_edit.m_bMultiSelect) PressSingle(dc, nFlags, point);
        else PressMulti(dc, nFlags, point);
        // The press handlers leave a filled tracker if something is selected, be it old or newly
        // hit, and the same press can then go on as a drag.
        if (!m_edit.m_tracker.m_rect.IsRectEmpty()) {
            TrackSelection(dc, device);
        } else {
            // Nothing selected under the press: a rubber band starts.
            m_edit.m_tracker.m_bTextMode = 0;
            m_bDragging = 1;
        }
        (void)hadSelection;
    }
    if (m_bDragging) {
        ClipCursorToView();
        // Equal anchor and current points mean that no figure has been drawn yet. For polygon and
        // animation each further press moves the anchor to the new point.
        m_ptAnchor = point;
        m_ptCurrent = point;
    }
    m_bPainted = 1;
}

// The first press starts the operation. The second ends it for shapes and parts; polygon and
// animation take one point per press until the right button ends them.
void CKDView::PressWithTool(CDC& dc, UINT nFlags, CPoint device, CPoint point) {
    CKDDoc* doc = GetDocument();
    const BYTE tool = doc->m_currentTool;
    ClearMultiSelection();
    m_edit.m_tracker.m_bTextMode = 0;
    const int zoom = Zoom();
    auto addPoint = [&] {
        // Points are kept without the zoom, in whole numbers: 75 at zoom 2 is stored as 37.
        // OnRButtonDown multiplies by the zoom again when it draws.
        doc->m_pendingPoints.AddTail(new CPointObject(point.x / zoom, point.y / zoom));
        if (tool == hmi::kAnimation) CEditState::DrawPointMarker(&dc, point.x, point.y);
    };
    if (!m_bDragging) {
        if (tool == 10) return;
        if (CollectsPoints(tool)) addPoint();
        m_bDragging = 1;
        return;
    }
    if (CollectsPoints(tool)) {
        AddDirty(m_edit.m_tracker.m_rect);
        addPoint();
        return;
    }
    if (PlacesPart(tool)) PlacePart(dc);
    else FinishShape(dc, nFlags, point);
    ReleaseCursorClip();
    // Cleared before returning to OnLButtonDown, which would otherwise set a new anchor and go on
    // with a figure that is finished.
    m_bDragging = 0;
    m_edit.m_bFullRedraw = 0;
    RepaintDirty();
}

// Makes the object from the anchor and the second press. The tool stays chosen, so the next press
// begins another shape, unlike PlacePart, which clears it.
void CKDView::FinishShape(CDC& dc, UINT nFlags, CPoint point) {
    CKDDoc* doc = GetDocument();
    const BYTE tool = doc->m_currentTool;
    AddDirty(m_edit.m_tracker.m_rect);
    if (!BigEnough(tool, m_ptAnchor, point, Zoom())) {
        // Too small: cancelled as by the right button.
        EndFigure(dc);
        return;
    }
    EndFigure(dc);
    POINT a = m_ptAnchor, b = point;
    // The press brings the raw pointer position, so Shift must be applied again here as it was to
    // the figure in OnMouseMove.
    if (nFlags & MK_SHIFT) CEditorContext::SquareCorners(&a, &b);
    // Ordering the corners loses the direction of the drag, so the result of OrderCorners goes to
    // AddNewObject with them.
    const BYTE report = CEditorContext::OrderCorners(&a, &b);
    doc->AddNewObject(a.x, a.y, b.x, b.y, report);
    if (CBaseObject* created = GetSelectedObject()) {
        SetTrackerToObject(dc, created);
        const CRect& r = m_edit.m_tracker.m_rcLogical;
        doc->SetUndoTrackerRect(r.left, r.top, r.right, r.bottom);
        AddDirty(m_edit.m_tracker.m_rect);
    }
}

void CKDView::PlacePart(CDC& dc) {
    CKDDoc* doc = GetDocument();
    // The outline is not drawn a second time here: its area is turned into device units and marked
    // for repainting instead.
    CRect outline = m_edit.m_rcPlacement;
    dc.LPtoDP(&outline);
    AddDirty(outline);
    m_edit.m_rcPlacement.SetRectEmpty();
    // The template has followed the pointer in DrawFigure, so its rectangle is where the part
    // goes.
    CRect r = g_context.m_partTemplate ? g_context.m_partTemplate->GetZoomedRect() : CRect();
    doc->AddNewObject(r.left, r.top, r.right, r.bottom, 0);
    // The handles of the selection before go with it.
    AddDirty(m_edit.m_tracker.m_rect);
    if (CBaseObject* created = GetSelectedObject()) {
        SetTrackerToObject(dc, created);
        MarkInTree(created);
        const CRect& t = m_edit.m_tracker.m_rcLogical;
        doc->SetUndoTrackerRect(t.left, t.top, t.right, t.bottom);
        SyncFontSizeSelector();
    }
    doc->m_currentTool = 0;
}

// Handles a press while at most one object is selected: it keeps the selection, switches between
// part and text, adds a second object with Ctrl, or selects what lies under the pointer.
void CKDView::PressSingle(CDC& dc, UINT nFlags, CPoint point) {
    CKDDoc* doc = GetDocument();
    CSelectionTracker& t = m_edit.m_tracker;
    const bool hadSelection = !t.m_rect.IsRectEmpty();
    CRect near = t.m_rcLogical;
    // The margin of 5 lets a press on a handle just outside count as one on the selection: with a
    // right edge at 200, a press at 203 is still near.
    near.InflateRect(5, 5);
    if (hadSelection && near.PtInRect(point)) {
        if (!t.m_bTextMode) {
            const CRect text = TextRectOf(GetSelectedObject());
            // A press on the text puts the tracker around it, and the drag that follows in
            // TrackSelection moves the text rather than the part.
            if (!text.IsRectEmpty() && text.PtInRect(point)) {
                AddDirty(t.m_rect);
                m_edit.SetRect(&dc, text.left, text.top, text.right, text.bottom);
                t.m_bTextMode = 1;
                AddDirty(t.m_rect);
                RepaintDirty();
            }
        } else if (!t.m_rcLogical.PtInRect(point)) {
            // Leaving the text: the tracker goes back around the part.
            t.m_bTextMode = 0;
            AddDirty(t.m_rect);
            if (CBaseObject* selected = GetSelectedObject()) SetTrackerToObject(dc, selected);
            AddDirty(t.m_rect);
            RepaintDirty();
        }
        return;
    }
    const int w = m_edit.m_nWindow;
    if (hadSelection) {
        CBaseObject* hit = TopObjectAt(point);
        // Ctrl on a second object starts a multiple selection. Old and new object are flagged,
        // each with its whole group, and the tracker is set around their common bounds.
        if ((nFlags & MK_CONTROL) && hit) {
            CBaseObject* previous = GetSelectedObject();
            m_edit.m_bMultiSelect = 1;
            hit->m_selected = 1;
            SetDominantObject(0);
            hit->m_dominant = 1;
            g_context.m_highlightedGroup = hit->m_grouped ? int(hit->m_groupNo) : -1;
            if (hit->m_grouped) SelectGroup(int(hit->m_groupNo), 1);
            if (previous) {
                previous->m_selected = 1;
                if (previous->m_grouped) SelectGroup(int(previous->m_groupNo), 1);
            }
            AddDirty(t.m_rect);
            const CRect bounds = GetSelectionBounds();
            m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
            AddDirty(t.m_rect);
            RepaintDirty();
            return;
        }
        DropSelection();
    }
    if (CBaseObject* hit = TopObjectAt(point)) {
        // A member of a group is never taken alone: the group is selected as a whole and handled
        // as a multiple selection from here on.
        if (hit->m_grouped) {
            AddDirty(t.m_rect);
            SelectGroup(int(hit->m_groupNo), 1);
            const CRect bounds = GetSelectionBounds();
            m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
            m_edit.m_bMultiSelect = 1;
        } else {
            doc->m_selectedObjects[w] = hit;
            SetTrackerToObject(dc, hit);
            SyncFontSizeSelector();
            t.m_bTextMode = 0;
        }
        AddDirty(t.m_rect);
    }
    CRect wide = t.m_rect;
    wide.InflateRect(10, 10);
    CPoint device = point;
    // m_rect is in device units, so the point is converted before the two are compared.
    dc.LPtoDP(&device);
    if (!t.m_rect.IsRectEmpty() && hadSelection && !wide.PtInRect(device)) {
        DropSelection();
        t.m_bTextMode = 0;
    }
    RepaintDirty();
}

// Handles a press during a multiple selection. A plain press on a selected object matches no
// branch, so the selection stays whole and TrackSelection can move it.
void CKDView::PressMulti(CDC& dc, UINT nFlags, CPoint point) {
    CKDDoc* doc = GetDocument();
    CSelectionTracker& t = m_edit.m_tracker;
    CBaseObject* hit = TopObjectAt(point);
    const bool ctrl = (nFlags & MK_CONTROL) != 0;
    auto trackerToBounds = [&] {
        // The area is noted before and after the change, so that both the old and the new handles
        // are painted.
        AddDirty(t.m_rect);
        const CRect bounds = GetSelectionBounds();
        if (bounds.IsRectEmpty()) t.m_rect.SetRectEmpty(), t.m_rcLogical.SetRectEmpty();
        else m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        AddDirty(t.m_rect);
    };
    if (!hit) {
        // Emptying the tracker makes OnLButtonDown start a rubber band.
        DropSelection();
    } else if (!hit->m_selected && ctrl) {
        hit->m_selected = 1;
        if (hit->m_grouped) SelectGroup(int(hit->m_groupNo), 1);
        SetDominantObject(0);
        hit->m_dominant = 1;
        g_context.m_highlightedGroup = hit->m_grouped ? int(hit->m_groupNo) : -1;
        trackerToBounds();
    } else if (!hit->m_selected) {
        // A plain press on an object outside the selection replaces the selection with that object
        // or its group.
        DropSelection();
        ClearMultiSelection();
        if (hit->m_grouped) {
            SelectGroup(int(hit->m_groupNo), 1);
            m_edit.m_bMultiSelect = 1;
            trackerToBounds();
        } else {
            doc->m_selectedObjects[m_edit.m_nWindow] = hit;
            SetTrackerToObject(dc, hit);
            SyncFontSizeSelector();
            t.m_bTextMode = 0;
            AddDirty(t.m_rect);
        }
    } else if (ctrl) {
        // Read before the flags are cleared, because taking away the dominant object calls for
        // another one among the rest.
        const bool wasDominant = hit->m_dominant != 0;
        hit->m_selected = 0;
        hit->m_dominant = 0;
        if (hit->m_grouped) SelectGroup(int(hit->m_groupNo), 0);
        if (wasDominant) SetDominantObject(1);
        if (!m_edit.m_bManySelected) {
            DropSelection();
            ClearMultiSelection();
        } else {
            trackerToBounds();
        }
    }
    RepaintDirty();
}

// Runs the drag of the tracker to its end and applies the result to the selection, the text or the
// one object. The tracker rectangle from before the drag serves as the start of the shift and as
// the place to return to.
void CKDView::TrackSelection(CDC& dc, CPoint device) {
    CKDDoc* doc = GetDocument();
    CSelectionTracker& t = m_edit.m_tracker;
    CBaseObject* taken = GetSelectedObject();
    // The capture a tool took over the view must not keep the tracker out.
    ReleaseCursorClip();
    m_edit.m_bTreeSync = 1;
    if (!m_edit.m_bMultiSelect) MarkInTree(taken);
    m_edit.m_bTreeSync = 0;
    AddDirty(t.m_rect);

    // Text may move only within its part, anything else within the window; the limit goes to the
    // tracker in device units.
    CRect clamp = t.m_bTextMode && taken ? taken->GetZoomedRect() : m_edit.m_rcWindow;
    dc.LPtoDP(&clamp);
    t.m_rcClamp = clamp;
    const CRect before = t.m_rcLogical;
    if (!m_edit.Track(&dc, this, device, FALSE, nullptr)) {
        // A click without a drag changes nothing and records no step.
        RepaintDirty();
        return;
    }
    CRect tracked = t.m_rcLogical;
    const CRect& extent = m_edit.m_rcWindow;
    const bool inside = tracked.left >= extent.left && tracked.top >= extent.top && tracked.right <= extent.right &&
                        tracked.bottom <= extent.bottom;
    // A result that sticks out of the window on any side is dropped as a whole, and the tracker
    // returns to where it was.
    if (!inside) {
        m_edit.SetRect(&dc, before.left, before.top, before.right, before.bottom);
        AddDirty(t.m_rect);
        RepaintDirty();
        return;
    }
    doc->m_currentWindow = m_edit.m_nWindow;
    const int zoom = Zoom();
    if (m_edit.m_bMultiSelect) {
        if (g_context.m_snapToGrid) {
            CPoint corner = tracked.TopLeft();
            SnapToGrid(corner);
            // The whole rectangle is shifted along with its corner: if snapping takes the left
            // edge from 13 to 10, the right edge moves 3 back as well and the size is kept.
            tracked.OffsetRect(corner.x - tracked.left, corner.y - tracked.top);
            m_edit.SetRect(&dc, tracked.left, tracked.top, tracked.right, tracked.bottom);
        }
        // Right and bottom carry the shift: from left 100 to 130 the call gets 30. For a single
        // object below, the call gets the new rectangle itself.
        RECT offset{0, 0, tracked.left - before.left, tracked.top - before.top};
        doc->MoveSelectedObjects(&offset, 1, 1);
    } else if (t.m_bTextMode && taken) {
        // Text positions are stored without the zoom: a left edge of 60 at zoom 2 is passed as 30.
        SetTextPosition(*taken, tracked.left / zoom, tracked.top / zoom, CBaseObject::kStates);
        doc->ChangedWithoutUndoStep(m_edit.m_nWindow);
        const CRect text = TextRectOf(taken);
        m_edit.SetRect(&dc, text.left, text.top, text.right, text.bottom);
    } else if (taken) {
        // With objects fixed the drag is ignored, and SetTrackerToObject below puts the tracker
        // back on the object.
        if (!g_context.m_fixObjects) {
            RECT r = tracked;
            const BYTE type = taken->m_type;
            if (type == hmi::kAlarmDisplay || type == hmi::kAlarmBar || type == hmi::kEventDisplay) {
                const auto* part = static_cast<CPartObject*>(taken);
                // The size of these displays follows from their parameters, not from the drag:
                // m_paramB 40 and m_paramA 4 give spans of 319 and 63 at zoom 1, or 638 and 126 at
                // zoom 2.
                r.right = r.left + (LONG(part->m_paramB) * 8 - 1) * zoom;
                r.bottom = r.top + (LONG(part->m_paramA) * 16 - 1) * zoom;
            }
            doc->MoveSelectedObjects(&r, 0, 1);
        }
        SetTrackerToObject(dc, taken);
    }
    AddDirty(t.m_rect);
    const CRect undoRect = m_edit.m_bMultiSelect || !taken ? t.m_rcLogical : taken->GetZoomedRect();
    doc->SetUndoTrackerRect(undoRect.left, undoRect.top, undoRect.right, undoRect.bottom);
    RepaintDirty();
}

// Ends a rubber band. With a tool active the release means nothing, since tools finish on a press.
void CKDView::OnLButtonUp(UINT nFlags, CPoint device) {
    CKDDoc* doc = GetDocument();
    if (!doc || !m_bDragging || doc->m_currentTool) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const CPoint point = LogicalPoint(dc, device, true);
    EndFigure(dc);
    POINT a = m_ptAnchor, b = point;
    // The band may be drawn in any direction: from 200,150 to 50,40 it becomes 50,40,200,150.
    CEditorContext::OrderCorners(&a, &b);
    SelectInRect(RECT{a.x, a.y, b.x, b.y});
    if (m_edit.m_bMultiSelect) {
        const CRect bounds = GetSelectionBounds();
        m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        AddDirty(m_edit.m_tracker.m_rect);
        RepaintDirty();
    }
    // Paints what is still marked when the band did not lead to a multiple selection.
    if (!m_edit.m_rcDirty.IsRectEmpty()) RepaintDirty();
    ReleaseCursorClip();
    m_bDragging = 0;
}

void CKDView::OnMouseMove(UINT nFlags, CPoint device) {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CPoint point = LogicalPoint(dc, device, true);
    NotePointer(device, point);
    const BYTE tool = doc->m_currentTool;
    if (g_context.m_pointerInWindow && tool) {
        // The capture is taken as soon as the pointer enters with a tool, even before the first
        // press, so that the move out of the window is noticed and the cursor reset.
        if (CWnd::GetCapture() != this) SetCapture();
        ::SetCursor(LoadStandardCursor(tool == hmi::kText ? IDC_IBEAM : IDC_CROSS));
    } else if (!m_bDragging) {
        ReleaseCursorClip();
        OnSetCursor(this, CRectTracker::kHitClient, 0);
    }
    if (!m_bDragging) return;
    // The pointer cannot be confined (ClipCursorToView): the operation
    // follows it only as far as the window's edge.
    point = KeptInside(point, CSize(0, 0), m_edit.m_rcWindow);
    if ((nFlags & MK_SHIFT) && tool < 10) {
        const int least = 3 * Zoom();
        const LONG dx = std::abs(point.x - m_ptAnchor.x), dy = std::abs(point.y - m_ptAnchor.y);
        // The same threshold as in BigEnough: below it the figure follows the pointer, as squaring
        // starts only at a size that can become an object.
        const bool square = tool == hmi::kLine ? (dx >= least || dy >= least) : (dx >= least && dy >= least);
        if (square) {
            POINT a = m_ptAnchor, b = point;
            CEditorContext::SquareCorners(&a, &b);
            point = b;
        }
    }
    DrawFigure(dc, point);
    m_ptCurrent = point;
}

BOOL CKDView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT) {
    // The tracker has the first say on the cursor, for its handles; the arrow is set if it
    // declines or is empty.
    if (!m_edit.m_tracker.m_rect.IsRectEmpty() && m_edit.SetCursor(pWnd, nHitTest)) return TRUE;
    ::SetCursor(LoadStandardCursor(IDC_ARROW));
    return FALSE;
}

// With an operation under way the right button ends it: enough points become an object, anything
// else is cancelled. With a tool but no operation it does nothing, and without a tool it opens the
// menu.
void CKDView::OnRButtonDown(UINT nFlags, CPoint device) {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    const BYTE tool = doc->m_currentTool;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    if (tool && m_bDragging) {
        if (CollectsPoints(tool)) {
            std::vector<POINT> points;
            for (POSITION pos = doc->m_pendingPoints.GetHeadPosition(); pos;) {
                auto* p = static_cast<CPointObject*>(doc->m_pendingPoints.GetNext(pos));
                points.push_back(POINT{p->x, p->y});
            }
            const int zoom = Zoom();
            // The box is built in unzoomed units, like the pending points, so the anchor is
            // divided by the zoom first.
            CRect box(m_ptAnchor.x / zoom, m_ptAnchor.y / zoom, m_ptAnchor.x / zoom, m_ptAnchor.y / zoom);
            for (const POINT& p : points) {
                box.left = std::min(box.left, p.x);
                box.top = std::min(box.top, p.y);
                box.right = std::max(box.right, p.x);
                box.bottom = std::max(box.bottom, p.y);
            }
            // At least three points that span an area are needed: 10,10 and 50,10 and 90,10 give a
            // height of 0, and the figure is cancelled.
            const bool create = points.size() >= 3 && box.Width() != 0 && box.Height() != 0;
            {
                // The block ends the inverting mix before dc is used again for the markers or the
                // tracker.
                InvertingMix mix(dc);
                if (tool == hmi::kPolygon) {
                    // The rubber line from the last point to the pointer.
                    if (m_ptCurrent != m_ptAnchor) Figure(dc, tool, m_ptAnchor, m_ptCurrent);
                    if (!create && !points.empty()) {
                        // The fixed line from the first point to the last one.
                        const CPoint first(points.front().x * zoom, points.front().y * zoom);
                        if (first != m_ptAnchor) Figure(dc, tool, first, m_ptAnchor);
                    }
                }
            }
            if (tool == hmi::kAnimation && !create) {
                for (const POINT& p : points) CEditState::DrawPointMarker(&dc, p.x * zoom, p.y * zoom);
            }
            if (create) {
                AddDirty(m_edit.m_tracker.m_rect);
                // The corners passed are just the last anchor. The pending points are still in the
                // document's list during this call and are cleared afterwards.
                doc->AddNewObject(m_ptAnchor.x, m_ptAnchor.y, m_ptAnchor.x, m_ptAnchor.y, 0);
                if (CBaseObject* created = GetSelectedObject()) {
                    SetTrackerToObject(dc, created);
                    MarkInTree(created);
                    const CRect& t = m_edit.m_tracker.m_rcLogical;
                    doc->SetUndoTrackerRect(t.left, t.top, t.right, t.bottom);
                }
                m_edit.m_bFullRedraw = 0;
                // Animation is a tool for one use; after a polygon the tool stays chosen for the
                // next one.
                if (tool == hmi::kAnimation) doc->m_currentTool = 0;
                doc->ClearPendingPoints();
                ReleaseCursorClip();
                m_bDragging = 0;
                RepaintDirty();
                return;
            }
            if (tool == hmi::kAnimation) doc->m_currentTool = 0;
            doc->ClearPendingPoints();
        } else if (PlacesPart(tool)) {
            EndFigure(dc);
            doc->m_currentTool = 0;
        } else {
            EndFigure(dc);
        }
        ReleaseCursorClip();
        m_bDragging = 0;
        return;
    }
    if (tool) return;
    ShowContextMenu(device);
}

// Builds the menu anew for each press, with the edit commands greyed if nothing is selected and
// Paste greyed if the copy buffer is empty.
void CKDView::ShowContextMenu(CPoint device) {
    CKDDoc* doc = GetDocument();
    const bool selection = !m_edit.m_tracker.m_rect.IsRectEmpty();
    const UINT onSelection = selection ? MF_STRING : MF_STRING | MF_GRAYED;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(onSelection, kCut, "Cut");
    menu.AppendMenu(onSelection, kCopy, "Copy");
    menu.AppendMenu(doc->GetCopyBufferCount() ? MF_STRING : MF_STRING | MF_GRAYED, kPaste, "Paste");
    menu.AppendMenu(onSelection, kDelete, "Delete");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(onSelection, kAttribute, "Attribute");
    if (selection) {
        menu.AppendMenu(MF_SEPARATOR);
        CBaseObject* selected = GetSelectedObject();
        int drawings = 0;
        // Asks for the objects in the pick area one by one until none is left. Indexes 0 to 7 are
        // listed; a ninth object only adds Next Object and ends the loop.
        for (int i = 0;; ++i) {
            CBaseObject* object = GetObjectInPickArea(i);
            if (!object) break;
            if (i == kListedObjects) {
                menu.AppendMenu(MF_STRING, kNextObjectId, "Next Object");
                break;
            }
            char tag[3] = {};
            object->GetTypeTag(tag);
            CString label = tag;
            if (object->m_type < hmi::kFirstPartType || label == "DW") {
                // Drawings are numbered by a running count that starts at 0 in each menu, whereas
                // parts show their stored object id.
                label += CEditorContext::IntToString(drawings++);
            } else {
                label += CEditorContext::LongToString(LONG(object->m_objectId));
                const int addresses = object->GetAddressCount();
                auto* part = dynamic_cast<CPartObject*>(object);
                if (part && addresses > 0) {
                    auto deviceName = [&](int k) {
                        CPLCTypeLIB* lib = g_context.m_plcTypeLib;
                        if (!lib) return CString();
                        const WORD p = WORD(doc->m_plcTypeIndex);
                        return lib->GetDeviceName(p, lib->FindDeviceIndex(p, part->m_addrDevice[k]));
                    };
                    label += " (" + deviceName(0) + part->m_addrText[0] + ")";
                    if (addresses >= 2) label += ", " + deviceName(1) + " " + part->m_addrText[1] + ")";
                }
            }
            if (i == 0) label += "(Bottom Layer)";
            // The index is coded into the command id, from which OnPickObject gets it back.
            menu.AppendMenu(MF_STRING | (object == selected ? MF_CHECKED : 0), kFirstPickId + UINT(i), label);
        }
    }
    // The menu is placed in screen coordinates, so the client point of the press is converted
    // first.
    CPoint screen = device;
    ClientToScreen(&screen);
    menu.TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, this);
}

void CKDView::OnPickObject(UINT nID) {
    // The menu holds no pointers: the object is looked up again by index, and nothing happens if
    // there is none at that index any more.
    CBaseObject* object = GetObjectInPickArea(int(nID - kFirstPickId));
    if (!object) return;
    SelectObject(object, 1);
    MarkInTree(object);
}

void CKDView::OnNextObject() { OnCmdMsg(kSelectNextCommand, int(CN_COMMAND), nullptr, nullptr); }

void CKDView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CKDDoc* doc = GetDocument();
    // Needs a selection and no active tool, so two quick presses while drawing do not open the
    // property sheet.
    if (!doc || doc->m_currentTool || m_edit.m_tracker.m_rect.IsRectEmpty()) return;
    // Edit > Change Attribute opens the object's property sheet.
    OnCmdMsg(kAttribute, int(CN_COMMAND), nullptr, nullptr);
}
