// Changing the current window's objects: moving, text size and alignment,
// drawing order, aligning and sizing against the reference object, flipping
// and rotating. Rectangles are in screen pixels (panel pixels times zoom).
#include <algorithm>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"

using namespace hmi;

namespace {

// GetNext returns the object at pos and then advances pos, so inside a loop pos already stands
// past the returned object and is null after the last one.
CBaseObject* ObjectAt(const CObList& list, POSITION& pos) { return static_cast<CBaseObject*>(list.GetNext(pos)); }

// The right and bottom edges may touch the area's: in an area 320 wide, a right edge of 320 fits
// and 321 does not.
bool Inside(const RECT& r, const RECT& area) {
    return r.left >= 0 && r.top >= 0 && r.right <= area.right && r.bottom <= area.bottom;
}

// Screen rectangle of a panel rectangle.
CRect Zoomed(const RECT& r, int zoom) { return CRect(r.left * zoom, r.top * zoom, r.right * zoom, r.bottom * zoom); }

// What aligning and sizing measure an object by: its group's box when it is
// grouped, else its own rectangle.
CRect BoxOf(const CBaseObject& object, int zoom) {
    return object.m_grouped ? Zoomed(object.m_groupRect, zoom) : object.GetZoomedRect();
}

// The vertex map of a flip (kind 1 vertical, 2 horizontal) or a rotation
// (3) inside the object's panel rectangle.
POINT Transformed(const POINT& p, const RECT& r, BYTE kind) {
    // A rotation turns the offset from the centre (a, b) into (b, -a), a quarter turn
    // counterclockwise on screen. In a rectangle 0,0,40,20 the centre is 20,10, and the point
    // 40,10 goes to 20,-10, outside the old rectangle.
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Mirroring swaps opposite edges, so a point inside the rectangle stays inside: between 10 and
    // 30, a y of 12 becomes 28.
    if (kind == 1) return POINT{p.x, r.top + r.bottom - p.y};
    if (kind == 2) return POINT{r.left + r.right - p.x, p.y};
    return POINT{cx + (p.y - cy), cy - (p.x - cx)};
}

BYTE FlippedStyle(BYTE type, BYTE style, BYTE kind) {
    // The tables have four entries; a higher style is kept as it is and never used as an index.
    if (style > 3) return style;
    static constexpr BYTE kLineStyles[4] = {3, 2, 1, 0};
    static constexpr BYTE kArcHorizontal[4] = {2, 3, 0, 1};
    static constexpr BYTE kArcVertical[4] = {3, 2, 1, 0};
    static constexpr BYTE kArcRotated[4] = {2, 3, 1, 0};
    // A line's style swaps 0 with 3 and 1 with 2 for each kind, so doing it twice restores it. An
    // arc's flips also undo themselves, while its rotation runs 0, 2, 1, 3 and back to 0 after
    // four turns.
    if (type == kLine) return kLineStyles[style];
    if (kind == 1) return kArcVertical[style];
    if (kind == 2) return kArcHorizontal[style];
    return kArcRotated[style];
}

}  // namespace

// With multi set, rect is a displacement and not a place: its width is the horizontal distance and
// its height the vertical one, so 0,0,5,-3 means 5 right and 3 up. Otherwise rect is the new
// rectangle of the current selection. A zero record leaves out the undo step.
int CKDDoc::MoveSelectedObjects(RECT* rect, int multi, int record) {
    if (!HasCurrentWindow() || !rect) return 0;
    if (record) RecordUndoStep(multi);
    const RECT area = WindowArea();
    const int zoom = Zoom();
    if (multi) {
        const int dx = rect->right - rect->left, dy = rect->bottom - rect->top;
        for (POSITION pos = CurrentObjects().GetHeadPosition(); pos;) {
            CBaseObject* object = ObjectAt(CurrentObjects(), pos);
            // A pinned object stays put, and the next check holds back the members of a pinned
            // group even when they are not pinned themselves.
            if (!object->m_selected || object->m_pinned) continue;
            if (object->m_grouped && IsGroupPinned(int(object->m_groupNo))) continue;
            RECT r = object->GetZoomedRect();
            ::OffsetRect(&r, dx, dy);
            // An object that would leave the window refuses and stays.
            object->SetObjectRect(r, area, 0);
            if (object->m_grouped) {
                CRect group = Zoomed(object->m_groupRect, zoom);
                group.OffsetRect(dx, dy);
                object->m_groupRect = CRect(group.left / zoom, group.top / zoom, group.right / zoom, group.bottom / zoom);
            }
        }
        SetModifiedFlag(TRUE);
        return 1;
    }
    CBaseObject* selected = CurrentSelection();
    if (!selected) return 0;
    // Read before the object changes, because the request is compared with where the object stood;
    // asking for the same rectangle does not set the modified flag.
    const CRect before = selected->GetZoomedRect();
    if (!selected->m_pinned) selected->SetObjectRect(*rect, area, 0);
    if (!::EqualRect(rect, &before)) SetModifiedFlag(TRUE);
    return 1;
}

void CKDDoc::SetSelectedFontSize(BYTE size) {
    CBaseObject* selected = CurrentSelection();
    if (!selected) return;
    RecordUndoStep(0);
    const int l = g_context.m_currentLanguage;
    // Text objects and field types are handled through state 0, whatever state the editor
    // currently shows.
    const int s = selected->m_type == kText || IsFieldType(selected->m_type) ? 0 : g_context.m_currentState;
    // The present text is passed back in together with the new size, so only the size differs.
    selected->SetStateText(selected->GetStateText(s, l), size, s, l, WindowArea(), 1);
    SetModifiedFlag(TRUE);
}

// Unless moveTexts is 1, this changes the alignment setting of the current selection for the
// current state, and returns 0 when it already has that mode. With moveTexts 1 it works out new
// text positions for one or all selected objects.
int CKDDoc::AlignText(BYTE mode, BYTE moveTexts, int allSelected) {
    CBaseObject* selected = CurrentSelection();
    if (moveTexts != 1) {
        const int s = g_context.m_currentState;
        if (!selected || selected->GetTextAlign(s) == mode) return 0;
        RecordUndoStep(0);
        selected->SetTextAlign(mode, s, 1);
        SetModifiedFlag(TRUE);
        return 1;
    }
    if (!HasCurrentWindow()) return 0;
    RecordUndoStep(0);
    std::vector<CBaseObject*> targets;
    if (allSelected) {
        for (POSITION pos = CurrentObjects().GetHeadPosition(); pos;) {
            CBaseObject* object = ObjectAt(CurrentObjects(), pos);
            if (object->m_selected) targets.push_back(object);
        }
    } else if (selected) {
        targets.push_back(selected);
    }
    // Both ranges include their last value: they span all states and languages when the flag is
    // set, and otherwise hold just the current one of each.
    const bool everyText = g_context.m_allStatesAndLanguages != 0;
    const int firstState = everyText ? 0 : g_context.m_currentState;
    const int lastState = everyText ? CBaseObject::kStates - 1 : g_context.m_currentState;
    const int firstLanguage = everyText ? 0 : g_context.m_currentLanguage;
    const int lastLanguage = everyText ? CBaseObject::kLanguages - 1 : g_context.m_currentLanguage;
    const int zoom = Zoom();
    for (CBaseObject* object : targets) {
        if (object->m_grouped && IsGroupPinned(int(object->m_groupNo))) continue;
        const CRect r = object->GetZoomedRect();
        for (int s = firstState; s <= lastState; ++s) {
            for (int l = firstLanguage; l <= lastLanguage; ++l) {
                // The alignment is read and set per state, not per language, so the comparison
                // spares the later languages of a state a repeated change.
                if (object->m_type == kText) {
                    // A text object aligns inside its own rectangle.
                    if (object->GetTextAlign(s) != mode) object->SetTextAlign(mode, s, 1);
                    continue;
                }
                const CString text = object->GetStateText(s, l);
                // An empty text is not positioned, and only modes 0 to 2 are handled here.
                if (text.IsEmpty() || mode > 2) continue;
                const CSize extent = object->GetTextExtent(text, object->GetFontSize(s));
                const CPoint pos = object->GetTextPos(s, l, FALSE);
                // Mode 0 keeps these values and so moves the text to the left edge; modes 0 and 2
                // leave the height alone, mode 1 centres both ways.
                int x = r.left, y = pos.y;
                if (mode == 2) {
                    x = r.right - extent.cx;
                } else if (mode == 1) {
                    // With edges at 20 and 120 and a text 40 wide, x is 20 + (120 - 40 - 20) / 2 =
                    // 50, leaving 30 on either side.
                    x = r.left + (r.right - extent.cx - r.left) / 2;
                    y = r.top + (r.bottom - r.top - extent.cy) / 2;
                }
                // The position was worked out in screen pixels and is stored in panel pixels: 50
                // at zoom 2 becomes 25.
                object->SetTextPos(x / zoom, y / zoom, s, l);
            }
        }
        SetModifiedFlag(TRUE);
    }
    return 1;
}

// Moves the selection one step or all the way along the window's object list, whose tail is the
// top layer. Returns FALSE, with no undo step recorded, when there is no selection or it is
// already at that end.
BOOL CKDDoc::MoveSelectionInList(bool towardsTail, bool toEnd) {
    CBaseObject* selected = CurrentSelection();
    if (!selected) return FALSE;
    CObList& list = CurrentObjects();
    POSITION pos = list.Find(selected);
    // Stepping a copy of the position yields the adjacent entry, or null at the end of the list.
    POSITION neighbour = pos;
    if (towardsTail)
        list.GetNext(neighbour);
    else
        list.GetPrev(neighbour);
    // Already at that end.
    if (!neighbour) return FALSE;
    // Recorded only once the move is certain, and before the list changes.
    RecordUndoStep(0);
    // Removing the entry leaves the neighbour's position valid, and the object itself is not
    // deleted. Moving B towards the tail in A, B, C gives A, C after the removal, then A, C, B.
    list.RemoveAt(pos);
    if (toEnd && towardsTail)
        list.AddTail(selected);
    else if (toEnd)
        list.AddHead(selected);
    else if (towardsTail)
        list.InsertAfter(neighbour, selected);
    else
        list.InsertBefore(neighbour, selected);
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CKDDoc::MoveToTopLayer() { return MoveSelectionInList(true, true); }
BOOL CKDDoc::MoveToBottomLayer() { return MoveSelectionInList(false, true); }
// A step towards the tail, the end MoveToTopLayer goes to; MoveToNextLayer steps towards the head.
BOOL CKDDoc::MoveToPreviousLayer() { return MoveSelectionInList(true, false); }
BOOL CKDDoc::MoveToNextLayer() { return MoveSelectionInList(false, false); }

// The reference must be both dominant and selected. The search starts at the tail, so the topmost
// one wins if several qualify; null means there is none.
CBaseObject* CKDDoc::ReferenceObject() {
    for (POSITION pos = CurrentObjects().GetTailPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(CurrentObjects().GetPrev(pos));
        if (object->m_dominant && object->m_selected) return object;
    }
    return nullptr;
}

// Modes 0 to 2 align left edges, horizontal centres and right edges; 3 to 5 align top edges,
// vertical centres and bottom edges.
void CKDDoc::AlignSelection(BYTE mode) {
    if (!HasCurrentWindow()) return;
    RecordUndoStep(1);
    const CBaseObject* reference = ReferenceObject();
    if (!reference) return;
    const int zoom = Zoom();
    const RECT area = WindowArea();
    const CRect box = BoxOf(*reference, zoom);
    const LONG values[6] = {box.left, (box.left + box.right) / 2, box.right,
                            box.top,  (box.top + box.bottom) / 2, box.bottom};
    // A mode above 5 counts as 5, here and in the switch, which keeps the index inside the array.
    const LONG value = values[std::min<int>(mode, 5)];
    for (POSITION pos = CurrentObjects().GetTailPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(CurrentObjects().GetPrev(pos));
        if (!object->m_selected || object->m_pinned) continue;
        // The reference's own group stays where it is.
        if (reference->m_grouped && object->m_grouped && object->m_groupNo == reference->m_groupNo) continue;
        // Distances are measured from the group's box, so members holding the same box get the
        // same distance and keep their arrangement. In mode 2 with a value of 200, a box from 30
        // to 80 moves by 200 - 50 - 30 = 120.
        const CRect from = BoxOf(*object, zoom);
        LONG dx = 0, dy = 0;
        switch (std::min<int>(mode, 5)) {
        case 0: dx = value - from.left; break;
        case 1: dx = value - from.Width() / 2 - from.left; break;
        case 2: dx = value - from.Width() - from.left; break;
        case 3: dy = value - from.top; break;
        case 4: dy = value - from.Height() / 2 - from.top; break;
        default: dy = value - from.Height() - from.top; break;
        }
        RECT r = object->GetZoomedRect();
        ::OffsetRect(&r, dx, dy);
        if (object->m_grouped) object->m_groupRect.OffsetRect(dx / zoom, dy / zoom);
        object->SetObjectRect(r, area, 0);
    }
    SetModifiedFlag(TRUE);
}

// Mode 0 takes over the reference's width, mode 1 its height, any other mode both.
void CKDDoc::MakeSameSize(BYTE mode) {
    if (!HasCurrentWindow()) return;
    RecordUndoStep(1);
    const CBaseObject* reference = ReferenceObject();
    if (reference) {
        const CRect box = BoxOf(*reference, Zoom());
        const RECT area = WindowArea();
        for (POSITION pos = CurrentObjects().GetTailPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(CurrentObjects().GetPrev(pos));
            // The dominant object sets the size and is not resized itself; grouped objects keep
            // their size too.
            if (!object->m_selected || object->m_dominant || object->m_grouped) continue;
            RECT r = object->GetZoomedRect();
            // The left and top edges stay fixed, so an object grows or shrinks at its right and
            // bottom.
            if (mode != 1) r.right = r.left + box.Width();
            if (mode != 0) r.bottom = r.top + box.Height();
            object->SetObjectRect(r, area, 0);
        }
    }
    SetModifiedFlag(TRUE);
}

void CKDDoc::FlipRotateSelection(BYTE kind, int multi) {
    CBaseObject* selected = CurrentSelection();
    if (!selected || selected->m_pinned || kind < 1 || kind > 3) return;
    // Only these two types have their vertices transformed; other objects change by rectangle and,
    // for lines and arcs, by drawing style.
    const bool figure = selected->m_type == kPolygon || selected->m_type == kAnimation;
    const int zoom = Zoom();
    const RECT area = WindowArea();
    const CRect r = selected->GetZoomedRect();
    CRect turned = r;
    // A quarter turn swaps width and height around a fixed top-left corner: 10,10,50,30 becomes
    // 10,10,30,50.
    if (kind == 3 && !figure) turned = CRect(r.left, r.top, r.left + r.Height(), r.top + r.Width());

    // A figure's vertices, transformed; a turned polygon takes their box.
    std::vector<POINT> vertices;
    CRect bounds;
    for (POSITION pos = selected->m_points.GetHeadPosition(); pos;) {
        const auto* point = static_cast<const CPointObject*>(selected->m_points.GetNext(pos));
        const POINT p = Transformed(POINT{point->x, point->y}, selected->m_rect, kind);
        // The first vertex starts the box alone; taking minimum and maximum against the default
        // rectangle could mix in a corner that no vertex has.
        bounds = vertices.empty() ? CRect(p.x, p.y, p.x, p.y)
                                  : CRect(std::min(bounds.left, p.x), std::min(bounds.top, p.y),
                                          std::max(bounds.right, p.x), std::max(bounds.bottom, p.y));
        vertices.push_back(p);
    }
    if (!figure) vertices.clear();
    // Turned vertices may reach beyond the figure's old box: they too must
    // stay in the window.
    if (kind == 3 && !vertices.empty() && !Inside(Zoomed(bounds, zoom), area)) return;
    if (!Inside(turned, area)) return;

    // Every refusal comes before this line, so a rejected flip or rotation leaves neither a change
    // nor an undo step.
    RecordUndoStep(multi);
    if (selected->m_type == kLine) {
        // A horizontal or vertical line has no diagonal to mirror, so a flip keeps its style; a
        // rotation maps the style in either case.
        const bool flat = selected->m_rect.Width() == 0 || selected->m_rect.Height() == 0;
        if (kind == 3 || !flat) selected->m_drawStyle = FlippedStyle(kLine, selected->m_drawStyle, kind);
    } else if (selected->m_type == kArc) {
        selected->m_drawStyle = FlippedStyle(kArc, selected->m_drawStyle, kind);
    }
    if (!vertices.empty()) {
        size_t i = 0;
        // The vertices were collected from this same list in this order, so the index matches each
        // point.
        for (POSITION pos = selected->m_points.GetHeadPosition(); pos; ++i) {
            auto* point = static_cast<CPointObject*>(selected->m_points.GetNext(pos));
            point->x = vertices[i].x;
            point->y = vertices[i].y;
        }
        // The box of the vertices is in panel pixels and has to be zoomed. An animation keeps its
        // old rectangle when its vertices turn.
        if (kind == 3 && selected->m_type == kPolygon) turned = Zoomed(bounds, zoom);
    }
    RECT placed = turned;
    selected->SetObjectRect(placed, area, 1);
    SetModifiedFlag(TRUE);
}
