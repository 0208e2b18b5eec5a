/*
 * Fills in what the common picker dialog leaves open for bitmap libraries: the texts and pictures
 * of the four cells, the state of the buttons, and the import, export and compression commands.
 * The base class drives the drawing through the overridden methods. m_topGroup and m_groupIndex
 * are references to base class fields, so both classes work on the same first shown and selected
 * group. Cell k stands for group m_topGroup + k, and a library index is either a project slot, a
 * built-in library or kNoLibrary.
 */
#include "editor/libdialogs/bitmaplibrarydialog.h"

#include <vector>

#include "editor/document/kddoc.h"
#include "editor/libdialogs/importbitmapdialog.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/errorbox.h"
#include "editor/ui/libraryfilecommands.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scrollbar.h"

BEGIN_MESSAGE_MAP(CBitmapLibraryDialog, CStatePickerDialog)
ON_CBN_SELCHANGE(IDC_LIB_BITMAP_LIST, OnLibrarySelChange)
ON_BN_CLICKED(IDC_LIB_UNATTACH, OnUnattachLibrary)
ON_BN_CLICKED(IDC_LIB_ADD_BITMAP, OnAddBitmap)
ON_BN_CLICKED(IDC_LIB_DELETE_BITMAP, OnDeleteItem)
ON_BN_CLICKED(IDC_LIB_EXPORT_BITMAP, OnExport)
ON_COMMAND_RANGE(IDC_LIB_COMPRESSED_FIRST, IDC_LIB_COMPRESSED_FIRST + 3, OnCompressed)
ON_BN_CLICKED(IDC_BITMAP_BACK_ARROW, OnBackColorArrow)
ON_BN_CLICKED(IDC_BITMAP_FRAME_ARROW, OnFrameColorArrow)
END_MESSAGE_MAP()

namespace {
// Hands the base class what sets bitmap libraries apart: the control ids, the file type, the
// document's methods for library names, and two functions that reach the document's m_bitmapLib.
// The order of the entries has to match LibraryKind, as they are not named.
const LibraryKind kBitmapLibraries = {
    4, IDC_LIB_BITMAP_LIST, IDC_LIB_SCROLL_BITMAP, 6,
    IDC_BITMAP_BACK_BOX, IDC_BITMAP_BACK_ARROW, IDC_BITMAP_FRAME_BOX, IDC_BITMAP_FRAME_ARROW,
    &g_context.m_bitmapLibBackColor,
    IDC_LIB_UNATTACH, "blb", "Bitmap lib.(*.blb)|*.blb|",
    &CKDDoc::GetBitmapLibName, &CKDDoc::SetBitmapLibName, &CKDDoc::UnattachBitmapLib,
    [](CKDDoc& doc, const CString& path, BYTE slot) { return doc.m_bitmapLib.SerializeLibrary(path, 0, slot); },
    [](CKDDoc& doc, BYTE slot, BYTE group) { doc.m_bitmapLib.ClearGroup(slot, group); },
};
}  // namespace

CBitmapLibraryDialog::CBitmapLibraryDialog(CWnd* pParent)
    : CStatePickerDialog(IDD_BITMAP_LIBRARY, pParent, kBitmapLibraries) {}

void CBitmapLibraryDialog::EnableLibraryButtons() {
    CStatePickerDialog::EnableLibraryButtons();
    GetDlgItem(IDC_LIB_ADD_BITMAP)->EnableWindow(m_libraryIndex != kNoLibrary);
}

BYTE CBitmapLibraryDialog::GroupCount(int g) const {
    // One comparison catches the built-in libraries and kNoLibrary alike, so neither index is
    // passed on to the project's bitmap library. Without a document the count is 0.
    if (m_libraryIndex >= kFirstBuiltin) return m_libraryIndex == kNoLibrary ? 0 : 2;
    return Doc() ? Doc()->m_bitmapLib.GetBitmapCount(m_libraryIndex, BYTE(g)) : 0;
}

CDIB* CBitmapLibraryDialog::GroupBitmap(int g) const {
    if (m_libraryIndex >= kFirstBuiltin || !Doc()) return nullptr;
    return Doc()->m_bitmapLib.GetBitmap(m_libraryIndex, BYTE(g), m_stateIndex);
}

CString CBitmapLibraryDialog::ImageSizeText(const CDIB& bitmap, bool compressed) {
    return CEditorContext::LongToString(LONG(compressed ? bitmap.GetCompressedSize() : bitmap.m_imageSize));
}

void CBitmapLibraryDialog::UpdateCellTexts(int k) {
    const int g = m_topGroup + k;
    auto* compressed = static_cast<CButton*>(GetDlgItem(IDC_LIB_COMPRESSED_FIRST + k));
    CWnd* name = GetDlgItem(IDC_LIB_CELL_TEXT_FIRST + k);
    CWnd* count = GetDlgItem(IDC_LIB_COUNT_FIRST + k);
    CWnd* size = GetDlgItem(IDC_LIB_IMAGE_SIZE_FIRST + k);
    // Size and tick are cleared first because several paths below end without setting them: no
    // library, an empty group, or a state that has no bitmap.
    size->SetWindowText("0");
    compressed->SetCheck(0);
    if (m_libraryIndex == kNoLibrary || !Doc()) {
        name->SetWindowText(CEditorContext::IntToString(g) + ":");
        count->SetWindowText("0");
        return;
    }
    const BYTE n = GroupCount(g);
    const CString groupName = m_libraryIndex >= kFirstBuiltin ? BuiltinName(m_libraryIndex - kFirstBuiltin)
                                                              : Doc()->m_bitmapLib.GetGroupName(m_libraryIndex, BYTE(g));
    name->SetWindowText(CEditorContext::IntToString(g) + ":" + groupName);
    // The same four check boxes serve whichever groups are in view, so a box that an empty group
    // left disabled has to be enabled again here.
    compressed->EnableWindow(TRUE);
    if (n == 0) {
        count->SetWindowText("0");
        compressed->EnableWindow(FALSE);
    } else if (CDIB* bitmap = GroupBitmap(g)) {
        count->SetWindowText(CEditorContext::IntToString(n));
        const bool packed = Doc()->m_bitmapLib.GetCompressFlag(m_libraryIndex, BYTE(g)) != 0;
        compressed->SetCheck(packed ? 1 : 0);
        size->SetWindowText(ImageSizeText(*bitmap, packed));
    }
}

void CBitmapLibraryDialog::PaintCell(CDC& dc, int k, int w, int h) {
    CBrush back(g_context.PaletteColor(g_context.m_bitmapLibBackColor));
    const CRect cell(0, 0, w - 4, h - 4);
    dc.FillRect(&cell, &back);
    if (m_libraryIndex == kNoLibrary || GroupCount(m_topGroup + k) == 0) return;
    // The picture keeps two pixels of background on each side: with w = 100 the fill covers 0 to
    // 96 and the picture 2 to 94.
    g_context.DrawLibraryBitmap(&dc, CRect(2, 2, w - 6, h - 6), m_libraryIndex, BYTE(m_topGroup + k), m_stateIndex,
                                m_frameColor);
}

void CBitmapLibraryDialog::UpdateItemButtons() {
    const BYTE n = GroupCount(SelectedItem());
    GetDlgItem(IDC_LIB_DELETE_BITMAP)->EnableWindow(n != 0);
    // Deleting needs a group with any bitmap, exporting one in the chosen state: with three
    // bitmaps, states 0 to 2 can be exported and state 3 cannot.
    GetDlgItem(IDC_LIB_EXPORT_BITMAP)->EnableWindow(m_stateIndex < n);
}

void CBitmapLibraryDialog::OnCompressed(UINT id) {
    const int k = int(id) - IDC_LIB_COMPRESSED_FIRST;
    // Only a project slot gets past this test. The control id gives back the cell: with m_topGroup
    // at 8, the third box (k = 2) sets the flag of group 10.
    if (!Doc() || m_libraryIndex >= CKDDoc::kLibrarySlots || k < 0 || k > 3) return;
    const BYTE g = BYTE(m_topGroup + k);
    const bool ticked = static_cast<CButton*>(GetDlgItem(int(id)))->GetCheck() != 0;
    CBitmapLIB& lib = Doc()->m_bitmapLib;
    lib.SetCompressFlag(m_libraryIndex, g, ticked ? 1 : 0);
    // The flag belongs to the whole group, while the size shown is that of the current state's
    // bitmap alone.
    if (CDIB* bitmap = lib.GetBitmap(m_libraryIndex, g, m_stateIndex))
        GetDlgItem(IDC_LIB_IMAGE_SIZE_FIRST + k)->SetWindowText(ImageSizeText(*bitmap, ticked));
    // The flag was changed in the library object itself, so the library's own mark is set besides
    // calling MarkModified.
    lib.m_modified = 1;
    MarkModified();
}

void CBitmapLibraryDialog::OnExport() {
    CFileDialog dlg(FALSE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Bitmap file.(*.bmp)|*.bmp|", this);
    if (dlg.DoModal() != IDOK) return;
    // Written beside the chosen file, which it replaces only once whole (an
    // empty file when the state has no bitmap).
    CDIB* bitmap = GroupBitmap(SelectedItem());
    const CString path = dlg.GetPathName();
    if (!hmi::WriteReplacingFile(hmi::ResolvePath(static_cast<LPCTSTR>(path)), [bitmap](CFile& file) {
            return !bitmap || bitmap->WriteToFile(&file, FALSE);
        }))
        hmi::ReportFileNotWritten(this, path);
}

// Runs the import as a wizard: first the group, name and number of states, then one page for each
// state. Nothing is written to the library until the last page is accepted, so cancelling at any
// point leaves it as it was.
void CBitmapLibraryDialog::OnAddBitmap() {
    if (m_libraryIndex == kNoLibrary || !Doc()) return;
    struct StateValues {
        CString path, fileName;
        DWORD transparent = 0, red = 0, green = 0, blue = 0;
    };
    CImportBitmapDialog import(this);
    import.m_bitmapNo = SelectedItem();
    for (;;) {
        if (import.DoModal() != IDOK) return;
        const BYTE group = BYTE(import.m_bitmapNo);
        const BYTE existing = m_libraryIndex >= kFirstBuiltin
                                  ? 2
                                  : Doc()->m_bitmapLib.GetBitmapCount(m_libraryIndex, group);
        // A group that already holds bitmaps is imported into only after a Yes; any other answer
        // ends the wizard.
        if (existing != 0 && CErrorBox().Show(-43, 4, CString()) != IDYES) return;
        // The import dialog's validation holds the count between 1 and kMaxStates, so there is at
        // least one page.
        const int n = import.m_stateCount;
        std::vector<StateValues> values(static_cast<size_t>(n));
        int i = 0;
        bool back = false;
        bool restart = false;
        while (i < n) {
            CGetBitmapDialog page(this);
            // Back on the page before steps to the previous state and refills its page from the
            // stored values. From state 2 it goes to state 1; accepting that stores it again and
            // leads on to state 2 with a fresh page.
            if (back) {
                --i;
                const StateValues& v = values[size_t(i)];
                page.m_path = v.path;
                page.m_fileName = v.fileName;
                page.m_transparent = int(v.transparent);
                page.m_transRed = int(v.red);
                page.m_transGreen = int(v.green);
                page.m_transBlue = int(v.blue);
                // ShowFile reads the path only while this flag is set, and clears it if the file
                // can no longer be read.
                page.m_fileValid = 1;
            }
            back = false;
            page.m_stateIndex = BYTE(i);
            page.m_isLastState = i == n - 1;
            if (page.DoModal() != IDOK) return;
            if (page.m_backPressed) {
                // Before state 0 there is only the import dialog, so Back leaves the page loop and
                // asks for that dialog again.
                if (i == 0) {
                    restart = true;
                    break;
                }
                back = true;
                continue;
            }
            values[size_t(i)] = {page.m_path, page.m_fileName, DWORD(page.m_transparent), DWORD(page.m_transRed),
                                 DWORD(page.m_transGreen), DWORD(page.m_transBlue)};
            ++i;
        }
        // The import object lives outside the loop and so comes up again with the number, name and
        // count entered before; the page values are made anew.
        if (restart) continue;
        // The built-in libraries hold no bitmaps: nothing to import into them.
        if (m_libraryIndex >= CKDDoc::kLibrarySlots) return;
        // ImportBitmaps takes separate arrays in which one index stands for one state, so the
        // records are split up in state order.
        std::vector<CString> paths;
        std::vector<DWORD> transparent, red, green, blue;
        for (const StateValues& v : values) {
            paths.push_back(v.path);
            transparent.push_back(v.transparent);
            red.push_back(v.red);
            green.push_back(v.green);
            blue.push_back(v.blue);
        }
        Doc()->m_bitmapLib.ImportBitmaps(import.m_bitmapName, BYTE(n), paths.data(), m_libraryIndex, group,
                                         transparent.data(), red.data(), green.data(), blue.data());
        // The member and the combo box are set together, so that the imported group is shown in
        // its first state and the list agrees.
        m_stateIndex = 0;
        static_cast<CComboBox*>(GetDlgItem(IDC_LIB_STATE))->SetCurSel(0);
        ShowItem(group);
        Repaint();
        MarkModified();
        return;
    }
}
