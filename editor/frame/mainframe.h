// The editor's main window: six tool bars (three carry the zoom, language,
// font-size and state selectors), the status bar, the docking "Windows" bar
// with the window tree, and the table of the child frame that shows each
// project window. It handles the frame-level commands (bars, language mode,
// opening a window, Compress and Decompile without a project view) and writes
// the selection's size and place into the status bar every 200 ms.
#pragma once

#include <array>
#include <functional>

#include "editor/frame/screentree.h"
#include "platform/base/cstring.h"
#include "platform/ui/combobox.h"
#include "platform/ui/mdiframewnd.h"
#include "platform/ui/sizingcontrolbar.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolbar.h"

class CKDDoc;
class CKDView;

// The tool bars that hold selectors keep them as members.
class CStandardBar : public CToolBar {
public:
    CComboBox m_wndZoomCombo;
    CComboBox m_wndLanguageCombo;
};

class CManagerBar : public CToolBar {
public:
    CComboBox m_wndFontSizeCombo;
};

class CStateBar : public CToolBar {
public:
    CComboBox m_wndStateCombo;
};

// Editor-wide values the frame sets at creation.
inline constexpr int kMaxFontFaces = 300;
extern std::array<CString, kMaxFontFaces> g_astrFontFaces;
extern int g_nFontFaceCount;
extern UINT_PTR g_nStatusTimer;
extern int g_bStatusRectShown;

class CMainFrame : public CMDIFrameWnd {
public:
    static constexpr int kWindows = 2000;
    static constexpr UINT_PTR kStatusTimer = 2;
    static constexpr UINT kStatusPeriod = 200;
    static constexpr DWORD kBarShown = 0x10000000;  // WS_VISIBLE, as the bar keys store it

    CMainFrame();
    ~CMainFrame() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

    // Opens window n (0..1999) in a new child frame on the open project.
    void OpenWindow(int n);
    // Rewrites the texts of every window item of the tree.
    void RefreshTreeTexts();
    // The project went: the tree's texts back to the bare numbers, no object
    // items, no child frames.
    virtual void ProjectClosed();
    // The editing view of window n's child frame, and that of the active one.
    CKDView* ViewOfWindow(int n) const;
    CKDView* ActiveEditingView() const;

    CSizingControlBarCF m_wndTreeBar;
    CScreenTreeCtrl m_wndScreenTree;
    CStandardBar m_wndStandardBar;
    CManagerBar m_wndManagerBar;
    CStateBar m_wndStateBar;
    CToolBar m_wndDrawBar;
    CToolBar m_wndPartBar1;
    CToolBar m_wndPartBar2;
    CStatusBar m_wndStatusBar;
    std::array<CMDIChildWnd*, kWindows> m_pChildFrames{};

    // How the frame runs the Open Window dialog (the window dialogs' own,
    // editor/view/windowdialogs.h, unless replaced). It answers the chosen
    // window, or -1.
    static std::function<int()> s_runOpenWindowDialog;

    // Dropped project files open one after the other through the editor's
    // shell open (the open project is closed first).
    void OnDropFiles(DropFiles* hDropInfo) override;
    // A bar shown or hidden from the bars' right-click menu is saved as
    // View's command saves it.
    void OnBarShownFromMenu(CControlBar* pBar, BOOL bShown) override;

protected:
    void OnWindowOpen();
    void OnViewManagerBar();
    void OnUpdateViewManagerBar(CCmdUI* pCmdUI);
    void OnViewStandardBar();
    void OnUpdateViewStandardBar(CCmdUI* pCmdUI);
    void OnViewStateBar();
    void OnUpdateViewStateBar(CCmdUI* pCmdUI);
    void OnViewDrawBar();
    void OnUpdateViewDrawBar(CCmdUI* pCmdUI);
    void OnViewPartBar();
    void OnUpdateViewPartBar(CCmdUI* pCmdUI);
    void OnViewAuxPartBar();
    void OnUpdateViewAuxPartBar(CCmdUI* pCmdUI);
    void OnViewTreeBar();
    void OnUpdateViewTreeBar(CCmdUI* pCmdUI);
    void OnLanguageDouble();
    void OnUpdateLanguageDouble(CCmdUI* pCmdUI);
    void OnLanguageSingle();
    void OnUpdateLanguageSingle(CCmdUI* pCmdUI);
    void OnCompress();
    void OnDecompile();
    void OnWindowCascadeCmd() { MDICascade(); }
    void OnWindowTileCmd() { MDITile(); }
    DECLARE_MESSAGE_MAP()

private:
    bool CreateStandardBar();
    bool CreateManagerBar();
    bool CreateToolBars();
    bool CreateTreeBar();
    void EnumerateFontFaces();
    // Places a selector over button position k of a bar.
    bool CreateSelector(CToolBar& bar, CComboBox& combo, int k, UINT id, int rightAdjust);
    // The profile key that keeps whether a bar is shown; null for a bar not saved.
    const char* BarKey(const CControlBar& bar) const;
    // Writes the bar's visible-style bit under its key, if it has one.
    void SaveBarShown(const CControlBar& bar, bool shown);
    // Shows or hides a bar (View's commands) and saves it.
    void ToggleBar(CControlBar& bar);
    int LogPixelsX();
    // What the editing views ask of the frame and the tree.
    void InstallViewHost();
    // The selector combo box of a control id, null for any other id.
    CComboBox* Selector(UINT id);
};

// The open project, or null.
CKDDoc* ActiveProject();
