/*
 * Ties a child frame to one project window and keeps the main frame's table, the project's open
 * flag and the tree text in step with it. OnCreate registers the frame under the number waiting in
 * the editor context, and OnDestroy finds it in the table and undoes that. Closing destroys just
 * the frame while other views remain, and otherwise goes to the framework.
 */
#include "editor/frame/childframe.h"

#include "editor/document/kddoc.h"
#include "editor/frame/frameids.h"
#include "editor/frame/mainframe.h"
#include "editor/model/editorcontext.h"
#include "editor/view/kdview.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/view.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {
// Null without an application or when its main window is of another class, so callers test the
// result.
CMainFrame* EditorMainFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}
}  // namespace

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() = default;

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The frame shows the window the next view opens on.
    const int n = g_context.m_nextViewWindow;
    CMainFrame* main = EditorMainFrame();
    CKDDoc* doc = ActiveProject();
    if (main && n >= 0 && n < CMainFrame::kWindows) {
        main->m_pChildFrames[size_t(n)] = this;
        if (doc) {
            // The flag is set before the tree text is built from the document, so the text comes
            // from the updated state.
            doc->SetWindowOpen(n, 1);
            main->m_wndScreenTree.SetWindowItemText(n, CScreenTreeCtrl::WindowItemText(doc, n));
        }
    }
    return 0;
}

// Only the default -1 gives way to maximising; a show command passed explicitly is kept.
void CChildFrame::ActivateFrame(int nCmdShow) {
    // A project just opened shows its windows maximised.
    if (g_context.m_restoreOpenWindows && nCmdShow == -1) nCmdShow = SW_SHOWMAXIMIZED;
    CMDIChildWnd::ActivateFrame(nCmdShow);
}

void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* doc = GetActiveDocument();
    if (!bAddToTitle || !doc) {
        CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
        return;
    }
    // A project shown as "Plant" with view text "10" gives "   Plant  :  10"; without an active
    // view the last part stays empty.
    CString viewText;
    if (CView* view = GetActiveView()) view->GetWindowText(viewText);
    SetWindowText("   " + doc->GetShownTitle() + "  :  " + viewText);
}

void CChildFrame::OnDestroy() {
    if (CMainFrame* main = EditorMainFrame()) {
        CKDDoc* doc = ActiveProject();
        // The frame does not store its window number, so the whole table is searched for it.
        for (int n = 0; n < CMainFrame::kWindows; ++n) {
            if (main->m_pChildFrames[size_t(n)] != this) continue;
            main->m_pChildFrames[size_t(n)] = nullptr;
            if (doc) {
                doc->SetWindowOpen(n, 0);
                main->m_wndScreenTree.SetWindowItemText(n, CScreenTreeCtrl::WindowItemText(doc, n));
            }
        }
    }
    CMDIChildWnd::OnDestroy();
}

void CChildFrame::OnClose() {
    CDocument* doc = GetActiveDocument();
    int views = 0;
    if (doc)
        for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) ++views;
    if (views > 1) CloseFrameOnly();
    else CMDIChildWnd::OnClose();
}

void CChildFrame::CloseFrameOnly() {
    // View and document are fetched first, while the window still exists; both are needed after
    // DestroyWindow.
    CView* view = GetActiveView();
    CDocument* doc = view ? view->GetDocument() : nullptr;
    DestroyWindow();
    if (doc) {
        // The view lets go of the project now (its window is marked closed
        // by OnDestroy), so the project no longer closes this frame with
        // the others when it goes before the frame is deleted.
        auto* editing = dynamic_cast<CKDView*>(view);
        auto* project = dynamic_cast<CKDDoc*>(doc);
        if (editing && project) project->FreeViewSlot(editing->m_edit.m_nViewSlot);
        doc->RemoveView(view);
    }
    // Deletion waits because OnClose, which calls this, is still running on the object.
    hmi::ui::DeleteWhenIdle({this});
}
