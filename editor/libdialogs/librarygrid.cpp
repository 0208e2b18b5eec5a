/*
 * Keeps a library list, a page of picture cells and a scroll bar in step for the dialogs built on
 * it. List entries and library slots are numbered differently, so ListIndexToSlot and
 * SlotToListIndex translate between them, and m_libraryIndex holds a slot, not an entry. The
 * current item is m_topItem plus m_selectedCell: scrolling moves the first, a click the second.
 * Both end in DrawCellFrames, which only invalidates the cells; the drawing comes back through
 * CLibraryCell::OnPaint to PaintCellWithFrame and the derived class's PaintCell.
 */
#include "editor/libdialogs/librarygrid.h"

#include <QWidget>

#include "editor/document/kddoc.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/libdialogs/newlibrarydialog.h"
#include "editor/libraries/librarylists.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/errorbox.h"
#include "platform/base/cfile.h"
#include "platform/ui/messagebox.h"
#include "platform/base/paths.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"
#include "platform/ui/combobox.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/styles.h"

void CLibraryCell::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    m_owner.PaintCellWithFrame(dc, m_cell, r.Width(), r.Height());
}

void CPaintedBox::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    m_paint(dc, r.Width(), r.Height());
}

// The focus policy belongs to the Qt widget, so it is set when the box is attached to its control,
// not in the constructor.
void CPaintedBox::PreSubclassWindow() {
    QWidget* widget = GetQWidget();
    if (widget) widget->setFocusPolicy(Qt::NoFocus);
}

void CLibraryCell::OnLButtonDown(UINT, CPoint) { m_owner.OnCellClicked(m_cell); }

// The cell count must be 1 to 8: m_cellWnds has eight places and the page arithmetic divides by
// it. A divisor of 48 keeps the last page on a page boundary.
CLibraryGridDialog::CLibraryGridDialog(UINT idd, CWnd* parent, int cells, int slotCount, int listId, int scrollId,
                                       BYTE library)
    : CDialog(idd, parent), m_libraryIndex(library), m_cells(cells), m_slots(slotCount), m_listId(listId),
      m_scrollId(scrollId) {}

BOOL CLibraryGridDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Cell k takes over the template control 128 + k, so cell 3 is control 131.
    for (int k = 0; k < m_cells; ++k) {
        m_cellWnds[size_t(k)] = std::make_unique<CLibraryCell>(*this, k);
        m_cellWnds[size_t(k)]->SubclassDlgItem(UINT(IDC_LIB_CELL_FIRST + k), this);
    }
    auto* bar = static_cast<CScrollBar*>(GetDlgItem(m_scrollId));
    // The range ends at 48, one past the last item, so a thumb position of 48 can arrive;
    // OnVScroll pulls it back to the last page.
    bar->SetScrollRange(0, kItems);
    return TRUE;
}

int CLibraryGridDialog::ListCount() const {
    int named = 0;
    for (int s = 0; s < m_slots; ++s)
        if (!SlotName(s).IsEmpty()) ++named;
    return named + BuiltinCount();
}

// With slots 0 and 3 named and two built-in libraries, entries 0 to 3 give 0, 3, 80 and 81, and
// entry 4 gives 100.
BYTE CLibraryGridDialog::ListIndexToSlot(int n) const {
    if (n < 0) return kNoLibrary;
    int named = 0;
    for (int s = 0; s < m_slots; ++s) {
        if (SlotName(s).IsEmpty()) continue;
        if (named == n) return BYTE(s);
        ++named;
    }
    // The loop found no match, so named is now the number of all named slots and n - named counts
    // into the built-in libraries.
    return n - named < BuiltinCount() ? BYTE(kFirstBuiltin + n - named) : kNoLibrary;
}

// The reverse of ListIndexToSlot: with slots 0 and 3 named, slot 3 is entry 1 and built-in 81 is
// entry 2 + 81 - 80 = 3.
int CLibraryGridDialog::SlotToListIndex(BYTE slot) {
    int named = 0;
    for (int s = 0; s < m_slots; ++s)
        if (!SlotName(s).IsEmpty()) ++named;
    if (slot < m_slots && !SlotName(slot).IsEmpty()) {
        int before = 0;
        for (int s = 0; s < slot; ++s)
            if (!SlotName(s).IsEmpty()) ++before;
        return before;
    }
    if (slot >= kFirstBuiltin && slot - kFirstBuiltin < BuiltinCount()) return named + slot - kFirstBuiltin;
    // With no entries at all this stores kNoLibrary; the 0 returned is then out of range for
    // FillLibraryList, which selects nothing.
    m_libraryIndex = ListIndexToSlot(0);
    return 0;
}

void CLibraryGridDialog::FillLibraryList(int n) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(m_listId));
    list->ResetContent();
    const int count = ListCount();
    for (int i = 0; i < count; ++i) {
        const BYTE slot = ListIndexToSlot(i);
        list->AddPath(slot < m_slots ? SlotName(slot) : BuiltinName(slot - kFirstBuiltin));
    }
    // An entry out of range falls back to the first one. m_libraryIndex is set on both branches
    // before the hook below runs, so a derived dialog sees the new library there.
    if (n < 0 || n >= count) {
        m_libraryIndex = ListIndexToSlot(0);
        if (count > 0) list->SetCurSel(0);
    } else {
        list->SetCurSel(n);
        m_libraryIndex = ListIndexToSlot(n);
    }
    OnLibraryListFilled();
}

int CLibraryGridDialog::FreeSlot() const {
    for (int s = 0; s < m_slots; ++s)
        if (SlotName(s).IsEmpty()) return s;
    return -1;
}

CString CLibraryGridDialog::LibraryFilePath(const CString& name, const char* ext) {
    return hmi::LibraryFilePath(g_context.m_startDir, name, (CString(".") + ext).GetString());
}

CString CLibraryGridDialog::WhyNotALibraryName(const CString& name, const char* ext) const {
    // The name is tested before a path is built from it, so a name that is not plain never reaches
    // LibraryFilePath.
    if (!hmi::IsPlainLibraryName(name)) return hmi::NotALibraryNameText(name);
    const CString path = LibraryFilePath(name, ext);
    for (int s = 0; s < m_slots; ++s) {
        const CString attached = SlotName(s);
        if (!attached.IsEmpty() && hmi::IsAttachedLibrary(name, path, attached, LibraryFilePath(attached, ext)))
            return hmi::AttachedLibraryText(name, attached);
    }
    return CString();
}

CString CLibraryGridDialog::AskNewLibraryName(const char* ext) {
    CNewLibraryDialog dlg(this);
    // The check captures this and the ext pointer; both outlive the modal dialog that calls it.
    dlg.m_checkName = [this, ext](const CString& name) { return WhyNotALibraryName(name, ext); };
    if (dlg.DoModal() != IDOK || dlg.m_libraryName.IsEmpty() || FreeSlot() < 0) return CString();
    const CString path = LibraryFilePath(dlg.m_libraryName, ext);
    CFileStatus status;
    // The question comes only when the file exists, and every answer but Yes gives up the name.
    if (CFile::GetStatus(path, status) && CErrorBox().Show(-48, 3, hmi::PathInText(path.view())) != IDYES)
        return CString();
    return dlg.m_libraryName;
}

void CLibraryGridDialog::OnLibrarySelChange() {
    const int n = ListSelection();
    if (n < 0) return;
    m_libraryIndex = ListIndexToSlot(n);
    OnLibraryChosen();
    Repaint();
}

int CLibraryGridDialog::ListSelection() const { return static_cast<CComboBox*>(GetDlgItem(m_listId))->GetCurSel(); }

bool CLibraryGridDialog::ConfirmUnattach() {
    return ListSelection() >= 0 && CErrorBox().Show(40, 4, CString()) == IDYES;
}

int CLibraryGridDialog::AttachLibraryFile(const char* ext, DWORD flags, const char* filter,
                                          const std::function<bool(const CString&, const CString&, BYTE)>& attach) {
    ChangeToProgramFolder("Library");
    int attached = -1;
    CFileDialog dlg(TRUE, ext, nullptr, flags, filter, this);
    if (dlg.DoModal() == IDOK) {
        const CString title = dlg.GetFileTitle();
        const int slot = FreeSlot();
        // The name becomes a path under the Library folder.
        const CString refused = slot < 0 ? CString() : WhyNotALibraryName(title, ext);
        if (!refused.IsEmpty()) {
            AfxMessageBox(refused, MB_OK | MB_ICONEXCLAMATION);
        } else if (slot >= 0) {
            if (attach(dlg.GetPathName(), title, BYTE(slot))) {
                // The attach callback must have named the slot by now: the list shows named slots
                // only, and SlotToListIndex would answer entry 0 for an unnamed one.
                FillLibraryList(SlotToListIndex(BYTE(slot)));
                m_libraryIndex = BYTE(slot);
                attached = slot;
            } else {
                AfxMessageBox(hmi::UnreadLibrariesText(hmi::PathInText(dlg.GetPathName().view()) + "\n", 1),
                              MB_OK | MB_ICONEXCLAMATION);
            }
        }
    }
    // Reached on every path, cancel and refusal included, so the Project folder is always current
    // on return.
    ChangeToProgramFolder("Project");
    return attached;
}

int CLibraryGridDialog::NewLibrarySlot(const char* ext, const std::function<void(const CString&, int)>& name) {
    const CString text = AskNewLibraryName(ext);
    if (text.IsEmpty()) return -1;
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    // The callback has to give the slot its name before the list is refilled, or the new library
    // would have no entry to select.
    name(text, slot);
    FillLibraryList(SlotToListIndex(BYTE(slot)));
    m_libraryIndex = BYTE(slot);
    return slot;
}

void CLibraryGridDialog::ChangeToProgramFolder(const char* sub) {
    hmi::ChangeDirectory((g_context.m_startDir + "\\" + sub).view());
}

// With 8 cells, item 19 gives top item 16 and cell 3. The item must not be negative, and the cells
// are not redrawn here.
void CLibraryGridDialog::ShowItem(int item) {
    if (item >= kItems) item = 0;
    m_topItem = BYTE(item / m_cells * m_cells);
    m_selectedCell = BYTE(item - m_topItem);
    static_cast<CScrollBar*>(GetDlgItem(m_scrollId))->SetScrollPos(m_topItem);
}

void CLibraryGridDialog::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    auto* bar = static_cast<CScrollBar*>(GetDlgItem(m_scrollId));
    switch (nSBCode) {
        case SB_LINEUP:
        case SB_PAGEUP:
            // Arrow and page clicks both move one whole page. The test keeps the unsigned
            // m_topItem from wrapping below 0.
            if (m_topItem >= m_cells) m_topItem = BYTE(m_topItem - m_cells);
            break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN:
            // With 8 cells, top item 40 is the last page: 40 + 8 is not below 48, so it stays.
            if (m_topItem + m_cells < kItems) m_topItem = BYTE(m_topItem + m_cells);
            break;
        case SB_THUMBPOSITION: {
            // Rounds down to a page start: with 8 cells, position 21 shows items from 16, and 48
            // is cut back to 40 below.
            int top = int(nPos) / m_cells * m_cells;
            if (top >= kItems) top = kItems - m_cells;
            m_topItem = BYTE(top);
            Repaint();
            bar->SetScrollPos(int(nPos));
            return;
        }
        default: return;
    }
    Repaint();
    bar->SetScrollPos(m_topItem);
}

// The selection is a place on the page, so scrolling keeps the framed cell and thereby selects
// another item.
void CLibraryGridDialog::OnCellClicked(int k) {
    if (k < 0 || k >= m_cells) return;
    m_selectedCell = BYTE(k);
    DrawCellFrames();
}

void CLibraryGridDialog::Repaint() {
    for (int k = 0; k < m_cells; ++k) UpdateCellTexts(k);
    DrawCellFrames();
}

void CLibraryGridDialog::DrawCellFrames() {
    // The cells exist only after OnInitDialog; a redraw before that skips them.
    for (int k = 0; k < m_cells; ++k)
        if (m_cellWnds[size_t(k)]) m_cellWnds[size_t(k)]->Invalidate();
    UpdateItemButtons();
}

void CLibraryGridDialog::PaintCellWithFrame(CDC& dc, int k, int w, int h) {
    // The picture goes first so that the frame lies on top of it.
    PaintCell(dc, k, w, h);
    DrawFrame(dc, CRect(1, 1, w - 4, h - 4), k == m_selectedCell);
}

void CLibraryGridDialog::DrawFrame(CDC& dc, const CRect& r, bool selected) {
    CPen pen(PS_SOLID, 2, selected ? kSelectedFrame : RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    // The hollow brush makes Rectangle draw the outline alone, leaving the picture inside it
    // intact.
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(&r);
    // The local pen is destroyed on return, so it must be out of the device context by then.
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(static_cast<CBrush*>(oldBrush));
}
