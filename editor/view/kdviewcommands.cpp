// The Edit menu's commands on the objects of the view's window: cut, paste,
// delete, undo and redo, the layer moves, nudges, alignment and same size,
// flip and rotate, group and ungroup, select all, select next object and
// change attribute, with the rules that enable them. The project document
// does the work and keeps the undo steps; the view then puts its selection
// rectangle, the window tree and the screen in line.
#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/view/kdview.h"
#include "editor/view/partaddressdialog.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/paintdc.h"

using namespace hmi;

namespace {

// The cast is unchecked, so the list may hold nothing but CBaseObject pointers. GetNext moves pos
// on before visit runs, so the walk no longer depends on the node of the object being visited. An
// empty list gives a null head position and no call.
template <class Visit>
void VisitObjects(CObList& list, Visit visit) {
    for (POSITION pos = list.GetHeadPosition(); pos;) visit(static_cast<CBaseObject*>(list.GetNext(pos)));
}

// The project-wide list objects: they have no place in a window.
bool HasNoRectangle(BYTE type) {
    switch (type) {
        case kAlarmScan:
        case kSystemMessage:
        case kScreenAttributes:
        case kWindowAttribute:
        case kPlcControl:
        case kEventLog:
        case kDataTransfer: return true;
        default: return false;
    }
}

}  // namespace

// Guards the handlers below: they index the document's per-window arrays with m_nWindow, so it
// must lie in 0 to kWindows - 1. A true result also proves that the document pointer is not null,
// which is why callers use it without a test of their own.
bool CKDView::HasWindow() const {
    return GetDocument() && m_edit.m_nWindow >= 0 && m_edit.m_nWindow < CKDDoc::kWindows;
}

// Turns scrolled logical coordinates into client coordinates by taking off the scroll position.
// With the view scrolled to (100, 40), the rectangle 150, 60, 200, 90 becomes 50, 20, 100, 50.
// AddDirty is given rectangles in this form.
CRect CKDView::DeviceRectOf(const CRect& logical) const {
    CRect r = logical;
    const CPoint scroll = GetScrollPosition();
    r.OffsetRect(-scroll.x, -scroll.y);
    return r;
}

// Measures the selection afresh, so call it after the objects have been moved, pasted or marked.
// The device context must already have gone through PrepareClientDC, as it has in the callers
// here.
void CKDView::SetTrackerToSelection(CDC& dc) {
    const CRect bounds = GetSelectionBounds();
    m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

// Hands the tracker's logical rectangle to the document, so that RestoreUndoStep can later repaint
// that place. It reads the tracker as it stands, so the tracker must be set to its new place
// first. Callers need a document.
void CKDView::StoreUndoTrackerRect() {
    const CRect& t = m_edit.m_tracker.m_rcLogical;
    GetDocument()->SetUndoTrackerRect(t.left, t.top, t.right, t.bottom);
}

// Takes x and y in panel pixels, not zoomed. Without the same-position option just the current
// state and language are written; with it, 3 states and 2 languages give 6 writes. With that
// option a count of 0 states writes nothing.
void CKDView::SetTextPosition(CBaseObject& object, int x, int y, int states) {
    CKDDoc* doc = GetDocument();
    if (!g_context.m_sameTextPos || !doc) {
        object.SetTextPos(x, y, g_context.m_currentState, g_context.m_currentLanguage);
        return;
    }
    for (int s = 0; s < states; ++s)
        for (int l = 0; l < doc->GetLanguageCount(); ++l) object.SetTextPos(x, y, s, l);
}

// Cut, Copy, Paste, Delete.

void CKDView::OnEditCut() {
    // The copy has to come first, since the delete takes away the objects it reads.
    OnEditCopy();
    OnEditDelete();
}

void CKDView::OnEditDelete() {
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    CClientDC dc(this);
    PrepareClientDC(&dc);
    const int w = m_edit.m_nWindow;
    doc->m_currentWindow = w;
    // The old tracker place is noted before the tracker is emptied below; afterwards its position
    // would be lost and the old frame could stay on the screen.
    AddDirty(m_edit.m_tracker.m_rect);
    CBaseObject* selected = GetSelectedObject();
    // In text mode the tracker frames a text instead of the whole object, so the object's own
    // rectangle must be repainted too. It is read before the deletion, after which the selected
    // pointer is no longer used.
    if (!m_edit.m_bMultiSelect && m_edit.m_tracker.m_bTextMode && selected)
        AddDirty(DeviceRectOf(selected->GetZoomedRect()));
    doc->DeleteSelection(m_edit.m_bMultiSelect);
    m_edit.SetRect(&dc, 0, 0, 0, 0);
    m_edit.m_tracker.m_bTextMode = 0;
    ClearMultiSelection();
    RefreshWindowItems(w, 0);
    RepaintDirty();
}

void CKDView::OnEditPaste() {
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    CClientDC dc(this);
    PrepareClientDC(&dc);
    const int w = m_edit.m_nWindow;
    doc->m_currentWindow = w;
    // The step is recorded before the selection or the object list changes, so that undo leads
    // back to the state before the paste.
    doc->RecordUndoStep(1);
    AddDirty(m_edit.m_tracker.m_rect);
    m_edit.SetRect(&dc, 0, 0, 0, 0);
    m_edit.m_tracker.m_bTextMode = 0;
    ClearMultiSelection();
    doc->PasteObjects();
    // Pasted objects are treated as a multiple selection even when there is just one. The flag is
    // set before the tracker is measured around them, and the tracker is in place before its
    // rectangle is stored for undo.
    m_edit.m_bMultiSelect = 1;
    SetTrackerToSelection(dc);
    SetDominantObject(1);
    StoreUndoTrackerRect();
    // New objects are a change of the project like any other.
    doc->SetModifiedFlag(TRUE);
    RefreshWindowItems(w, 0);
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    const CKDDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->GetCopyBufferCount() != 0);
}

// Undo and Redo.

void CKDView::RestoreUndoStep(bool undo) {
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    CClientDC dc(this);
    PrepareClientDC(&dc);
    const int w = m_edit.m_nWindow;
    doc->m_currentWindow = w;
    AddDirty(m_edit.m_tracker.m_rect);
    m_edit.SetRect(&dc, 0, 0, 0, 0);
    m_edit.m_tracker.m_bTextMode = 0;
    if (undo) doc->Undo(m_edit.m_bMultiSelect);
    else doc->Redo();
    // The kind of selection belongs to the restored step, not to the view's state before the
    // command, so it is fetched after Undo or Redo. Undo itself was still given the old flag.
    m_edit.m_bMultiSelect = doc->GetUndoMultiSelect();
    CRect stored;
    doc->GetUndoTrackerRect(&stored);
    // The stored rectangle is logical, while AddDirty works in client coordinates, so the scroll
    // position has to be taken off.
    AddDirty(DeviceRectOf(stored));
    // Read only after the step has been restored; a pointer taken earlier could name an object
    // that is no longer the selected one. It may be null, and then the tracker stays empty.
    CBaseObject* selected = doc->m_selectedObjects[size_t(w)];
    if (m_edit.m_bMultiSelect) {
        SetTrackerToSelection(dc);
    } else if (selected) {
        m_edit.m_bMultiSelect = 1;  // so that every mark goes
        ClearMultiSelection();
        SetTrackerToObject(dc, selected);
    }
    SetDominantObject(1);
    RefreshWindowItems(w, 0);
    if (!m_edit.m_bMultiSelect) MarkInTree(selected);
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnEditUndo() { RestoreUndoStep(true); }
void CKDView::OnEditRedo() { RestoreUndoStep(false); }

void CKDView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    const CKDDoc* doc = GetDocument();
    // HasWindow stands first because it proves both the document pointer and the array index used
    // after it. The flag is kept per window, so a change in one window does not enable the command
    // in another.
    pCmdUI->Enable(HasWindow() && doc->m_undo.m_undoAvailable[size_t(m_edit.m_nWindow)] != 0);
}

void CKDView::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    const CKDDoc* doc = GetDocument();
    pCmdUI->Enable(HasWindow() && doc->m_undo.m_redoAvailable[size_t(m_edit.m_nWindow)] != 0);
}

// Layers.

void CKDView::OnLayer(UINT nID) {
    // Dispatches one of four layer commands; an unlisted id falls to the next-layer move. The
    // document works on its current window, so GetSelectedObject must run before the move. The
    // window tree is refreshed even when nothing moved, and a single selection is then marked in
    // it again.
    CKDDoc* doc = GetDocument();
    if (!HasWindow()) return;
    CBaseObject* selected = GetSelectedObject();  // makes the window current
    BOOL moved = FALSE;
    switch (nID) {
        case kTopLayerCommand: moved = doc->MoveToTopLayer(); break;
        case kBottomLayerCommand: moved = doc->MoveToBottomLayer(); break;
        case kPreviousLayerCommand: moved = doc->MoveToPreviousLayer(); break;
        default: moved = doc->MoveToNextLayer(); break;
    }
    if (moved) {
        AddDirty(m_edit.m_tracker.m_rect);
        RepaintDirty();
    }
    RefreshWindowItems(m_edit.m_nWindow, 0);
    if (!m_edit.m_bMultiSelect) MarkInTree(selected);
}

// Nudges: one panel pixel, refused whole when it would cross the window's edge.

void CKDView::MoveSelection(int dx, int dy) {
    // Works out the target rectangle first and returns before touching the document if the move is
    // not allowed. A multiple selection, a state text and a single object then take separate
    // paths, since the document or object expects different coordinates for each.
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    CBaseObject* selected = GetSelectedObject();
    const bool multi = m_edit.m_bMultiSelect != 0;
    const bool text = !multi && selected && m_edit.m_tracker.m_bTextMode;
    CRect moved;
    if (multi) moved = m_edit.m_tracker.m_rcLogical;
    else if (selected && !selected->m_pinned) moved = text ? TextRectOf(selected) : selected->GetZoomedRect();
    else return;
    // A horizontal or vertical line has no height or no width, so IsRectEmpty reports it as empty
    // although it can be moved. Other empty rectangles mean there is nothing to nudge.
    if (moved.IsRectEmpty() && !(selected && selected->m_type == kLine)) return;
    const int zoom = Zoom();
    // The step is one panel pixel, but the rectangles are zoomed: at zoom 2 a nudge to the right
    // shifts them by 2 units. Touching the window's edge is still allowed; only crossing it stops
    // the move.
    moved.OffsetRect(dx * zoom, dy * zoom);
    const CRect& area = m_edit.m_rcWindow;
    if (moved.left < area.left || moved.top < area.top || moved.right > area.right || moved.bottom > area.bottom)
        return;

    CClientDC dc(this);
    PrepareClientDC(&dc);
    doc->m_currentWindow = m_edit.m_nWindow;
    AddDirty(m_edit.m_tracker.m_rect);
    if (multi) {
        // For several objects the rectangle carries an offset in its right and bottom members: a
        // nudge up at zoom 2 passes 0, 0, 0, -2. For a single object the same call gets the
        // absolute target rectangle instead.
        RECT offset{0, 0, dx * zoom, dy * zoom};
        doc->MoveSelectedObjects(&offset, 1, 1);
        SetTrackerToSelection(dc);
    } else if (text) {
        // A state text moves without an undo step and without marking the project.
        SetTextPosition(*selected, moved.left / zoom, moved.top / zoom, selected->GetStateCount());
        doc->ChangedWithoutUndoStep(m_edit.m_nWindow);
        // Measured again from the object, so the tracker shows where the text really ended up
        // after the division by the zoom.
        const CRect now = TextRectOf(selected);
        m_edit.SetRect(&dc, now.left, now.top, now.right, now.bottom);
    } else {
        RECT r = moved;
        doc->MoveSelectedObjects(&r, 0, 1);
        SetTrackerToObject(dc, selected);
    }
    // A text move makes no undo step, so the rectangle that belongs to the last step must not be
    // overwritten.
    if (!text) StoreUndoTrackerRect();
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnNudge(UINT nID) {
    switch (nID) {
        case kNudgeUpCommand: MoveSelection(0, -1); break;
        case kNudgeDownCommand: MoveSelection(0, 1); break;
        case kNudgeLeftCommand: MoveSelection(-1, 0); break;
        default: MoveSelection(1, 0); break;
    }
}

// Align, same size, flip and rotate.

void CKDView::AlignSelection(int mode) {
    // The order matters: the old tracker place is noted, the document moves the objects, the
    // tracker is measured again, and only then are the undo rectangle and the new place taken from
    // it.
    if (!HasWindow()) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    GetDocument()->m_currentWindow = m_edit.m_nWindow;
    AddDirty(m_edit.m_tracker.m_rect);
    GetDocument()->AlignSelection(BYTE(mode));
    SetTrackerToSelection(dc);
    StoreUndoTrackerRect();
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::MakeSameSize(int mode) {
    if (!HasWindow()) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    GetDocument()->m_currentWindow = m_edit.m_nWindow;
    AddDirty(m_edit.m_tracker.m_rect);
    GetDocument()->MakeSameSize(BYTE(mode));
    SetTrackerToSelection(dc);
    StoreUndoTrackerRect();
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

// Unlike alignment, this needs a selected object, because the tracker is set to that object
// afterwards. GetSelectedObject also makes the window current for the document. Modes are 1 to 3,
// as OnFlipRotate chooses them.
void CKDView::FlipRotateSelection(int mode) {
    if (!HasWindow()) return;
    CBaseObject* selected = GetSelectedObject();
    if (!selected) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    AddDirty(m_edit.m_tracker.m_rect);
    GetDocument()->FlipRotateSelection(BYTE(mode), m_edit.m_bMultiSelect);
    SetTrackerToObject(dc, selected);
    StoreUndoTrackerRect();
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnAlign(UINT nID) {
    // The index in this table is the mode passed to the document, so the order must not change:
    // kAlignTopCommand, for instance, is mode 3. An id that is not listed does nothing.
    static constexpr UINT kModes[] = {kAlignLeftCommand,  kAlignCenterCommand,  kAlignRightCommand,
                                      kAlignTopCommand,   kAlignVCenterCommand, kAlignBottomCommand};
    for (int mode = 0; mode < 6; ++mode)
        if (kModes[mode] == nID) AlignSelection(mode);
}

void CKDView::OnSameSize(UINT nID) {
    MakeSameSize(nID == kSameWidthCommand ? 0 : nID == kSameHeightCommand ? 1 : 2);
}

void CKDView::OnFlipRotate(UINT nID) {
    FlipRotateSelection(nID == kFlipVerticalCommand ? 1 : nID == kFlipHorizontalCommand ? 2 : 3);
}

// Group and ungroup.

void CKDView::OnGroup() {
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    doc->m_currentWindow = w;
    // The step is kept even when nothing is grouped after all.
    doc->RecordUndoStep(1);
    int marked = 0;
    VisitObjects(doc->m_windowObjects[size_t(w)], [&](CBaseObject* o) { marked += o->m_selected != 0; });
    // A group needs at least two marked objects, and a free group number; a negative number means
    // there is none left.
    if (marked < 2) return;
    const int group = doc->GetFreeGroupNo();
    if (group < 0) return;
    const int zoom = Zoom();
    const CRect& t = m_edit.m_tracker.m_rcLogical;
    // The group rectangle is kept in panel pixels, independent of the zoom. At zoom 2 a tracker of
    // 40, 20, 120, 80 is stored as 20, 10, 60, 40, and OnSelectNextObject multiplies it by the
    // zoom again.
    const CRect box(t.left / zoom, t.top / zoom, t.right / zoom, t.bottom / zoom);
    VisitObjects(doc->m_windowObjects[size_t(w)], [&](CBaseObject* o) {
        if (!o->m_selected) return;
        o->m_groupNo = DWORD(group);
        o->m_grouped = 1;
        // Joining a group unpins the object. Each member gets the same number and the same
        // rectangle, so any one of them can stand for the whole group.
        o->m_pinned = 0;
        o->m_groupRect = box;
    });
    // The new group now counts as one thing: clearing this flag disables the commands that need
    // several marked items, while m_selGroupSeen enables Ungroup.
    m_edit.m_bManySelected = 0;
    g_context.m_selGroupSeen = 1;
    doc->SetModifiedFlag(TRUE);
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnUngroup() {
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    doc->m_currentWindow = w;
    doc->RecordUndoStep(1);
    VisitObjects(doc->m_windowObjects[size_t(w)], [](CBaseObject* o) {
        // Only the flag is cleared; the old group number and rectangle stay in the object, so
        // m_grouped has to be tested before either is used.
        if (o->m_selected && o->m_grouped) o->m_grouped = 0;
    });
    m_edit.m_bManySelected = 1;
    doc->SetModifiedFlag(TRUE);
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

// Select All, Select Next Object, Change Attribute.

void CKDView::OnSelectAll() {
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    CClientDC dc(this);
    PrepareClientDC(&dc);
    doc->m_currentWindow = m_edit.m_nWindow;
    AddDirty(m_edit.m_tracker.m_rect);
    m_edit.m_tracker.m_bTextMode = 0;
    m_edit.m_bMultiSelect = 1;
    // The window's own attribute object is in the same list but must not be marked with the rest.
    // The assignment also takes away a mark it may already have.
    VisitObjects(doc->m_windowObjects[size_t(m_edit.m_nWindow)],
                  [](CBaseObject* o) { o->m_selected = o->m_type != kWindowAttribute; });
    SetTrackerToSelection(dc);
    SetDominantObject(1);
    doc->m_currentTool = 0;
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

// Steps through the objects that overlap the last pick rectangle, so that one hidden beneath
// others can be reached. The search starts behind the current object in the list and wraps round
// to the head.
void CKDView::OnSelectNextObject() {
    if (!HasWindow()) return;
    CKDDoc* doc = GetDocument();
    CBaseObject* selected = GetSelectedObject();
    if (!selected) return;
    AddDirty(m_edit.m_tracker.m_rect);
    const int w = m_edit.m_nWindow;
    doc->m_currentWindow = w;
    CObList& list = doc->m_windowObjects[size_t(w)];
    const int zoom = Zoom();
    // A copy, not a reference: it is written back at the end, so that selecting the next object
    // cannot change the area that repeated commands search.
    const CRect pick = m_edit.m_rcPick;
    auto meets = [&](CBaseObject* o) {
        if (HasNoRectangle(o->m_type)) return false;
        // A group is tested by its common rectangle, scaled from panel pixels to the zoom, so a
        // pick in a gap between its members still finds it.
        const CRect box = o->m_grouped ? CRect(o->m_groupRect.left * zoom, o->m_groupRect.top * zoom,
                                               o->m_groupRect.right * zoom, o->m_groupRect.bottom * zoom)
                                       : o->GetZoomedRect();
        CRect meet;
        return meet.IntersectRect(&box, &pick) != FALSE;
    };
    CBaseObject* next = nullptr;
    POSITION pos = list.Find(selected);
    if (pos) list.GetNext(pos);
    while (pos && !next) {
        auto* o = static_cast<CBaseObject*>(list.GetNext(pos));
        if (meets(o)) next = o;
    }
    // The second pass starts at the head and may come back to the current object itself. With A,
    // B, C all under the pick and C selected, the first pass finds nothing and this one returns A.
    for (pos = list.GetHeadPosition(); pos && !next;) {
        auto* o = static_cast<CBaseObject*>(list.GetNext(pos));
        if (meets(o)) next = o;
    }
    if (!next) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    doc->m_selectedObjects[size_t(w)] = next;
    m_edit.m_tracker.m_bTextMode = 0;
    if (next->m_grouped) {
        SelectGroup(int(next->m_groupNo), 1);
        m_edit.m_bMultiSelect = 1;
        SetTrackerToSelection(dc);
    } else {
        SetTrackerToObject(dc, next);
        SyncFontSizeSelector();
    }
    MarkInTree(next);
    m_edit.m_rcPick = pick;
    AddDirty(m_edit.m_tracker.m_rect);
    RepaintDirty();
}

void CKDView::OnEditAttribute() {
    CKDDoc* doc = GetDocument();
    // Without a document or while a macro is busy, neither an editor nor the dialog is opened and
    // the current tool is kept.
    if (!doc || m_bMacroBusy) return;
    CloseAttributesBar();
    if (m_edit.m_bMultiSelect) {
        m_edit.m_bRefreshTreeOnActivate = 0;
        CPartAddressDialog dialog;
        dialog.m_window = m_edit.m_nWindow;
        dialog.DoModal();
        AddDirty(m_edit.m_tracker.m_rect);
        RepaintDirty();
    } else if (CBaseObject* object = GetSelectedObject()) {
        // Object types below kFirstPartType are drawings and the rest are parts, so the order of
        // the type values decides which editor opens.
        if (object->m_type < kFirstPartType) EditDrawingAttributes();
        else EditPartAttributes(0);
    }
    doc->m_currentTool = 0;
}

// Enabling rules.

void CKDView::OnUpdateSingleSelection(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!m_edit.m_bMultiSelect && !SelectionDeviceRect().IsRectEmpty());
}

void CKDView::OnUpdateSeveralMarked(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_edit.m_bMultiSelect && m_edit.m_bManySelected && !SelectionDeviceRect().IsRectEmpty());
}

void CKDView::OnUpdateSameSize(CCmdUI* pCmdUI) {
    // Stricter than OnUpdateSeveralMarked: a group in the selection rules out resizing.
    pCmdUI->Enable(m_edit.m_bMultiSelect && m_edit.m_bManySelected && !SelectionDeviceRect().IsRectEmpty() &&
                   !g_context.m_selGroupSeen);
}

void CKDView::OnUpdateFlipRotate(CCmdUI* pCmdUI) {
    CBaseObject* selected = GetSelectedObject();
    pCmdUI->Enable(selected && !m_edit.m_bMultiSelect && !SelectionDeviceRect().IsRectEmpty() &&
                   selected->m_type < kFirstPartType);
}

void CKDView::OnUpdateGroup(CCmdUI* pCmdUI) {
    const bool group = g_context.m_selGroupSeen != 0;
    // Either several objects without a group, or a group mixed with other objects, can be grouped.
    // A selection that is nothing but one group fails both tests.
    pCmdUI->Enable(!SelectionDeviceRect().IsRectEmpty() &&
                   ((m_edit.m_bMultiSelect && !group) || (group && g_context.m_selMixed)));
}

void CKDView::OnUpdateUngroup(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_edit.m_bMultiSelect && g_context.m_selGroupSeen && !SelectionDeviceRect().IsRectEmpty());
}
