/*
 * Builds the editor's main window and keeps its bars, window tree, status texts and child-frame
 * table in step with the open project. OnCreate makes the bars and the tree, then installs
 * callbacks through which the document and the views reach them, and last starts the status timer;
 * OnDestroy undoes the callbacks and the timer. The project is not held here but asked from
 * g_context at each use, and it may be null. m_pChildFrames links a window number to its child
 * frame: OpenWindow and the view callbacks fill it, ProjectClosed empties it. Bar visibility
 * travels through the application profile under the keys that BarKey gives.
 */
#include "editor/frame/mainframe.h"

#include <vector>

#include <cstdlib>

#include <QFontDatabase>

#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/frame/kaldorapp.h"
#include "editor/view/windowdialogs.h"
#include "platform/ui/dropfiles.h"
#include "editor/frame/frameids.h"
#include "editor/frame/splashwindow.h"
#include "editor/model/baseobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/compressdialog.h"
#include "editor/ui/decompiledialog.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "platform/gdi/gdidefs.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/styles.h"
#include "platform/ui/treectrl.h"
#include "platform/ui/winapp.h"

// Only the first g_nFontFaceCount entries belong to the current list; EnumerateFontFaces does not
// clear the ones behind them.
std::array<CString, kMaxFontFaces> g_astrFontFaces;
int g_nFontFaceCount = 0;
// Non-zero while the status timer runs. OnCreate starts a timer only when this is 0, and OnDestroy
// sets it back to 0.
UINT_PTR g_nStatusTimer = 0;
// 1 while pane 0 holds the selection text written by OnTimer, so that the tick clears its own text
// once and leaves other texts in that pane alone.
int g_bStatusRectShown = 0;

// A replacement must keep the contract that OnWindowOpen relies on: a window number, or a negative
// value for no choice. An empty function turns the command into a no-op.
std::function<int()> CMainFrame::s_runOpenWindowDialog = RunOpenWindowDialog;

namespace {

// The section of the frame's own keys; the older build keeps them with its settings.
const char* FrameSection() { return hmi::Build().startup.olderSettings ? "Kaldor" : "Kaldor70"; }
// WS_VISIBLE is left out on purpose: each creation adds it, either outright or according to the
// saved key.
constexpr DWORD kBarStyle = WS_CHILD | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
// The positions are button indexes inside each bar's toolbar resource. CreateSelector turns that
// button into a gap for the combo box, so a change to the resource's button order must be matched
// here.
constexpr int kZoomPosition = 38;
constexpr int kLanguagePosition = 39;
constexpr int kFontSizePosition = 1;
constexpr int kStatePosition = 33;
constexpr int kStates = 32;
constexpr int kLanguages = 4;
// The open list reaches this far below the screen's pixels per inch.
constexpr int kListExtra = 57;
// The order matters: the selectFontSize callback selects by index, and CreateManagerBar preselects
// index 1, which is 16.
const char* const kFontSizes[] = {"8", "16", "24", "32", "48", "64", "72", "96"};

// The order here is the pane number used by SetPaneText. OnTimer writes pane 0 (the separator,
// used for free text), 2 (width) and 3 (height), so inserting an entry before those shifts its
// output into the wrong pane.
const UINT kIndicators[] = {ID_SEPARATOR,         ID_INDICATOR_PLC_TYPE, ID_INDICATOR_WIDTH,
                            ID_INDICATOR_HEIGHT,  ID_INDICATOR_X,        ID_INDICATOR_Y,
                            ID_INDICATOR_CAPS,    ID_INDICATOR_NUM,      ID_INDICATOR_SCRL};

CWinApp* App() { return AfxGetApp(); }

// A key that was never written counts as shown, because the default is 1. Any non-zero value means
// shown, which covers the 0x10000000 that SaveBarShown writes. Without an application object the
// answer is false.
bool BarKeyShown(const char* key) { return App() && App()->GetProfileInt(FrameSection(), key, 1) != 0; }

// The part of a status string before its first digit ("Width :  ").
CString PrefixOf(UINT id) {
    // The indicator string serves both as the pane's initial text and as the source of its label.
    // "Width :  100" gives "Width :  "; a string without digits is returned whole.
    const CString text = LoadFrameString(id);
    const int digit = text.FindOneOf("0123456789");
    return digit < 0 ? text : text.Left(digit);
}

// Both ends count as part of the extent, hence the + 1, and the order of a and b does not matter.
// From 10 to 19 gives 10, from 19 to 10 also gives 10, and equal ends give 1. The number is padded
// to three places, so 10 becomes " 10".
CString SizeText(const CString& prefix, LONG a, LONG b) {
    CString number;
    number.Format("%3d", int(std::labs(b - a) + 1));
    return prefix + number;
}

}  // namespace

// Null when no project is open. Callers ask again after anything that can close or change the
// project, such as a modal dialog, rather than keeping the pointer.
CKDDoc* ActiveProject() { return g_context.GetActiveDoc(); }

// ID_VIEW_STATUS_BAR is bound to the State tool bar, not to the status bar at the bottom of the
// frame. The part bar commands map to m_wndPartBar1 and the auxiliary ones to m_wndPartBar2.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_COMMAND(ID_WINDOW_OPEN, OnWindowOpen)
ON_COMMAND(ID_VIEW_TOOLBAR, OnViewStandardBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewStandardBar)
ON_COMMAND(ID_VIEW_MANAGER_BAR, OnViewManagerBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_MANAGER_BAR, OnUpdateViewManagerBar)
ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStateBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStateBar)
ON_COMMAND(ID_VIEW_DRAW_BAR, OnViewDrawBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_DRAW_BAR, OnUpdateViewDrawBar)
ON_COMMAND(ID_VIEW_PART_BAR, OnViewPartBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_PART_BAR, OnUpdateViewPartBar)
ON_COMMAND(ID_VIEW_AUX_PART_BAR, OnViewAuxPartBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_AUX_PART_BAR, OnUpdateViewAuxPartBar)
ON_COMMAND(ID_VIEW_TREE_BAR, OnViewTreeBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_TREE_BAR, OnUpdateViewTreeBar)
ON_COMMAND(ID_LANGUAGE_DOUBLE, OnLanguageDouble)
ON_UPDATE_COMMAND_UI(ID_LANGUAGE_DOUBLE, OnUpdateLanguageDouble)
ON_COMMAND(ID_LANGUAGE_SINGLE, OnLanguageSingle)
ON_UPDATE_COMMAND_UI(ID_LANGUAGE_SINGLE, OnUpdateLanguageSingle)
ON_COMMAND(ID_TOOLS_COMPRESS, OnCompress)
ON_COMMAND(ID_TOOLS_DECOMPILE, OnDecompile)
ON_COMMAND(ID_WINDOW_CASCADE_CMD, OnWindowCascadeCmd)
ON_COMMAND(ID_WINDOW_TILE_CMD, OnWindowTileCmd)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::LogPixelsX() {
    // A context compatible with the screen: asking the frame's own context
    // would give the frame a painting surface it never uses.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    // 96 is the usual screen density. It stands in when the context reports nothing, so that
    // selector widths never become zero.
    return dpi > 0 ? dpi : 96;
}

// The button at k becomes a separator one inch wide, and the combo box is laid over its rectangle
// as a child of the bar. The bar must therefore have its toolbar loaded first. For a drop-down
// list the height includes the opened list: at 96 pixels per inch the bottom is 96 + 57 = 153.
// rightAdjust widens or, when negative, narrows the box against its gap.
bool CMainFrame::CreateSelector(CToolBar& bar, CComboBox& combo, int k, UINT id, int rightAdjust) {
    const int width = LogPixelsX();
    bar.SetButtonInfo(k, id, TBBS_SEPARATOR, width);
    CRect rect;
    bar.GetItemRect(k, &rect);
    rect.top = -1;
    rect.bottom = width + kListExtra;
    rect.right += rightAdjust;
    return combo.Create(WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, rect, &bar, id) != FALSE;
}

// Any step that fails returns false, which OnCreate turns into -1 so that the frame is not
// created.
bool CMainFrame::CreateStandardBar() {
    CStandardBar& bar = m_wndStandardBar;
    if (!bar.Create(this, kBarStyle | WS_VISIBLE | CBRS_TOP) || !bar.LoadToolBar(IDB_STANDARD_BAR)) return false;
    bar.SetWindowText("Standard");
    if (!CreateSelector(bar, bar.m_wndZoomCombo, kZoomPosition, IDC_ZOOM_COMBO, -10)) return false;
    if (!CreateSelector(bar, bar.m_wndLanguageCombo, kLanguagePosition, IDC_LANGUAGE_COMBO, 15)) return false;
    int zoom = App() ? int(App()->GetProfileInt(FrameSection(), "Multiplier", 1)) : 1;
    // The profile may hold any number, but only 1 and 2 have an entry in the list. Anything else,
    // 0 or 5 for example, falls back to 1.
    if (zoom != 1 && zoom != 2) zoom = 1;
    g_context.m_zoom = zoom;
    bar.m_wndZoomCombo.AddString("100 %");
    bar.m_wndZoomCombo.AddString("200 %");
    // The entry index is the zoom factor less one: factor 2 selects index 1, "200 %".
    bar.m_wndZoomCombo.SetCurSel(zoom - 1);
    // The language names are consecutive string ids from IDS_LANGUAGE_0, so the entry index equals
    // the language number that the context keeps.
    for (int l = 0; l < kLanguages; ++l) bar.m_wndLanguageCombo.AddString(LoadFrameString(IDS_LANGUAGE_0 + UINT(l)));
    bar.m_wndLanguageCombo.SetCurSel(0);
    // Set together with the selection above, so that the list and the context start on the same
    // language.
    g_context.m_currentLanguage = 0;
    bar.PlaceControls();
    return true;
}

bool CMainFrame::CreateManagerBar() {
    CManagerBar& bar = m_wndManagerBar;
    if (!bar.Create(this, kBarStyle | WS_VISIBLE | CBRS_TOP) || !bar.LoadToolBar(IDB_MANAGER_BAR)) return false;
    bar.SetWindowText("Manager");
    if (!CreateSelector(bar, bar.m_wndFontSizeCombo, kFontSizePosition, IDC_FONT_SIZE_COMBO, 0)) return false;
    const CString prefix = LoadFrameString(IDS_FONT_PREFIX);
    for (const char* size : kFontSizes) bar.m_wndFontSizeCombo.AddString(prefix + size);
    // Index 1 is size 16 in kFontSizes.
    bar.m_wndFontSizeCombo.SetCurSel(1);
    bar.PlaceControls();
    return true;
}

// Expects the Standard and Manager bars to exist already, since it docks them along with its own.
// The State bar comes last and is docked after the other five.
bool CMainFrame::CreateToolBars() {
    struct Plain {
        CToolBar& bar;
        UINT id;
        DWORD side;
        const char* title;
    };
    // The table holds references, so the loop creates the frame's own member bars in place.
    const Plain plain[] = {{m_wndDrawBar, IDB_DRAW_BAR, CBRS_LEFT, "Draw"},
                           {m_wndPartBar1, IDB_PART1_BAR, CBRS_RIGHT, "Part1"},
                           {m_wndPartBar2, IDB_PART2_BAR, CBRS_RIGHT, "Part2"}};
    for (const Plain& p : plain) {
        // The saved state is applied through the creation style, and the loop at the end of the
        // method hides the bars that were created without it.
        const DWORD visible = BarKeyShown(BarKey(p.bar)) ? WS_VISIBLE : 0;
        if (!p.bar.Create(this, kBarStyle | visible | p.side) || !p.bar.LoadToolBar(p.id)) return false;
        p.bar.SetWindowText(p.title);
    }
    CToolBar* all[] = {&m_wndStandardBar, &m_wndManagerBar, &m_wndDrawBar, &m_wndPartBar1, &m_wndPartBar2};
    // Docking has to be enabled on the bars and on the frame before DockControlBar is called for
    // them.
    for (CToolBar* bar : all) bar->EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    for (CToolBar* bar : all) DockControlBar(bar);
    EnumerateFontFaces();
    CStateBar& state = m_wndStateBar;
    const DWORD visible = BarKeyShown(BarKey(state)) ? WS_VISIBLE : 0;
    if (!state.Create(this, kBarStyle | visible | CBRS_TOP) || !state.LoadToolBar(IDB_STATE_BAR)) return false;
    state.SetWindowText("State");
    if (!CreateSelector(state, state.m_wndStateCombo, kStatePosition, IDC_STATE_COMBO, -10)) return false;
    const CString prefix = LoadFrameString(IDS_STATE_PREFIX);
    // The entries run from 0 to 31 in order, so the selected index is the state number itself.
    for (int s = 0; s < kStates; ++s) {
        CString line;
        line.Format("%s %d", prefix.GetString(), s);
        state.m_wndStateCombo.AddString(line);
    }
    state.m_wndStateCombo.SetCurSel(0);
    state.PlaceControls();
    state.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&state);
    // A bar created hidden stays hidden when its frame is shown.
    for (CControlBar* bar : std::initializer_list<CControlBar*>{&m_wndDrawBar, &m_wndPartBar1, &m_wndPartBar2, &state})
        if (!(bar->GetStyle() & WS_VISIBLE)) ShowControlBar(bar, FALSE, FALSE);
    return true;
}

// Stores family names in the local 8-bit encoding, up to kMaxFontFaces. With 350 families the
// first 300 are kept and g_nFontFaceCount stays at 300, so the count is a valid bound for the
// array. Resetting the count first makes a repeated call start over instead of appending.
void CMainFrame::EnumerateFontFaces() {
    g_nFontFaceCount = 0;
    for (const QString& family : QFontDatabase::families()) {
        if (g_nFontFaceCount >= kMaxFontFaces) continue;  // counted, not kept
        g_astrFontFaces[size_t(g_nFontFaceCount++)] = CString(family.toLocal8Bit().constData());
    }
}

bool CMainFrame::CreateTreeBar() {
    if (!m_wndTreeBar.Create(LoadFrameString(IDS_WINDOWS_BAR), this, IDC_TREE_BAR, WS_CHILD | WS_VISIBLE | CBRS_TOP))
        return false;
    // The size-child style lets the tree fill the bar as the bar is resized; the gripper gives the
    // user a handle to drag it by.
    m_wndTreeBar.SetSCBStyle((m_wndTreeBar.GetSCBStyle() & ~SCBS_EDGEALL) | SCBS_GRIPPER | SCBS_SIZECHILD);
    m_wndTreeBar.SetBarStyle(m_wndTreeBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    if (!m_wndScreenTree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                RECT{0, 0, 0, 0}, &m_wndTreeBar, IDC_SCREEN_TREE))
        return false;
    // The tree gets a pointer into the frame's own table, not a copy. The array is a member and
    // never moves, so later changes to its entries are visible through the same pointer as long as
    // the frame lives.
    m_wndScreenTree.m_pFrameTable = m_pChildFrames.data();
    m_wndScreenTree.BuildTree();
    m_wndTreeBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndTreeBar, AFX_IDW_DOCKBAR_LEFT);
    EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

// Returning -1 makes the window creation fail. The callbacks are installed only after all bars and
// the tree exist, because they reach straight into those controls.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!CreateStandardBar() || !CreateManagerBar() || !CreateToolBars()) return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return -1;
    if (!CreateTreeBar()) return -1;
    // The project reports changed windows to the tree, the views their
    // windows, selections and status texts to the frame.
    hmi::SetWindowItemsRefresh([this](int window, int clearOnly) { m_wndScreenTree.RefreshWindowItems(window, clearOnly); });
    InstallViewHost();
    CSplashWindow::Show(this);
    // The guard keeps a second timer from starting while one is recorded. OnTimer accepts only the
    // id kStatusTimer.
    if (!g_nStatusTimer) g_nStatusTimer = SetTimer(kStatusTimer, kStatusPeriod);
    return 0;
}

// The callbacks capture this frame, so they are replaced by empty ones before the window goes;
// otherwise a late call from the document or a view would reach a destroyed frame. The timer is
// stopped while the window that owns it still exists.
void CMainFrame::OnDestroy() {
    hmi::SetWindowItemsRefresh(nullptr);
    hmi::view::Host() = hmi::view::ViewHost();
    if (g_nStatusTimer) KillTimer(g_nStatusTimer);
    g_nStatusTimer = 0;
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::ProjectClosed() {
    m_wndScreenTree.ResetItems();
    // The entries do not own the frames. Clearing them keeps ViewOfWindow from following a pointer
    // to a child frame of the closed project.
    m_pChildFrames.fill(nullptr);
}

// Null for a number outside 0 to 1999, for a window without a recorded frame, and for a frame
// whose active view is not an editing view.
CKDView* CMainFrame::ViewOfWindow(int n) const {
    CMDIChildWnd* frame = n >= 0 && n < kWindows ? m_pChildFrames[size_t(n)] : nullptr;
    return frame ? dynamic_cast<CKDView*>(frame->GetActiveView()) : nullptr;
}

CKDView* CMainFrame::ActiveEditingView() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? dynamic_cast<CKDView*>(child->GetActiveView()) : nullptr;
}

// The ids select members of three different bars. The lookup lets views name a selector by id
// without knowing which bar carries it.
CComboBox* CMainFrame::Selector(UINT id) {
    switch (id) {
        case IDC_STATE_COMBO: return &m_wndStateBar.m_wndStateCombo;
        case IDC_LANGUAGE_COMBO: return &m_wndStandardBar.m_wndLanguageCombo;
        case IDC_ZOOM_COMBO: return &m_wndStandardBar.m_wndZoomCombo;
        case IDC_FONT_SIZE_COMBO: return &m_wndManagerBar.m_wndFontSizeCombo;
        default: return nullptr;
    }
}

// Each callback captures this, so the set is valid only until OnDestroy replaces it with an empty
// host.
void CMainFrame::InstallViewHost() {
    hmi::view::ViewHost& host = hmi::view::Host();
    // A view that goes after its project (deleted once idle) leaves the
    // texts the closed project was reset to.
    host.setWindowItemText = [this](int window, const CString& text) {
        if (ActiveProject()) m_wndScreenTree.SetWindowItemText(window, text);
    };
    host.markObject = [this](int window, CBaseObject* object) { m_wndScreenTree.HighlightObjectItem(object, window); };
    host.selectFontSize = [this](int index) { m_wndManagerBar.m_wndFontSizeCombo.SetCurSel(index); };
    host.selectZoom = [this](int index) { m_wndStandardBar.m_wndZoomCombo.SetCurSel(index); };
    host.refreshTreeTexts = [this] { RefreshTreeTexts(); };
    host.selectorEntry = [this](unsigned id) {
        CComboBox* combo = Selector(id);
        // -1 is also what GetCurSel returns for a list with no selection, so callers cannot tell
        // that from an unknown id.
        return combo ? combo->GetCurSel() : -1;
    };
    host.showSelectorEntry = [this](unsigned id, int index) {
        if (CComboBox* combo = Selector(id)) combo->SetCurSel(index);
    };
    // The window number comes from the active view itself and the frame from the MDI client, so
    // this has to run while the view in question is active. Without an active editing view the
    // table stays as it is.
    host.recordActiveChildFrame = [this] {
        if (CKDView* view = ActiveEditingView()) {
            const int n = view->m_edit.m_nWindow;
            if (n >= 0 && n < kWindows) m_pChildFrames[size_t(n)] = MDIGetActive();
        }
    };
    host.forgetChildFrame = [this](int window) {
        if (window >= 0 && window < kWindows) m_pChildFrames[size_t(window)] = nullptr;
    };
    // Shares pane 0 with the selection text of OnTimer; g_bStatusRectShown tells the tick whether
    // the text there is its own to clear.
    host.setStatusText = [this](const CString& text) { m_wndStatusBar.SetPaneText(0, text); };
    host.viewOfWindow = [this](int window) { return ViewOfWindow(window); };
    host.activeView = [this] { return ActiveEditingView(); };
}

// Does nothing without an open project or for a number out of range. It does not check whether the
// window is open already; OnWindowOpen does that before calling.
void CMainFrame::OpenWindow(int n) {
    if (n < 0 || n >= kWindows) return;
    CKDDoc* doc = ActiveProject();
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return;
    // CreateNewFrame takes no window number, so the number is left in the context before the call.
    g_context.m_nextViewWindow = n;
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
    if (!frame) return;
    tmpl->InitialUpdateFrame(frame, doc, TRUE);
    // InitialUpdateFrame has made the new frame visible and active by now, so MDIGetActive returns
    // it. Asking earlier could record the previously active child.
    m_pChildFrames[size_t(n)] = MDIGetActive();
    doc->SetWindowOpen(n, 1);
    // The leading "*" marks the window as open in the tree.
    m_wndScreenTree.SetWindowItemText(n, "*" + g_context.WindowNoToString(n) + ": " + doc->GetWindowName(n));
}

// Works without a project too: WindowItemText is then given a null document. View titles are
// renewed only for windows that are open and have a recorded frame.
void CMainFrame::RefreshTreeTexts() {
    const CKDDoc* doc = ActiveProject();
    for (int n = 0; n < kWindows; ++n) {
        if (!CScreenTreeCtrl::IsListedWindow(n)) continue;
        m_wndScreenTree.SetWindowItemText(n, CScreenTreeCtrl::WindowItemText(doc, n));
        if (doc && doc->IsWindowOpen(n) && m_pChildFrames[size_t(n)])
            if (CKDView* view = ViewOfWindow(n)) view->UpdateWindowTitles();
    }
}

// Runs every 200 ms and picks one of three cases: a drag with a tool shows the size being drawn,
// no single selection clears the texts, and a single selection shows its size and place.
void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kStatusTimer) return;
    // The pointer flag first: it is cheap, and outside a view (an idle
    // editor) finding the active view is all the tick would cost.
    if (!g_context.m_pointerInWindow) return;
    CKDView* view = ActiveEditingView();
    if (!view) return;
    const CString widthPrefix = PrefixOf(ID_INDICATOR_WIDTH);
    const CString heightPrefix = PrefixOf(ID_INDICATOR_HEIGHT);
    CString t0, t2, t3;
    CKDDoc* doc = ActiveProject();
    // A copy of the tracker's rectangle. In text mode it is measured against the object's
    // rectangle below, to give the offset inside the object.
    const RECT sel = view->m_edit.m_tracker.m_rcLogical;
    const bool textMode = view->m_edit.m_tracker.m_bTextMode != 0;
    // The first case leaves pane 0 untouched; only width and height follow the drag from the
    // anchor to the current point.
    if (view->m_bDragging && doc && doc->m_currentTool != 0) {
        t2 = SizeText(widthPrefix, view->m_ptAnchor.x, view->m_ptCurrent.x);
        t3 = SizeText(heightPrefix, view->m_ptAnchor.y, view->m_ptCurrent.y);
    } else if (view->m_edit.m_bMultiSelect || ::IsRectEmpty(&sel)) {
        // Clears pane 0 only if the last text there came from this method. Clearing at each tick
        // would wipe messages that views put there through setStatusText.
        if (g_bStatusRectShown == 1) {
            m_wndStatusBar.SetPaneText(0, "");
            g_bStatusRectShown = 0;
        }
    } else {
        CBaseObject* obj = doc ? doc->GetSelectedObject(view->m_edit.m_nWindow) : nullptr;
        t2 = SizeText(widthPrefix, sel.left, sel.right);
        t3 = SizeText(heightPrefix, sel.top, sel.bottom);
        RECT shown = sel;
        // In text mode the position shown is that of the whole object, while width and height
        // still come from the tracker's rectangle.
        if (textMode && obj) shown = obj->GetZoomedRect();
        t0.Format("(%d, %d) - (%d, %d)", int(shown.left), int(shown.top), int(shown.right), int(shown.bottom));
        const int state = g_context.m_currentState;
        const int language = g_context.m_currentLanguage;
        // The offset is added only for an object that uses its label and has text for the current
        // state and language.
        if (obj && obj->m_type >= 11 && !obj->GetStateText(state, language).IsEmpty() && obj->m_usesLabel) {
            const RECT objRect = obj->GetZoomedRect();
            POINT offset{};
            if (textMode) {
                // With the object at (100, 50) and the tracker at (110, 58) the appended text is "
                // [(10, 8)]". Outside text mode the same difference is taken from the object's
                // stored text position.
                offset = POINT{sel.left - objRect.left, sel.top - objRect.top};
            } else {
                const POINT text = obj->GetTextPos(state, language, FALSE);
                offset = POINT{text.x - objRect.left, text.y - objRect.top};
            }
            CString extra;
            extra.Format(" [(%d, %d)]", int(offset.x), int(offset.y));
            t0 += extra;
        }
        m_wndStatusBar.SetPaneText(0, t0);
        g_bStatusRectShown = 1;
    }
    // t2 and t3 are still empty when nothing was measured, so these two lines also clear the width
    // and height panes.
    m_wndStatusBar.SetPaneText(2, t2);
    m_wndStatusBar.SetPaneText(3, t3);
}

// A file that fails to open does not stop the loop, since the result of ShellOpen is not used.
// With several projects dropped, each one that opens replaces the one before.
void CMainFrame::OnDropFiles(DropFiles* hDropInfo) {
    auto* app = dynamic_cast<CKaldor70App*>(AfxGetApp());
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With no buffer the call returns the name's length without its terminator, so one more
        // byte is reserved.
        std::vector<char> name(DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
        DragQueryFile(hDropInfo, i, name.data(), UINT(name.size()));
        if (app) app->ShellOpen(name.data());
        else if (AfxGetApp()) AfxGetApp()->OpenDocumentFile(name.data());
    }
    // Releases the drop data, so it must come after the last name has been read.
    DragFinish(hDropInfo);
}

void CMainFrame::OnWindowOpen() {
    if (!s_runOpenWindowDialog) return;
    const int n = s_runOpenWindowDialog();
    // Asked for after the dialog has closed, so the check applies to the project that is open at
    // that moment.
    CKDDoc* doc = ActiveProject();
    if (n >= 0 && n < kWindows && doc && !doc->IsWindowOpen(n)) OpenWindow(n);
}

// Bars are told apart by address, so only the frame's own members match. "ViewStatusBar" belongs
// to the State tool bar, and the two part bars use "ViewPartBar" and "ViewAuxPartBar". Changing a
// key loses the setting that users have saved under it.
const char* CMainFrame::BarKey(const CControlBar& bar) const {
    if (&bar == &m_wndDrawBar) return "ViewDrawBar";
    if (&bar == &m_wndPartBar1) return "ViewPartBar";
    if (&bar == &m_wndPartBar2) return "ViewAuxPartBar";
    if (&bar == &m_wndStateBar) return "ViewStatusBar";
    if (&bar == &m_wndTreeBar) return "ViewTreeBar";
    return nullptr;  // the Standard and Manager bars are not saved
}

void CMainFrame::SaveBarShown(const CControlBar& bar, bool shown) {
    const char* key = BarKey(bar);
    if (key && App()) App()->WriteProfileInt(FrameSection(), key, shown ? int(kBarShown) : 0);
}

// The new state is worked out before the bar changes, and the same value is then shown and saved.
// For the Standard and Manager bars nothing is saved, so they are visible again at the next start.
void CMainFrame::ToggleBar(CControlBar& bar) {
    const bool show = !bar.IsVisible();
    ShowControlBar(&bar, show ? TRUE : FALSE, FALSE);
    SaveBarShown(bar, show);
}

// The bar has its new state already; this only records it.
void CMainFrame::OnBarShownFromMenu(CControlBar* pBar, BOOL bShown) {
    if (pBar) SaveBarShown(*pBar, bShown != FALSE);
}

void CMainFrame::OnViewStandardBar() { ToggleBar(m_wndStandardBar); }
void CMainFrame::OnUpdateViewStandardBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndStandardBar.IsVisible()); }
void CMainFrame::OnViewManagerBar() { ToggleBar(m_wndManagerBar); }
void CMainFrame::OnUpdateViewManagerBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndManagerBar.IsVisible()); }
void CMainFrame::OnViewStateBar() { ToggleBar(m_wndStateBar); }
void CMainFrame::OnUpdateViewStateBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndStateBar.IsVisible()); }
void CMainFrame::OnViewDrawBar() { ToggleBar(m_wndDrawBar); }
void CMainFrame::OnUpdateViewDrawBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndDrawBar.IsVisible()); }
void CMainFrame::OnViewPartBar() { ToggleBar(m_wndPartBar1); }
void CMainFrame::OnUpdateViewPartBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndPartBar1.IsVisible()); }
void CMainFrame::OnViewAuxPartBar() { ToggleBar(m_wndPartBar2); }
void CMainFrame::OnUpdateViewAuxPartBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndPartBar2.IsVisible()); }
void CMainFrame::OnViewTreeBar() { ToggleBar(m_wndTreeBar); }
void CMainFrame::OnUpdateViewTreeBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndTreeBar.IsVisible()); }

// The two language commands write 0 and 4 to one shared value, and their update handlers compare
// with the same numbers, so at most one of them is checked.
void CMainFrame::OnLanguageDouble() { g_context.m_characterMode = 0; }
void CMainFrame::OnUpdateLanguageDouble(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_context.m_characterMode == 0); }
void CMainFrame::OnLanguageSingle() { g_context.m_characterMode = 4; }
void CMainFrame::OnUpdateLanguageSingle(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_context.m_characterMode == 4); }

void CMainFrame::OnCompress() {
    CCompressDialog dialog;
    dialog.DoModal();
}

void CMainFrame::OnDecompile() {
    CDecompileDialog dialog(this);
    dialog.DoModal();
}
