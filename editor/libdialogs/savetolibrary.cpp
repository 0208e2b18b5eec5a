/*
 * Stores the selected objects of the active document in a library, either as one state of a shape
 * or as a whole group. In each dialog the lists set the target numbers, OnPaint previews the
 * selection, and OnOK reads the description and hands over to SaveSelection, which does the
 * writing. The shape dialog takes drawing objects only and fills the first empty state; the group
 * dialog takes every selected type and also records the names of the libraries its parts use. The
 * selection rectangles, and the group dialog's window number, are only read here, so they must be
 * set before the dialog runs.
 */
#include "editor/libdialogs/savetolibrary.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/libraries/grouplib.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/ui/errorbox.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"

namespace {
// Relies on the drawing types being numbered without a gap from kLine to kPolygon.
bool IsDrawing(const CBaseObject& o) { return o.m_type >= hmi::kLine && o.m_type <= hmi::kPolygon; }
bool AnyObject(const CBaseObject&) { return true; }

// The objects of the document's current window; null without one.
CObList* CurrentList(CKDDoc* doc) {
    // The list returned still belongs to the document; callers must not delete it.
    if (!doc || doc->m_currentWindow < 0 || doc->m_currentWindow >= CKDDoc::kWindows) return nullptr;
    return &doc->m_windowObjects[size_t(doc->m_currentWindow)];
}

CComboBox* Combo(CDialog& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id)); }

// Entry i is number i, so the list's selection can be used directly as a shape or group number. A
// start value of 48 or more selects 0.
void FillNumbers(CComboBox* list, int selected) {
    for (int i = 0; i < 48; ++i) list->AddString(CEditorContext::IntToString(i));
    list->SetCurSel(selected < 48 ? selected : 0);
}

// The preview area of control id in dialog coordinates, cleared.
CRect ClearPreview(CDialog& d, CDC& dc, int id) {
    CRect area;
    // GetWindowRect answers in screen coordinates, while the dialog's device context draws in
    // client coordinates, hence the conversion.
    d.GetDlgItem(id)->GetWindowRect(&area);
    d.ScreenToClient(&area);
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&area, &white);
    return area;
}
}  // namespace

namespace hmi {

// Fits the selection's proportions into w x h, with the corner at 4, 4. For w = h = 88, a 200 x
// 100 selection has r = 2 and t = 176, too wide, so the width rules and the result is 88 x 44. A
// 50 x 100 selection has t = 44, so the height rules and the result is 44 x 88.
CRect PreviewRect(const CRect& selection, int w, int h) {
    const int sw = selection.right - selection.left, sh = selection.bottom - selection.top;
    // An empty selection or area gives an empty rectangle, which also keeps the divisions by sh
    // and r away from zero.
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return CRect(4, 4, 4, 4);
    const float r = float(sw) / float(sh);
    const float t = r * float(h);
    if (t < float(w)) return CRect(4, 4, 4 + int(t), 4 + h);
    return CRect(4, 4, 4 + w, 4 + int(float(w) / r));
}

void DrawSelectedInto(CDC& dc, const CObList& objects, const CRect& selection, const CRect& target,
                      bool (*take)(const CBaseObject&)) {
    // No clip: the objects' window rectangles and the preview's place in the
    // dialog are in different coordinates, and every selected object belongs
    // in the preview.
    const CRect everywhere(0, 0, 0, 0);
    // Objects are drawn in list order, so later ones cover earlier ones.
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
        if (object->m_selected && take(*object)) object->Draw(&dc, everywhere, selection, target, TRUE);
    }
}

}  // namespace hmi

// ---- Save to shape library ------------------------------------------------

BEGIN_MESSAGE_MAP(CSaveToLibraryDialog, CDialog)
ON_CBN_SELCHANGE(IDC_SAVE_LIBRARY, OnLibrarySelChange)
ON_CBN_SELCHANGE(IDC_SAVE_NUMBER, OnShapeSelChange)
END_MESSAGE_MAP()

CSaveToLibraryDialog::CSaveToLibraryDialog(CWnd* pParent) : CDialog(IDD_SAVE_TO_SHAPE_LIBRARY, pParent) {}

// With slots 1 and 4 named, entry 0 gives slot 1 and entry 1 gives slot 4. An entry that does not
// exist, or no document, gives 0.
BYTE CSaveToLibraryDialog::ListIndexToSlot(int n) const {
    const CKDDoc* doc = g_context.GetActiveDoc();
    int named = 0;
    for (int s = 0; doc && s < CKDDoc::kLibrarySlots; ++s) {
        if (doc->GetShapeLibName(s).IsEmpty()) continue;
        if (named++ == n) return BYTE(s);
    }
    return 0;
}

// Counts the named slots before this one without testing the slot itself, so the caller checks
// first that it is named.
int CSaveToLibraryDialog::SlotToListIndex(BYTE slot) const {
    const CKDDoc* doc = g_context.GetActiveDoc();
    int before = 0;
    for (int s = 0; doc && s < slot && s < CKDDoc::kLibrarySlots; ++s)
        if (!doc->GetShapeLibName(s).IsEmpty()) ++before;
    return before;
}

BOOL CSaveToLibraryDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const CKDDoc* doc = g_context.GetActiveDoc();
    CComboBox* libs = Combo(*this, IDC_SAVE_LIBRARY);
    // Entries go in by slot order with unnamed slots left out, the same walk that ListIndexToSlot
    // and SlotToListIndex count by.
    for (int s = 0; doc && s < CKDDoc::kLibrarySlots; ++s)
        if (!doc->GetShapeLibName(s).IsEmpty()) libs->AddPath(doc->GetShapeLibName(s));
    if (libs->GetCount() > 0) {
        const bool named = doc && m_libraryIndex < CKDDoc::kLibrarySlots && !doc->GetShapeLibName(m_libraryIndex).IsEmpty();
        if (named) libs->SetCurSel(SlotToListIndex(m_libraryIndex));
    } else {
        // Without a named library there is nowhere to save, so OK is disabled.
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    }
    FillNumbers(Combo(*this, IDC_SAVE_NUMBER), m_shapeIndex);
    GetDlgItem(IDC_SAVE_STATE)->SetWindowText(CEditorContext::IntToString(m_stateIndex));
    return TRUE;
}

void CSaveToLibraryDialog::OnPaint() {
    CPaintDC dc(this);
    const CRect area = ClearPreview(*this, dc, IDC_SAVE_PREVIEW);
    CObList* objects = CurrentList(g_context.GetActiveDoc());
    if (!objects) return;
    // The 12 pixels taken off leave a margin of 4 at the left and top and at least 8 at the right
    // and bottom.
    CRect target = hmi::PreviewRect(m_selectionRect, area.Width() - 12, area.Height() - 12);
    // PreviewRect knows nothing of the control's place in the dialog, so its result is moved
    // there.
    target.OffsetRect(area.left, area.top);
    // The same filter as in SaveSelection, so the preview shows just the objects that would be
    // stored.
    hmi::DrawSelectedInto(dc, *objects, m_selectionRect, target, IsDrawing);
}

void CSaveToLibraryDialog::OnLibrarySelChange() {
    const int n = Combo(*this, IDC_SAVE_LIBRARY)->GetCurSel();
    const CKDDoc* doc = g_context.GetActiveDoc();
    if (n < 0 || n >= 20 || !doc) return;
    m_libraryIndex = ListIndexToSlot(n);
    // Another library starts again at shape 0 and that shape's first empty state.
    m_shapeIndex = 0;
    m_stateIndex = doc->m_shapeLib.GetFirstEmptyState(m_libraryIndex, 0);
    // Setting the selection from code sends no change message, so OnShapeSelChange does not run
    // and the state text is set here.
    Combo(*this, IDC_SAVE_NUMBER)->SetCurSel(0);
    GetDlgItem(IDC_SAVE_STATE)->SetWindowText(CEditorContext::IntToString(m_stateIndex));
}

void CSaveToLibraryDialog::OnShapeSelChange() {
    const int n = Combo(*this, IDC_SAVE_NUMBER)->GetCurSel();
    const CKDDoc* doc = g_context.GetActiveDoc();
    if (n < 0 || n >= 48 || !doc) return;
    m_shapeIndex = BYTE(n);
    m_stateIndex = doc->m_shapeLib.GetFirstEmptyState(m_libraryIndex, m_shapeIndex);
    // The chosen shape's stored description replaces whatever was typed in the field.
    m_description = doc->m_shapeLib.GetDescription(m_libraryIndex, m_shapeIndex);
    GetDlgItem(IDC_SAVE_DESCRIPTION)->SetWindowText(m_description);
    GetDlgItem(IDC_SAVE_STATE)->SetWindowText(CEditorContext::IntToString(m_stateIndex));
}

void CSaveToLibraryDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SAVE_DESCRIPTION, m_description);
    // The length check has to follow the exchange of the same field, since a failed check puts the
    // focus on the control exchanged last.
    DDV_MaxChars(pDX, m_description, kMaxDescriptionChars);
}

void CSaveToLibraryDialog::OnOK() {
    // A description that fails its check keeps the dialog open with nothing saved.
    if (!UpdateData(TRUE)) return;
    SaveSelection(m_libraryIndex, m_shapeIndex);
    EndDialog(IDOK);
}

void CSaveToLibraryDialog::SaveSelection(BYTE l, BYTE n) {
    CKDDoc* doc = g_context.GetActiveDoc();
    CObList* objects = CurrentList(doc);
    if (!objects || l >= CShapeLIB::kSlots || n >= CShapeLIB::kShapes) return;
    CShapeLIB& lib = doc->m_shapeLib;
    // Looks for the first state without objects at the time of saving, whatever state number the
    // dialog showed. If states 0 and 1 hold objects, s ends at 2; when all are taken, nothing is
    // written.
    int s = 0;
    while (s < CShapeLIB::kStates && lib.GetStateObjectCount(l, n, BYTE(s)) != 0) ++s;
    if (s == CShapeLIB::kStates) return;
    m_stateIndex = BYTE(s);
    // The state carries the selection's own rectangle while objects are added, then one of the
    // same size at the origin: 30, 40, 130, 90 ends as 0, 0, 100, 50.
    lib.SetStateRect(m_selectionRect, l, n, BYTE(s));
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(objects->GetNext(pos));
        if (object->m_selected && IsDrawing(*object)) lib.AddObjectToState(object, l, n, BYTE(s));
    }
    lib.SetStateRect(CRect(0, 0, m_selectionRect.Width(), m_selectionRect.Height()), l, n, BYTE(s));
    // The description belongs to the shape, not to a state, so saving a further state replaces it
    // for the whole shape.
    lib.SetDescription(m_description, l, n);
}

// ---- Save to group library ------------------------------------------------

BEGIN_MESSAGE_MAP(CSaveToGroupLibraryDialog, CDialog)
ON_CBN_SELCHANGE(IDC_SAVE_NUMBER, OnGroupSelChange)
END_MESSAGE_MAP()

CSaveToGroupLibraryDialog::CSaveToGroupLibraryDialog(CWnd* pParent) : CDialog(IDD_SAVE_TO_GROUP_LIBRARY, pParent) {}

namespace {
// The n-th named group library slot (255 when none).
BYTE NamedGroupSlot(int n) {
    // With slots 2 and 5 named, entry 1 gives slot 5. The -1 of a list without a selection matches
    // no entry and gives kNone.
    int named = 0;
    for (int s = 0; s < CGroupLIB::kSlots; ++s) {
        if (g_context.GetGroupLibName(s).IsEmpty()) continue;
        if (named++ == n) return BYTE(s);
    }
    return CGroupLIB::kNone;
}
}  // namespace

BOOL CSaveToGroupLibraryDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox* libs = Combo(*this, IDC_SAVE_GROUP_LIBRARY);
    int selected = -1;
    for (int s = 0; s < CGroupLIB::kSlots; ++s) {
        if (g_context.GetGroupLibName(s).IsEmpty()) continue;
        // Read before the name is added, the count is the index this entry is about to get.
        if (s == m_library) selected = libs->GetCount();
        libs->AddPath(g_context.GetGroupLibName(s));
    }
    // An empty list disables OK; otherwise the first entry is selected when m_library is not a
    // named slot.
    if (libs->GetCount() == 0)
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    else
        libs->SetCurSel(selected < 0 ? 0 : selected);
    FillNumbers(Combo(*this, IDC_SAVE_NUMBER), m_group);
    return TRUE;
}

void CSaveToGroupLibraryDialog::OnPaint() {
    CPaintDC dc(this);
    const CRect area = ClearPreview(*this, dc, IDC_SAVE_GROUP_PREVIEW);
    CKDDoc* doc = g_context.GetActiveDoc();
    // The objects come from m_window, not from the document's current window as in the shape
    // dialog.
    if (!doc || m_window < 0 || m_window >= CKDDoc::kWindows) return;
    CRect target = hmi::PreviewRect(m_selection, area.Width() - 12, area.Height() - 12);
    target.OffsetRect(area.left, area.top);
    hmi::DrawSelectedInto(dc, doc->m_windowObjects[size_t(m_window)], m_selection, target, AnyObject);
}

// Only the number is followed while the dialog is open; the library is read from its list in OnOK.
void CSaveToGroupLibraryDialog::OnGroupSelChange() {
    const int n = Combo(*this, IDC_SAVE_NUMBER)->GetCurSel();
    if (n >= 0 && n < 48) m_group = BYTE(n);
}

void CSaveToGroupLibraryDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SAVE_DESCRIPTION, m_description);
    DDV_MaxChars(pDX, m_description, kMaxDescriptionChars);
}

void CSaveToGroupLibraryDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    const int n = Combo(*this, IDC_SAVE_NUMBER)->GetCurSel();
    // Without a selection the group number falls back to 0.
    m_group = BYTE(n < 0 ? 0 : n);
    const BYTE slot = NamedGroupSlot(Combo(*this, IDC_SAVE_GROUP_LIBRARY)->GetCurSel());
    // With no library chosen or loaded the dialog stays open and nothing is written.
    if (slot == CGroupLIB::kNone || !g_context.m_groupLib) return;
    m_library = slot;
    // A group that already has content is replaced only after a Yes; any other answer returns to
    // the open dialog.
    if (!g_context.m_groupLib->IsGroupEmpty(m_library, m_group) && CErrorBox().Show(-44, 4, CString()) != IDYES)
        return;
    SaveSelection(m_library, m_group);
    EndDialog(IDOK);
}

namespace {
// The included-library index of a project library name in group library l,
// adding it when new; 255 when all ten are taken (the library warned).
BYTE IncludedIndex(CGroupLIB& lib, BYTE l, const CString& name, bool shape) {
    // Searching by name first gives each project library a single entry, however many parts use
    // it.
    for (int i = 0; i < CGroupLIB::kIncluded; ++i)
        if ((shape ? lib.GetShapeLibName(l, BYTE(i)) : lib.GetBitmapLibName(l, BYTE(i))) == name) return BYTE(i);
    const BYTE free = shape ? lib.FindFreeShapeLibName(l) : lib.FindFreeBitmapLibName(l);
    if (free == CGroupLIB::kNone) return free;
    if (shape)
        lib.SetShapeLibName(name, l, free);
    else
        lib.SetBitmapLibName(name, l, free);
    return free;
}
}  // namespace

void CSaveToGroupLibraryDialog::SaveSelection(BYTE l, BYTE g) {
    CKDDoc* doc = g_context.GetActiveDoc();
    CGroupLIB* lib = g_context.m_groupLib;
    if (!doc || !lib || l >= CGroupLIB::kSlots || g >= CGroupLIB::kGroups) return;
    if (m_window < 0 || m_window >= CKDDoc::kWindows) return;
    lib->SetGroupName(m_description, l, g);
    lib->SetGroupRect(m_selection, l, g);
    // The old objects go before the new ones are added, so saving replaces the group and does not
    // merge into it.
    lib->ClearGroup(l, g);
    // A zoom of 0 or less counts as 1, which keeps the divisions below valid.
    const int zoom = g_context.m_zoom > 0 ? g_context.m_zoom : 1;
    // Only the size is divided by the zoom; the top left corner stays. At zoom 2, 100, 60, 300,
    // 160 becomes 100, 60, 200, 110.
    CRect reduced = m_selection;
    reduced.right = reduced.left + (reduced.right - reduced.left) / zoom;
    reduced.bottom = reduced.top + (reduced.bottom - reduced.top) / zoom;
    // The document's current window is switched to the one being saved and stays so after the
    // return.
    doc->m_currentWindow = m_window;
    CObList& objects = doc->m_windowObjects[size_t(m_window)];
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
        if (!object->m_selected) continue;
        // kNoLibrary marks an object that uses no library, unlike kNone, which means that the
        // table of included libraries is full.
        BYTE shapeIndex = CGroupLIB::kNoLibrary, bitmapIndex = CGroupLIB::kNoLibrary;
        // Only types above kFirstPartType are cast to CPartObject and asked for their libraries;
        // the others keep kNoLibrary for both.
        if (object->m_type > hmi::kFirstPartType) {
            const auto* part = static_cast<const CPartObject*>(object);
            if (part->m_shapeLib != CGroupLIB::kNoLibrary) {
                // A part knows its library by the project's slot number, which means nothing
                // inside a group library, so the name is looked up there. A library in project
                // slot 7 may become included entry 0.
                shapeIndex = IncludedIndex(*lib, l, doc->GetShapeLibName(part->m_shapeLib), true);
                if (shapeIndex == CGroupLIB::kNone) continue;
            }
            if (part->m_bitmapLib != CGroupLIB::kNoLibrary) {
                bitmapIndex = IncludedIndex(*lib, l, doc->GetBitmapLibName(part->m_bitmapLib), false);
                // When no entry is free, this object is left out and the loop goes on with the
                // next one.
                if (bitmapIndex == CGroupLIB::kNone) continue;
            }
        }
        lib->AddObject(object, reduced, l, g, shapeIndex, bitmapIndex);
    }
    // The group ends with its zoom-reduced size at the origin: the example above gives 0, 0, 100,
    // 50.
    lib->SetGroupRect(CRect(0, 0, reduced.Width(), reduced.Height()), l, g);
}
