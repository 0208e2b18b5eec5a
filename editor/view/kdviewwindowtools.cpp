// Edit > Window Copy... and Edit > Find/Replace Addr.: the two commands that
// work on whole windows of the project rather than on the view's selection.
#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/view/findreplacedialog.h"
#include "editor/view/kdview.h"
#include "editor/view/windowcopydialog.h"
#include "platform/ui/paintdc.h"

namespace {

// Window Copy's destination when the project remembers none.
constexpr int kDefaultCopyDestination = 10;

}  // namespace

void CKDView::OnEditWindowCopy() {
    CKDDoc* doc = GetDocument();
    if (!doc || m_bMacroBusy) return;
    CloseAttributesBar();
    doc->m_currentTool = 0;
    m_edit.m_bRefreshTreeOnActivate = 0;
    CWindowCopyDialog dialog;
    dialog.m_strSourcePath = doc->GetPathName();
    dialog.m_nDestWindow = doc->m_windowCopySource ? int(doc->m_windowCopySource) : kDefaultCopyDestination;
    if (dialog.DoModal() != IDOK) return;
    if (dialog.m_nDestWindow == m_edit.m_nWindow) {
        // The objects the selection named are gone.
        CClientDC dc(this);
        PrepareClientDC(&dc);
        AddDirty(m_edit.m_tracker.m_rect);
        m_edit.SetRect(&dc, 0, 0, 0, 0);
        ClearMultiSelection();
        hmi::RefreshWindowItems(m_edit.m_nWindow, 0);
    }
    doc->m_windowCopySource = WORD(dialog.m_nDestWindow);
    Invalidate();
    RepaintDirty();
}

void CKDView::OnFindReplaceAddress() {
    CKDDoc* doc = GetDocument();
    if (!doc || m_bMacroBusy) return;
    CFindReplaceAddressDialog dialog(*doc);
    dialog.DoModal();
}
