// The Library menu's commands and the Macro command of the editing view, and
// the placing of library shapes and groups into the view's window.
#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/libdialogs/bitmaplibrarydialog.h"
#include "editor/libdialogs/grouplibrarydialog.h"
#include "editor/libdialogs/savetolibrary.h"
#include "editor/libdialogs/shapelibrarydialog.h"
#include "editor/libraries/grouplib.h"
#include "editor/macro/macrodialog.h"
#include "editor/model/coordinates.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/ui/labelmanagersheet.h"
#include "editor/ui/taglibrarydialog.h"
#include "editor/view/kdview.h"
#include "editor/view/zoomscope.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/paintdc.h"

// Opens the library, tag, label and macro dialogs modally and, once a library dialog closes with a
// choice, copies the chosen objects into the window's object list. A placement clears the old
// selection, adds its copies flagged as selected and ends in FinishLibraryPlacement, which puts
// the tracker around them. Extents go by that selected flag, so the clearing must come before the
// adding. While the macro dialog runs, m_bMacroBusy makes the menu commands return at once, and
// the two save globals carry the last used library from one save to the next.
BYTE g_nShapeSaveLib = 0;
BYTE g_nGroupSaveLib = 0;
// While nonzero, GetLibraryExtent counts selected function keys even when it is asked for drawings
// alone.
int g_bFunctionKeysInShapeLib = 0;

using hmi::view::ZoomScope;

namespace {


// Relies on the type numbers from kLine to kPolygon being one unbroken run.
bool IsDrawingType(BYTE type) { return type >= hmi::kLine && type <= hmi::kPolygon; }

}  // namespace

// Widens an inverted start rectangle by the zoomed rectangle of each selected object that
// qualifies. A lone object at 10,20,110,70 gives just that rectangle; with no match, or a bad
// window number, 640,480,0,0 comes back, where right is less than left.
CRect CKDView::GetLibraryExtent(int drawingsOnly) const {
    CRect extent(640, 480, 0, 0);
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return extent;
    for (POSITION pos = doc->m_windowObjects[size_t(w)].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(doc->m_windowObjects[size_t(w)].GetNext(pos));
        if (!object->m_selected) continue;
        if (drawingsOnly && !IsDrawingType(object->m_type) &&
            !(g_bFunctionKeysInShapeLib && object->m_type == hmi::kFunctionKey))
            continue;
        const CRect r = object->GetZoomedRect();
        extent.left = std::min(extent.left, r.left);
        extent.top = std::min(extent.top, r.top);
        extent.right = std::max(extent.right, r.right);
        extent.bottom = std::max(extent.bottom, r.bottom);
    }
    return extent;
}

// Shared last step of both placements. With nothing added the tracker is emptied, because the
// caller has already cleared the earlier selection; otherwise the bounds of the new selection go
// to the tracker and to the undo record alike.
void CKDView::FinishLibraryPlacement(CDC& dc, int added) {
    CKDDoc* doc = GetDocument();
    if (!added) {
        m_edit.SetRect(&dc, 0, 0, 0, 0);
        Invalidate();
        return;
    }
    m_edit.m_bMultiSelect = 1;
    // In this form of the call the right and bottom fields carry the shift, as TrackSelection
    // fills them, so four zeros ask for a move by nothing.
    RECT still = {0, 0, 0, 0};
    doc->MoveSelectedObjects(&still, 1, 1);
    const CRect bounds = GetSelectionBounds();
    m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    doc->SetUndoTrackerRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
    Invalidate();
}

// Copies one state of a library shape into the current window. The library keeps its own objects;
// the window's list gets new ones, ungrouped, so that a later click picks them one by one.
void CKDView::PlaceShapeFromLibrary(BYTE l, BYTE n, BYTE s) {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    doc->m_currentWindow = m_edit.m_nWindow;
    if (l >= CShapeLIB::kSlots || n >= CShapeLIB::kShapes || s >= CShapeLIB::kStates) return;
    if (m_edit.m_nWindow < 0 || m_edit.m_nWindow >= CKDDoc::kWindows) return;
    const CRect state = doc->m_shapeLib.GetStateRect(l, n, s);
    // The old tracker area is noted before the selection goes, so that its handles are painted
    // over.
    AddDirty(m_edit.m_tracker.m_rect);
    ClearMultiSelection();
    CObList& objects = doc->m_windowObjects[size_t(m_edit.m_nWindow)];
    int added = 0;
    if (const CObList* items = doc->m_shapeLib.GetStateObjects(l, n, s)) {
        for (POSITION pos = items->GetHeadPosition(); pos;) {
            const auto* item = static_cast<const CBaseObject*>(items->GetNext(pos));
            const CRect r = item->GetZoomedRect();
            // Measured from the state's top left corner: with state.left 20 and a window 320 wide,
            // an item ending at 339 passes (319) and one ending at 340 is skipped (320). The
            // remaining items are still tried.
            if (r.right - state.left >= m_edit.m_rcWindow.Width() || r.bottom - state.top >= m_edit.m_rcWindow.Height())
                continue;
            auto* copy = new CDrawObject;
            copy->CopyFrom(*item);
            copy->m_selected = 1;
            copy->m_grouped = 0;
            objects.AddTail(copy);
            ++added;
        }
    }
    FinishLibraryPlacement(dc, added);
}

// Copies a library group into the current window, parts as CPartObject and drawings as
// CDrawObject, and binds the copies together under a free group number.
void CKDView::PasteGroupFromLibrary(BYTE l, BYTE n) {
    CKDDoc* doc = GetDocument();
    CGroupLIB* lib = g_context.m_groupLib;
    if (!doc || !lib) return;
    CClientDC dc(this);
    PrepareClientDC(&dc);
    doc->m_currentWindow = m_edit.m_nWindow;
    // The group libraries have ten slots: a larger slot number names none.
    if (l >= CGroupLIB::kSlots || n >= CGroupLIB::kGroups) return;
    if (m_edit.m_nWindow < 0 || m_edit.m_nWindow >= CKDDoc::kWindows) return;
    // A damaged group is not placed (the Group Library dialog told the user).
    if (!lib->IsGroupRectSound(l, n)) return;
    AddDirty(m_edit.m_tracker.m_rect);
    ClearMultiSelection();
    // A negative number means that no group is free: the copies are then placed ungrouped and get
    // no group rectangle.
    const int group = doc->GetFreeGroupNo();
    // Comes before the loop, in which the shape and bitmap library numbers of each part are
    // replaced by the slots that the group library looks up.
    lib->BuildLibraryMaps(l, CGroupLibraryDialog::ProjectNames());
    const CRect item = lib->GetGroupRect(l, n);
    CObList& objects = doc->m_windowObjects[size_t(m_edit.m_nWindow)];
    int added = 0;
    for (POSITION pos = lib->m_groupObjects[l][n].GetHeadPosition(); pos;) {
        const auto* source = static_cast<const CBaseObject*>(lib->m_groupObjects[l][n].GetNext(pos));
        const CRect r = source->GetZoomedRect();
        if (hmi::Span(item.left, r.right) >= m_edit.m_rcWindow.Width() ||
            hmi::Span(item.top, r.bottom) >= m_edit.m_rcWindow.Height())
            continue;
        CBaseObject* copy = nullptr;
        if (source->m_type >= hmi::kFirstPartType) {
            auto* part = new CPartObject;
            part->CopyFrom(*source);
            part->m_shapeLib = lib->GetShapeLibSlot(part->m_shapeLib);
            part->m_bitmapLib = lib->GetBitmapLibSlot(part->m_bitmapLib);
            // The id is assigned after CopyFrom, so nothing copied from the library object can
            // overwrite it.
            doc->AssignObjectId(part, m_edit.m_nWindow);
            copy = part;
        } else {
            copy = new CDrawObject;
            copy->CopyFrom(*source);
        }
        copy->m_grouped = group >= 0 ? 1 : 0;
        if (group >= 0) copy->m_groupNo = DWORD(group);
        copy->m_selected = 1;
        objects.AddTail(copy);
        ++added;
    }
    if (added && group >= 0) {
        // The group's rectangle is known only when the last copy is in the list, hence this second
        // pass. It finds the copies by their selected flag, which ClearMultiSelection took from
        // the older objects.
        const CRect extent = GetLibraryExtent(0);
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
            if (object->m_selected) object->m_groupRect = extent;
        }
    }
    FinishLibraryPlacement(dc, added);
}

// Returns the part that a library choice should be assigned to. Null, for a multiple selection, an
// empty tracker or an object that is no part above kFirstPartType, tells the callers to open the
// library without a target.
CPartObject* CKDView::SelectedPartForLibrary() const {
    if (m_edit.m_bMultiSelect || m_edit.m_tracker.m_rect.IsRectEmpty()) return nullptr;
    CBaseObject* object = GetSelectedObject();
    if (!object || object->m_type <= hmi::kFirstPartType) return nullptr;
    return dynamic_cast<CPartObject*>(object);
}

// Pick works directly on the part's own fields, so the change is reported to the document here,
// without an undo step.
void CKDView::AssignedFromLibrary() {
    GetDocument()->ChangedWithoutUndoStep(m_edit.m_nWindow);
    Invalidate();
}

void CKDView::OnUpdateSaveToLibrary(CCmdUI* pCmdUI) {
    // One selected object is not enough: the command needs a multiple selection with a tracker
    // around it.
    pCmdUI->Enable(m_edit.m_bMultiSelect && !m_edit.m_tracker.m_rect.IsRectEmpty());
}

void CKDView::OnSaveToShapeLibrary() {
    CKDDoc* doc = GetDocument();
    if (m_bMacroBusy || !doc) return;
    // Holds the zoom at 1 until the handler returns, which covers the extent below as well as a
    // placement at the end.
    ZoomScope zoom(1);
    const CRect extent = GetLibraryExtent(1);
    if (extent.left == extent.right || extent.top == extent.bottom) return;
    // If the remembered library is out of range or has no name in this project, the first named
    // slot takes its place.
    if (g_nShapeSaveLib >= CShapeLIB::kSlots || doc->GetShapeLibName(g_nShapeSaveLib).IsEmpty()) {
        for (int s = 0; s < CShapeLIB::kSlots; ++s)
            if (!doc->GetShapeLibName(s).IsEmpty()) {
                g_nShapeSaveLib = BYTE(s);
                break;
            }
    }
    const BYTE l = g_nShapeSaveLib;
    int shape = -1, state = 0;
    // Proposes the first shape without any used state. If there is none, the next loops take the
    // first missing state: with shapes 0 to 2 complete and shape 3 lacking state 2, the proposal
    // is shape 3, state 2. A full library ends the command.
    for (int n = 0; n < CShapeLIB::kShapes && shape < 0; ++n)
        if (doc->m_shapeLib.GetUsedStateCount(l, BYTE(n)) == 0) shape = n;
    for (int n = 0; n < CShapeLIB::kShapes && shape < 0; ++n)
        for (int s = 0; s < CShapeLIB::kStates && shape < 0; ++s)
            if (!doc->m_shapeLib.StateExists(l, BYTE(n), BYTE(s))) {
                shape = n;
                state = s;
            }
    if (shape < 0) return;
    CSaveToLibraryDialog save(this);
    save.m_libraryIndex = l;
    save.m_shapeIndex = BYTE(shape);
    save.m_stateIndex = BYTE(state);
    save.m_selectionRect = extent;
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (save.DoModal() != IDOK) return;
    g_nShapeSaveLib = save.m_libraryIndex;
    doc->SetModifiedFlag();
    // The library opens on the shape just saved, from where it can be placed straight away.
    CShapeLibraryDialog dlg(this);
    dlg.m_libraryIndex = save.m_libraryIndex;
    dlg.m_shapeIndex = save.m_shapeIndex;
    dlg.m_stateIndex = save.m_stateIndex;
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (dlg.DoModal() == IDOK && dlg.m_placeRequested)
        PlaceShapeFromLibrary(dlg.m_libraryIndex, dlg.m_shapeIndex, dlg.m_stateIndex);
}

// With one part selected the dialog assigns a shape and pen colour to it; otherwise the chosen
// shape is placed as new drawings, provided the dialog asked for it.
void CKDView::OnCallShapeLibrary() {
    if (m_bMacroBusy) return;
    CShapeLibraryDialog dlg(this);
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (CPartObject* part = SelectedPartForLibrary()) {
        if (dlg.Pick(part->m_shapeLib, part->m_shapeNo, part->m_penColor)) AssignedFromLibrary();
    } else if (dlg.DoModal() == IDOK && dlg.m_placeRequested) {
        PlaceShapeFromLibrary(dlg.m_libraryIndex, dlg.m_shapeIndex, dlg.m_stateIndex);
    }
}

void CKDView::OnCallBitmapLibrary() {
    if (m_bMacroBusy) return;
    CBitmapLibraryDialog dlg(this);
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (CPartObject* part = SelectedPartForLibrary()) {
        if (dlg.Pick(part->m_bitmapLib, part->m_bitmapNo, part->m_fillColor)) AssignedFromLibrary();
    } else {
        // Without a selected part the dialog just runs; nothing is placed afterwards.
        dlg.DoModal();
    }
}

void CKDView::OnSaveToGroupLibrary() {
    if (m_bMacroBusy || !GetDocument()) return;
    CSaveToGroupLibraryDialog save(this);
    save.m_window = m_edit.m_nWindow;
    save.m_library = g_nGroupSaveLib;
    const BYTE free = g_context.m_groupLib ? g_context.m_groupLib->FindFreeGroup(g_nGroupSaveLib) : 0;
    // Group 0 is proposed when the library is full or no group library is loaded.
    save.m_group = free == CGroupLIB::kNone ? 0 : free;
    save.m_selection = GetLibraryExtent(0);
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (save.DoModal() != IDOK) return;
    g_nGroupSaveLib = save.m_library;
    ZoomScope zoom(1);
    CGroupLibraryDialog dlg(this);
    dlg.m_libraryIndex = save.m_library;
    dlg.m_groupIndex = save.m_group;
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (dlg.DoModal() == IDOK) PasteGroupFromLibrary(dlg.m_libraryIndex, dlg.m_groupIndex);
}

void CKDView::OnCallGroupLibrary() {
    if (m_bMacroBusy) return;
    CGroupLibraryDialog dlg(this);
    m_edit.m_bRefreshTreeOnActivate = 0;
    if (dlg.DoModal() != IDOK) return;
    ZoomScope zoom(1);
    PasteGroupFromLibrary(dlg.m_libraryIndex, dlg.m_groupIndex);
}

void CKDView::OnLabelLibrary() {
    if (m_bMacroBusy) return;
    CLabelManagerSheet sheet("Label", this);
    sheet.DoModal();
}

void CKDView::OnTagLibrary() {
    CKDDoc* doc = GetDocument();
    if (m_bMacroBusy || !doc) return;
    CTagLibraryDialog dlg(this);
    dlg.DoModal();
    // The windows are refreshed only if the dialog reports changed parts, and then just those that
    // exist and are open.
    if (!dlg.m_partsChanged) return;
    for (int w = 0; w < CKDDoc::kWindows; ++w)
        if (doc->m_windowExists[size_t(w)] && doc->IsWindowOpen(w)) hmi::RefreshWindowItems(w, 0);
}

void CKDView::OnMacro() {
    CKDDoc* doc = GetDocument();
    if (m_bMacroBusy || !doc) return;
    // A modal dialog still dispatches messages, so the flag stays set for the whole run and keeps
    // the other commands, and a second macro dialog, from starting.
    m_bMacroBusy = 1;
    RunMacroDialog(*doc, this);
    m_bMacroBusy = 0;
}
