/*
 * Lets the user browse group libraries as scaled previews and pick a group to place. The libraries
 * belong to the editor context, not to the document; the open project only supplies the library
 * names against which a group's included libraries are matched. That matching is prepared by
 * BuildMaps for the library now shown, so the methods here that change the library call it again,
 * and do so before they repaint. The base class keeps the slot list, the scrolling and the
 * selection and calls the overridden methods to fill the cells.
 */
#include "editor/libdialogs/grouplibrarydialog.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/libraries/grouplib.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/errorbox.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/combobox.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/base/paths.h"

namespace {

const char kDamagedGroup[] = "This group is damaged: its rectangle fits no panel window.\nIt cannot be placed.";

}  // namespace

BEGIN_MESSAGE_MAP(CGroupLibraryDialog, CLibraryGridDialog)
ON_CBN_SELCHANGE(IDC_LIB_GROUP_LIST, OnLibrarySelChange)
ON_BN_CLICKED(IDC_LIB_SELECT, OnSelectLibrary)
ON_BN_CLICKED(IDC_LIB_NEW, OnNewLibrary)
ON_BN_CLICKED(IDC_LIB_PLACE, OnPlace)
ON_BN_CLICKED(IDC_LIB_UNATTACH, OnUnattachLibrary)
ON_BN_CLICKED(IDC_LIB_DELETE_GROUP, OnDeleteGroup)
END_MESSAGE_MAP()

CGroupLibraryDialog::CGroupLibraryDialog(CWnd* pParent)
    : CLibraryGridDialog(IDD_GROUP_LIBRARY, pParent, 8, CGroupLIB::kSlots, IDC_LIB_GROUP_LIST, IDC_LIB_SCROLL, 0) {}

CString CGroupLibraryDialog::SlotName(int slot) const { return g_context.GetGroupLibName(slot); }

ProjectLibraryNames CGroupLibraryDialog::ProjectNames() {
    ProjectLibraryNames names;
    // With no document open, the names stay as ProjectLibraryNames creates them.
    if (const CKDDoc* doc = g_context.GetActiveDoc()) {
        for (int i = 0; i < 20; ++i) {
            names.shapeLibs[size_t(i)] = doc->GetShapeLibName(i);
            names.bitmapLibs[size_t(i)] = doc->GetBitmapLibName(i);
        }
        for (int i = 0; i < 2; ++i) names.builtinShapeLibs[size_t(i)] = doc->GetBuiltinShapeLibName(i);
    }
    return names;
}

void CGroupLibraryDialog::BuildMaps() {
    // The maps depend on both the shown library and the project's names, so they go stale when
    // m_libraryIndex changes.
    if (g_context.m_groupLib) g_context.m_groupLib->BuildLibraryMaps(m_libraryIndex, ProjectNames());
}

BOOL CGroupLibraryDialog::OnInitDialog() {
    CLibraryGridDialog::OnInitDialog();
    FillLibraryList(SlotToListIndex(m_libraryIndex));
    // The list is filled and the group chosen before the maps are built and the cells painted,
    // since both go by the current library.
    ShowItem(m_groupIndex);
    BuildMaps();
    Repaint();
    return TRUE;
}

void CGroupLibraryDialog::OnLibraryListFilled() {
    FillIncludedLists();
    GetDlgItem(IDC_LIB_UNATTACH)->EnableWindow(m_libraryIndex != kNoLibrary);
}

void CGroupLibraryDialog::FillIncludedLists() {
    auto* shapes = static_cast<CComboBox*>(GetDlgItem(IDC_LIB_SHAPE_LIST));
    auto* bitmaps = static_cast<CComboBox*>(GetDlgItem(IDC_LIB_BITMAP_LIST));
    shapes->ResetContent();
    bitmaps->ResetContent();
    const CGroupLIB* lib = g_context.m_groupLib;
    // The lists are already emptied at this point, so leaving here shows no included libraries
    // rather than those of the library shown before.
    if (!lib || m_libraryIndex >= CGroupLIB::kSlots) return;
    for (int i = 0; i < CGroupLIB::kIncluded; ++i) {
        const CString shape = lib->GetShapeLibName(m_libraryIndex, BYTE(i));
        // Unused places have empty names and are skipped, so a position in the list need not be
        // the library's number within the group library.
        if (!shape.IsEmpty()) shapes->AddPath(shape);
        const CString bitmap = lib->GetBitmapLibName(m_libraryIndex, BYTE(i));
        if (!bitmap.IsEmpty()) bitmaps->AddPath(bitmap);
    }
    if (shapes->GetCount() > 0) shapes->SetCurSel(0);
    if (bitmaps->GetCount() > 0) bitmaps->SetCurSel(0);
}

CSize CGroupLibraryDialog::PreviewSize(int gw, int gh, int aw, int ah) {
    if (gw <= 0 || gh <= 0) return CSize(0, 0);
    const double t = double(gw) / double(gh);
    // The height is used in full if the width then fits, otherwise the width. In a 150 x 100 area
    // a 100 x 100 group gives 100 x 100; a 200 x 100 group would need a width of 200 and gives 150
    // x 75.
    if (ah * t < aw) return CSize(int(ah * t), ah);
    return CSize(aw, int(aw / t));
}

void CGroupLibraryDialog::UpdateCellTexts(int k) {
    const int g = m_topGroup + k;
    CString text = CEditorContext::IntToString(g) + ": ";
    if (m_libraryIndex == kNoLibrary || !g_context.m_groupLib)
        text += " ";
    else
        text += g_context.m_groupLib->GetGroupName(m_libraryIndex, BYTE(g));
    GetDlgItem(IDC_LIB_CELL_TEXT_FIRST + k)->SetWindowText(text);
}

void CGroupLibraryDialog::PaintCell(CDC& dc, int k, int w, int h) {
    if (m_libraryIndex == kNoLibrary || !g_context.m_groupLib) return;
    const BYTE g = BYTE(m_topGroup + k);
    // A damaged rectangle gives no preview; a sound one is small enough for
    // plain arithmetic.
    if (!g_context.m_groupLib->IsGroupRectSound(m_libraryIndex, g)) return;
    const CRect r = g_context.m_groupLib->GetGroupRect(m_libraryIndex, g);
    // The rectangle's right and bottom edges belong to the group, hence the added 1: from 0 to 99
    // it is 100 wide. The preview starts at 4, so taking 11 off the cell leaves 7 pixels free at
    // the far side.
    const CSize size = PreviewSize(r.Width() + 1, r.Height() + 1, w - 11, h - 11);
    const int savedZoom = g_context.m_zoom;
    // Objects draw at the editor's shared zoom, but the preview gets its scale from the target
    // rectangle. The zoom is put back straight after, or the open windows would next draw at 1.
    g_context.m_zoom = 1;
    g_context.m_groupLib->DrawGroup(&dc, 4, 4, 4 + size.cx, 4 + size.cy, m_libraryIndex, g);
    g_context.m_zoom = savedZoom;
}

void CGroupLibraryDialog::UpdateItemButtons() {
    // Both buttons need a group with something in it; without a library or with an empty group
    // they are disabled.
    const bool used = m_libraryIndex != kNoLibrary && g_context.m_groupLib &&
                      !g_context.m_groupLib->IsGroupEmpty(m_libraryIndex, BYTE(SelectedItem()));
    GetDlgItem(IDC_LIB_PLACE)->EnableWindow(used);
    GetDlgItem(IDC_LIB_DELETE_GROUP)->EnableWindow(used);
}

void CGroupLibraryDialog::OnLibraryChosen() {
    BuildMaps();
    FillIncludedLists();
}

void CGroupLibraryDialog::OnSelectLibrary() {
    // A file that does not read attaches nothing: the dialog stays on the
    // library it showed.
    const int slot = AttachLibraryFile("glb", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "group lib.(*.glb)|*.glb|",
                                       [](const CString& path, const CString& title, BYTE s) {
                                           // The name is set only after the file has been read, so
                                           // a failed read does not rename the slot.
                                           if (!g_context.m_groupLib || !g_context.m_groupLib->SerializeLibrary(path, 0, s))
                                               return false;
                                           g_context.SetGroupLibName(title, s);
                                           return true;
                                       });
    if (slot < 0) return;
    BuildMaps();
    Repaint();
}

void CGroupLibraryDialog::OnNewLibrary() {
    // The new library is marked, so that its file is written at exit even
    // while it stays empty: a name without a file would be dropped at the
    // next start.
    if (NewLibrarySlot("glb", [](const CString& name, int s) {
            g_context.SetGroupLibName(name, s);
            if (g_context.m_groupLib) g_context.m_groupLib->SetModified(BYTE(s), TRUE);
        }) < 0)
        return;
    BuildMaps();
    Repaint();
}

// Ends the dialog only when the group can be placed. A damaged rectangle or a missing library
// brings up a message and leaves the dialog open, with m_groupIndex unchanged, so that another
// group can be chosen.
void CGroupLibraryDialog::OnPlace() {
    if (!g_context.m_groupLib) return;
    if (!g_context.m_groupLib->IsGroupRectSound(m_libraryIndex, BYTE(SelectedItem()))) {
        AfxMessageBox(kDamagedGroup, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CString missing = g_context.m_groupLib->GetMissingLibraryList(m_libraryIndex, BYTE(SelectedItem()));
    // The missing libraries come as one text, which is empty when the project has all that the
    // group needs; otherwise the message lists them.
    if (!missing.IsEmpty()) {
        CErrorBox().Show(-47, 0x30, hmi::PathsInText(missing.view()).c_str());
        return;
    }
    // The selection is copied out before the dialog ends, as the caller reads the chosen group
    // from this field.
    m_groupIndex = BYTE(SelectedItem());
    EndDialog(IDOK);
}

void CGroupLibraryDialog::OnUnattachLibrary() {
    if (!ConfirmUnattach()) return;
    g_context.UnattachGroupLib(m_libraryIndex);
    // The removed library may still be the one shown, so the list is filled again from its first
    // entry before maps and cells are renewed.
    FillLibraryList(0);
    BuildMaps();
    Repaint();
}

void CGroupLibraryDialog::OnDeleteGroup() {
    if (!g_context.m_groupLib || m_libraryIndex >= CGroupLIB::kSlots) return;
    g_context.m_groupLib->ClearGroup(m_libraryIndex, BYTE(SelectedItem()));
    // The cell still shows the old preview after the group is emptied, so it is painted again.
    Repaint();
}
