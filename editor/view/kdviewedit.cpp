// Edit > Copy into the editor-wide copy buffer, Edit > Multi. Copy, and the
// Option commands of the grid and the Window Property dialog.
#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/libdialogs/smalldialogs.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objectcopy.h"
#include "editor/view/kdview.h"
#include "editor/view/windowdialogs.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapp.h"

namespace {

constexpr const char* kSection = "Kaldor262";

// Ties a profile entry to a dialog field through a member pointer, so one table serves both
// reading and writing and the two cannot drift apart.
struct ProfileKey {
    const char* name;
    int CMultiCopyDialog::*member;
};
// The Multi. Copy values in the profile; the defaults are the dialog's own.
constexpr ProfileKey kMultiCopyKeys[] = {
    {"XDistance", &CMultiCopyDialog::m_xDistance}, {"YDistance", &CMultiCopyDialog::m_yDistance},
    {"QuantityX", &CMultiCopyDialog::m_quantityX}, {"QuantityY", &CMultiCopyDialog::m_quantityY},
    {"AdjustValue", &CMultiCopyDialog::m_adjust},  {"PlaceMode", &CMultiCopyDialog::m_placeMode},
    {"IncAddrWay", &CMultiCopyDialog::m_incrementWay},
};

}  // namespace

void CKDView::OnEditCopy() {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    CBaseObject* single = m_edit.m_bMultiSelect ? nullptr : GetSelectedObject();
    // A single selection is marked only while its bounds are taken and the copy is made. The mark
    // is removed again afterwards, because outside a multiple selection the object is known by the
    // selected pointer alone.
    if (single) single->m_selected = 1;
    doc->m_currentWindow = m_edit.m_nWindow;
    const CRect bounds = GetSelectionBounds();
    doc->CopySelection(bounds.left, bounds.top, bounds.right, bounds.bottom);
    if (single) single->m_selected = 0;
}

void CKDView::OnUpdateSelectionNotEmpty(CCmdUI* pCmdUI) { pCmdUI->Enable(!SelectionDeviceRect().IsRectEmpty()); }

void CKDView::OnEditMultiCopy() {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    CloseAttributesBar();
    doc->m_currentTool = 0;
    CBaseObject* source = GetSelectedObject();
    // Works from exactly one object. The check comes after the attributes bar is closed and the
    // tool reset, so those happen even when nothing is copied.
    if (!source || m_edit.m_bMultiSelect) return;
    OnEditCopy();

    CMultiCopyDialog dialog;
    CWinApp* app = AfxGetApp();
    for (const ProfileKey& key : kMultiCopyKeys)
        if (app) dialog.*key.member = int(app->GetProfileInt(kSection, key.name, dialog.*key.member));
    m_edit.m_bRefreshTreeOnActivate = 0;
    // Cancel leaves the profile and the window as they were, but the copy buffer already holds the
    // object.
    if (dialog.DoModal() != IDOK) return;
    for (const ProfileKey& key : kMultiCopyKeys)
        if (app) app->WriteProfileInt(kSection, key.name, dialog.*key.member);

    CClientDC dc(this);
    PrepareClientDC(&dc);
    const int w = m_edit.m_nWindow;
    doc->m_currentWindow = w;
    doc->RecordUndoStep(1);
    AddDirty(m_edit.m_tracker.m_rect);
    m_edit.SetRect(&dc, 0, 0, 0, 0);
    ClearMultiSelection();
    // Clearing the selection removed the marks; the original is marked again so that it ends up
    // selected together with its copies.
    source->m_selected = 1;

    const int zoom = Zoom();
    const CRect zoomed = source->GetZoomedRect();
    const int l = zoomed.left / zoom, t = zoomed.top / zoom;
    const int width = zoomed.right / zoom - l, height = zoomed.bottom / zoom - t;
    // In place mode 1 the distance is the gap between neighbours, otherwise it runs from one left
    // or top edge to the next. With a width of 50 and a distance of 10, the step is 60 or 10.
    const int stepX = dialog.m_placeMode == 1 ? dialog.m_xDistance + width : dialog.m_xDistance;
    const int stepY = dialog.m_placeMode == 1 ? dialog.m_yDistance + height : dialog.m_yDistance;
    const bool portrait = doc->m_portrait != 0;
    const RECT panel{0, 0, (portrait ? 480 : 640) * zoom, (portrait ? 640 : 480) * zoom};
    // Decides the order in which addresses are handed out. For 3 columns and 2 rows with an
    // adjustment of 1, increment way 1 goes down first: the copy below the original gets +1 and
    // the one to its right +2. Otherwise the right-hand neighbour gets +1.
    const bool byColumns = dialog.m_incrementWay == 1;
    const int outer = byColumns ? dialog.m_quantityX : dialog.m_quantityY;
    const int inner = byColumns ? dialog.m_quantityY : dialog.m_quantityX;
    int placed = 0;
    for (int i = 0; i < outer; ++i) {
        for (int j = 0; j < inner; ++j) {
            const int c = byColumns ? i : j, r = byColumns ? j : i;
            // Place 0, 0 is the original itself.
            if (c == 0 && r == 0) continue;
            const long left = long(l) + long(c) * stepX, top = long(t) + long(r) * stepY;
            const long right = left + width, bottom = top + height;
            // A copy that would reach or cross the right or bottom edge is left out. It is not
            // counted in placed, so the addresses of the remaining copies follow on without a gap.
            if (right * zoom >= m_edit.m_rcWindow.Width() || bottom * zoom >= m_edit.m_rcWindow.Height()) continue;
            CBaseObject* copy = hmi::CopyObject(*source);
            copy->m_selected = 1;
            RECT place{LONG(left * zoom), LONG(top * zoom), LONG(right * zoom), LONG(bottom * zoom)};
            copy->SetObjectRect(place, panel, 0);
            ++placed;
            copy->OffsetAddress(placed * dialog.m_adjust);
            doc->AssignObjectId(copy, w);
            // The window's list holds the copy from here on; it goes to the end, behind the
            // objects already there.
            doc->m_windowObjects[size_t(w)].AddTail(copy);
        }
    }
    m_edit.m_bMultiSelect = 1;
    const CRect bounds = GetSelectionBounds();
    m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    doc->SetUndoTrackerRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
    hmi::RefreshWindowItems(w, 0);
    Invalidate();
}

void CKDView::OnGridSnapSettings() {
    m_edit.m_bRefreshTreeOnActivate = 0;
    CGridSnapDialog dialog;
    // The dialog edits copies of the settings, so Cancel changes nothing.
    dialog.m_gridX = g_context.m_gridX;
    dialog.m_gridY = g_context.m_gridY;
    dialog.m_gridOn = g_context.m_showGrid;
    dialog.m_snap = g_context.m_snapToGrid;
    dialog.m_fixObjects = g_context.m_fixObjects;
    if (dialog.DoModal() != IDOK) return;
    g_context.m_gridX = dialog.m_gridX;
    g_context.m_gridY = dialog.m_gridY;
    g_context.m_showGrid = dialog.m_gridOn;
    g_context.m_snapToGrid = dialog.m_snap;
    g_context.m_fixObjects = dialog.m_fixObjects;
    Invalidate();
}

void CKDView::OnWindowProperty() {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    m_edit.m_bRefreshTreeOnActivate = 0;
    CWindowPropertyDialog dialog;
    dialog.m_wGridColor = doc->m_gridColor;
    dialog.m_bShowObjectId = g_context.m_showObjectIds;
    dialog.m_bFunctionKeyShapes = g_bFunctionKeysInShapeLib;
    dialog.m_bJumpToApplication = g_context.m_jumpToApplication;
    dialog.m_bAutoSaveCompile = g_context.m_autoSave;
    if (dialog.DoModal() != IDOK) return;
    // The grid colour belongs to the project: a new one is kept with it.
    if (doc->m_gridColor != WORD(dialog.m_wGridColor)) doc->SetModifiedFlag(TRUE);
    // Stored only after the comparison above, which needs the old colour to tell whether the
    // project changed.
    doc->m_gridColor = WORD(dialog.m_wGridColor);
    g_context.m_showObjectIds = dialog.m_bShowObjectId;
    // This option is kept in two places, and both must be written together; the dialog is filled
    // from the global one.
    g_bFunctionKeysInShapeLib = dialog.m_bFunctionKeyShapes;
    g_context.m_funcKeyShapeLib = dialog.m_bFunctionKeyShapes;
    g_context.m_jumpToApplication = dialog.m_bJumpToApplication;
    g_context.m_autoSave = dialog.m_bAutoSaveCompile;
    Invalidate(TRUE);
}
