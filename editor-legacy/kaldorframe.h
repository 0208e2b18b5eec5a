// The older build's main frame and application: Kaldor70's, with the
// "Tree Bar" docked at the side, following the current window and the
// view's selection.
#pragma once

#include "editor-legacy/projecttreebar.h"
#include "editor/frame/kaldorapp.h"
#include "editor/frame/mainframe.h"

class CKaldorMainFrame : public CMainFrame {
public:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The Objects tree lets go of the closed project's parts as well.
    void ProjectClosed() override;

    CProjectTreeBar m_wndProjectTreeBar;
    // One object pointer per Objects item of the tree bar.
    CProjectTreeBar::ObjectArray m_treeObjects{};

private:
    // The window whose parts the Objects tree lists.
    int m_treeWindow = -1;
};

class CKaldorApp : public CKaldor70App {
protected:
    CMainFrame* NewMainFrame() override;
};
