// Edit > System Parameters: the sheet on the view's project, then the view,
// the frame and the window tree follow what OK changed.
#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/sysparams/sysparamsheet.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"

void CKDView::OnSystemParameters() {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    // The re-activation after the modal sheet leaves the tree alone.
    m_edit.m_bRefreshTreeOnActivate = 0;
    bool stored = false;
    const hmi::sysparams::StoreOutcome out = hmi::sysparams::EditSystemParameters(*doc, stored);
    // Storing cleared the undo history of every window when it rewrote
    // objects or what they are measured against; Cancel keeps them all.
    if (!stored) return;
    hmi::view::ViewHost& host = hmi::view::Host();
    if (out.zoomReset && host.selectZoom) host.selectZoom(0);
    if (out.windowsChanged) {
        CClientDC dc(this);
        PrepareClientDC(&dc);
        m_edit.SetRect(&dc, 0, 0, 0, 0);
        ClearMultiSelection();
        RepaintDirty();
    }
    if (out.modelChanged) m_edit.m_bFullRedraw = 1;
    if (out.numberingChanged && host.refreshTreeTexts) host.refreshTreeTexts();
    if (out.compressionWarning) AfxMessageBox(hmi::sysparams::kCompressionWarning, MB_OK);
    if (m_edit.m_bFullRedraw || out.zoomReset) {
        m_edit.m_bFullRedraw = 1;
        RepaintDirty();
    }
    hmi::RefreshWindowItems(m_edit.m_nWindow, 0);
}
