/*
 * Puts the tree bar into the main frame and keeps it in step through three callbacks. OnCreate
 * installs them once the bar exists, since they call straight into it. m_treeWindow, set when the
 * current window changes and put back to -1 when the project closes, decides which part changes
 * relabel the tree.
 */
#include "editor-legacy/kaldorframe.h"

#include "editor/document/windowitems.h"
#include "editor/view/viewhost.h"

int CKaldorMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    m_wndProjectTreeBar.m_pObjects = &m_treeObjects;
    if (!m_wndProjectTreeBar.CreateInFrame(this)) return -1;
    // The bar hears what the window tree hears: a window's parts changed,
    // the view selected a part; and which window is the current one.
    hmi::WindowItemsRefresh tree = hmi::SetWindowItemsRefresh(nullptr);
    hmi::SetWindowItemsRefresh([this, tree](int window, int clearOnly) {
        if (tree) tree(window, clearOnly);
        if (!clearOnly && window == m_treeWindow) m_wndProjectTreeBar.RefreshTreeItems(window);
    });
    hmi::view::ViewHost& host = hmi::view::Host();
    host.currentWindowChanged = [this](int window) {
        m_treeWindow = window;
        m_wndProjectTreeBar.RefreshTreeItems(window);
    };
    auto mark = host.markObject;
    // The earlier handler is kept and called first, so what it did on a mark still happens.
    host.markObject = [this, mark](int window, CBaseObject* object) {
        if (mark) mark(window, object);
        m_wndProjectTreeBar.SelectObjectItem(object);
    };
    return 0;
}

void CKaldorMainFrame::ProjectClosed() {
    CMainFrame::ProjectClosed();
    m_treeWindow = -1;
    m_wndProjectTreeBar.ClearObjectItems();
}

CMainFrame* CKaldorApp::NewMainFrame() { return new CKaldorMainFrame; }
