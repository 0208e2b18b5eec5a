/*
 * Shows one window of the project through an off-screen bitmap and keeps its tree item and titles
 * in step. OnInitialUpdate binds the view to the window number left in g_context, creating that
 * window if needed. A paint renders the window into the memory DC, copies the dirty part to the
 * screen and draws the selection handles on top. AddDirty collects changed areas and RepaintDirty
 * paints them at once; an empty dirty rectangle stands for the whole window. The frame is reached
 * through the optional callbacks of ViewHost, which are tested before each call.
 */
#include "editor/view/kdview.h"

#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/drawattributes.h"
#include "editor/ui/errorbox.h"
#include "editor/view/objectsummary.h"
#include "editor/view/viewhost.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/paintdc.h"
#include "platform/base/paths.h"

IMPLEMENT_DYNCREATE(CKDView, CScrollView)

#define LIST_COMMAND(id) ON_COMMAND_RANGE(id, id, OnListCommand) ON_UPDATE_COMMAND_UI(id, OnUpdateListCommand)
// One Draw or Parts tool command: its handler and its check.
#define TOOL_COMMAND(id) ON_COMMAND_RANGE(id, id, OnToolCommand) ON_UPDATE_COMMAND_UI(id, OnUpdateToolCommand)

BEGIN_MESSAGE_MAP(CKDView, CScrollView)
    ON_UPDATE_COMMAND_UI(CKDView::kPanePlcName, OnUpdatePlcName)
    ON_UPDATE_COMMAND_UI(CKDView::kPaneX, OnUpdatePaneX)
    ON_UPDATE_COMMAND_UI(CKDView::kPaneY, OnUpdatePaneY)
    ON_COMMAND_RANGE(CKDView::kFirstPickId, CKDView::kLastPickId, OnPickObject)
    ON_COMMAND(CKDView::kNextObjectId, OnNextObject)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(CKDView::kAttributeCommand, OnEditAttribute)
    ON_UPDATE_COMMAND_UI(CKDView::kAttributeCommand, OnUpdateSelectionNotEmpty)
    ON_COMMAND(CKDView::kSaveToShapeLibraryCommand, OnSaveToShapeLibrary)
    ON_UPDATE_COMMAND_UI(CKDView::kSaveToShapeLibraryCommand, OnUpdateSaveToLibrary)
    ON_COMMAND(CKDView::kCallShapeLibraryCommand, OnCallShapeLibrary)
    ON_COMMAND(CKDView::kCallBitmapLibraryCommand, OnCallBitmapLibrary)
    ON_COMMAND(CKDView::kSaveToGroupLibraryCommand, OnSaveToGroupLibrary)
    ON_UPDATE_COMMAND_UI(CKDView::kSaveToGroupLibraryCommand, OnUpdateSaveToLibrary)
    ON_COMMAND(CKDView::kCallGroupLibraryCommand, OnCallGroupLibrary)
    ON_COMMAND(CKDView::kLabelCommand, OnLabelLibrary)
    ON_COMMAND(CKDView::kTagCommand, OnTagLibrary)
    ON_COMMAND(CKDView::kMacroCommand, OnMacro)
    ON_COMMAND(CKDView::kCompileCommand, OnCompile)
    ON_COMMAND(CKDView::kOnlineSimulationCommand, OnOnlineSimulation)
    ON_COMMAND(CKDView::kOfflineSimulationCommand, OnOfflineSimulation)
    ON_COMMAND(CKDView::kDownloadCommand, OnDownload)
    ON_COMMAND(CKDView::kCopyCommand, OnEditCopy)
    ON_UPDATE_COMMAND_UI(CKDView::kCopyCommand, OnUpdateSelectionNotEmpty)
    ON_COMMAND(CKDView::kMultiCopyCommand, OnEditMultiCopy)
    ON_COMMAND(CKDView::kGridSnapCommand, OnGridSnapSettings)
    ON_COMMAND(CKDView::kWindowPropertyCommand, OnWindowProperty)
    ON_COMMAND(CKDView::kSystemParametersCommand, OnSystemParameters)
    ON_COMMAND(CKDView::kWindowCopyCommand, OnEditWindowCopy)
    ON_COMMAND(CKDView::kFindReplaceAddressCommand, OnFindReplaceAddress)
    LIST_COMMAND(CKDView::kAlarmScanCommand) LIST_COMMAND(CKDView::kSystemMessageCommand)
    LIST_COMMAND(CKDView::kPlcControlCommand) LIST_COMMAND(CKDView::kEventLogCommand)
    LIST_COMMAND(CKDView::kDataTransferCommand)
    ON_COMMAND(CKDView::kSelectToolCommand, OnSelectTool)
    ON_UPDATE_COMMAND_UI(CKDView::kSelectToolCommand, OnUpdateSelectTool)
    ON_COMMAND(CKDView::kGridCommand, OnGridToggle)
    ON_UPDATE_COMMAND_UI(CKDView::kGridCommand, OnUpdateGridToggle)
    ON_COMMAND(CKDView::kSnapCommand, OnSnapToggle)
    ON_UPDATE_COMMAND_UI(CKDView::kSnapCommand, OnUpdateSnapToggle)
    ON_COMMAND(CKDView::kRedrawCommand, OnRedraw)
    ON_UPDATE_COMMAND_UI(CKDView::kRedrawCommand, OnUpdateAlways)
    ON_COMMAND(CKDView::kCutCommand, OnEditCut)
    ON_UPDATE_COMMAND_UI(CKDView::kCutCommand, OnUpdateSelectionNotEmpty)
    ON_COMMAND(CKDView::kPasteCommand, OnEditPaste)
    ON_UPDATE_COMMAND_UI(CKDView::kPasteCommand, OnUpdateEditPaste)
    ON_COMMAND(CKDView::kDeleteCommand, OnEditDelete)
    ON_UPDATE_COMMAND_UI(CKDView::kDeleteCommand, OnUpdateSelectionNotEmpty)
    ON_COMMAND(CKDView::kUndoCommand, OnEditUndo)
    ON_UPDATE_COMMAND_UI(CKDView::kUndoCommand, OnUpdateEditUndo)
    ON_COMMAND(CKDView::kRedoCommand, OnEditRedo)
    ON_UPDATE_COMMAND_UI(CKDView::kRedoCommand, OnUpdateEditRedo)
    ON_COMMAND_RANGE(CKDView::kTopLayerCommand, CKDView::kNextLayerCommand, OnLayer)
    ON_UPDATE_COMMAND_UI_RANGE(CKDView::kTopLayerCommand, CKDView::kNextLayerCommand, OnUpdateSingleSelection)
    ON_COMMAND_RANGE(CKDView::kNudgeUpCommand, CKDView::kNudgeRightCommand, OnNudge)
    ON_UPDATE_COMMAND_UI_RANGE(CKDView::kNudgeUpCommand, CKDView::kNudgeRightCommand, OnUpdateSelectionNotEmpty)
    ON_COMMAND_RANGE(CKDView::kAlignLeftCommand, CKDView::kAlignTopCommand, OnAlign)
    ON_UPDATE_COMMAND_UI_RANGE(CKDView::kAlignLeftCommand, CKDView::kAlignTopCommand, OnUpdateSeveralMarked)
    ON_COMMAND_RANGE(CKDView::kAlignBottomCommand, CKDView::kAlignBottomCommand, OnAlign)
    ON_UPDATE_COMMAND_UI(CKDView::kAlignBottomCommand, OnUpdateSeveralMarked)
    ON_COMMAND_RANGE(CKDView::kAlignVCenterCommand, CKDView::kAlignVCenterCommand, OnAlign)
    ON_UPDATE_COMMAND_UI(CKDView::kAlignVCenterCommand, OnUpdateSeveralMarked)
    ON_COMMAND_RANGE(CKDView::kSameHeightCommand, CKDView::kSameBothCommand, OnSameSize)
    ON_UPDATE_COMMAND_UI_RANGE(CKDView::kSameHeightCommand, CKDView::kSameBothCommand, OnUpdateSameSize)
    ON_COMMAND_RANGE(CKDView::kFlipVerticalCommand, CKDView::kFlipHorizontalCommand, OnFlipRotate)
    ON_UPDATE_COMMAND_UI_RANGE(CKDView::kFlipVerticalCommand, CKDView::kFlipHorizontalCommand, OnUpdateFlipRotate)
    ON_COMMAND(CKDView::kGroupCommand, OnGroup)
    ON_UPDATE_COMMAND_UI(CKDView::kGroupCommand, OnUpdateGroup)
    ON_COMMAND(CKDView::kUngroupCommand, OnUngroup)
    ON_UPDATE_COMMAND_UI(CKDView::kUngroupCommand, OnUpdateUngroup)
    ON_COMMAND(CKDView::kSelectAllCommand, OnSelectAll)
    ON_UPDATE_COMMAND_UI(CKDView::kSelectAllCommand, OnUpdateAlways)
    ON_COMMAND(CKDView::kSelectNextCommand, OnSelectNextObject)
    ON_UPDATE_COMMAND_UI(CKDView::kSelectNextCommand, OnUpdateSingleSelection)
    ON_CBN_SELCHANGE(CKDView::kFontSizeSelector, OnFontSizeSelected)
    ON_UPDATE_COMMAND_UI(CKDView::kFontSizeSelector, OnUpdateFontSizeSelector)
    ON_CBN_SELCHANGE(CKDView::kStateSelector, OnStateSelected)
    ON_CBN_SELCHANGE(CKDView::kLanguageSelector, OnLanguageSelected)
    ON_CBN_SELCHANGE(CKDView::kZoomSelector, OnZoomSelected)
    ON_COMMAND(CKDView::kFontSizeUpCommand, OnFontSizeUp)
    ON_UPDATE_COMMAND_UI(CKDView::kFontSizeUpCommand, OnUpdateFontSizeUp)
    ON_COMMAND(CKDView::kFontSizeDownCommand, OnFontSizeDown)
    ON_UPDATE_COMMAND_UI(CKDView::kFontSizeDownCommand, OnUpdateFontSizeDown)
    ON_COMMAND_RANGE(CKDView::kTextAlignLeftCommand, CKDView::kTextAlignRightCommand, OnTextAlign)
    ON_UPDATE_COMMAND_UI_RANGE(CKDView::kTextAlignLeftCommand, CKDView::kTextAlignRightCommand, OnUpdateTextAlign)
    ON_COMMAND(CKDView::kBoldCommand, OnTextBold)
    ON_UPDATE_COMMAND_UI(CKDView::kBoldCommand, OnUpdateTextBold)
    ON_COMMAND(CKDView::kItalicCommand, OnTextItalic)
    ON_UPDATE_COMMAND_UI(CKDView::kItalicCommand, OnUpdateTextItalic)
    ON_COMMAND_RANGE(CKDView::kState1Command, CKDView::kState16Command + 15, OnChangeToState)
    ON_UPDATE_COMMAND_UI_RANGE(CKDView::kState1Command, CKDView::kState16Command + 15, OnUpdateChangeToState)
    ON_COMMAND(CKDView::kPinnedCommand, OnPinned)
    ON_UPDATE_COMMAND_UI(CKDView::kPinnedCommand, OnUpdatePinned)
    ON_COMMAND(CKDView::kZoom100Command, OnZoom100)
    ON_UPDATE_COMMAND_UI(CKDView::kZoom100Command, OnUpdateZoom100)
    ON_COMMAND(CKDView::kZoom200Command, OnZoom200)
    ON_UPDATE_COMMAND_UI(CKDView::kZoom200Command, OnUpdateZoom200)
    TOOL_COMMAND(23002) TOOL_COMMAND(23003) TOOL_COMMAND(23004) TOOL_COMMAND(23028)
    TOOL_COMMAND(23030) TOOL_COMMAND(23012) TOOL_COMMAND(23005) TOOL_COMMAND(23006)
    TOOL_COMMAND(23026) TOOL_COMMAND(23013) TOOL_COMMAND(23014) TOOL_COMMAND(23007)
    TOOL_COMMAND(23009) TOOL_COMMAND(23008) TOOL_COMMAND(23010) TOOL_COMMAND(23015)
    TOOL_COMMAND(23016) TOOL_COMMAND(23018) TOOL_COMMAND(23037) TOOL_COMMAND(23011)
    TOOL_COMMAND(23035) TOOL_COMMAND(23020) TOOL_COMMAND(23034) TOOL_COMMAND(23036)
    TOOL_COMMAND(23022) TOOL_COMMAND(23024) TOOL_COMMAND(23033) TOOL_COMMAND(23038)
    TOOL_COMMAND(23040) TOOL_COMMAND(23041) TOOL_COMMAND(23043) TOOL_COMMAND(33118)
END_MESSAGE_MAP()

namespace hmi::view {
// One shared set of callbacks, built on first use. A callback that was not set is empty, which is
// why the callers test it first.
ViewHost& Host() {
    static ViewHost host;
    return host;
}
}  // namespace hmi::view

using hmi::view::Host;

CSize CKDView::s_lastExtent;

// Gives the DC passed to OnDraw while that runs and the view's memory DC afterwards. It is null
// once the view owning that memory DC is destroyed, so callers have to expect null.
CDC* GetCurrentDrawDC() { return g_context.m_currentDrawDC; }

namespace {

constexpr int kMaxBorder = 16;
constexpr WORD kUnfilledBackground = 128;

// Colour offsets below the frame colour of the bevel lines, innermost last.
const int* BorderOffsets(int n) {
    // Each table holds exactly n entries for width n, because DrawWindowBorder copies n of them.
    // The offsets are subtracted from the frame colour, so 0 is the frame colour itself.
    static const int k4[] = {6, 4, 2, 0};
    static const int k6[] = {7, 5, 4, 3, 1, 0};
    static const int k8[] = {7, 6, 5, 4, 3, 2, 1, 0};
    static const int k10[] = {7, 7, 6, 5, 4, 4, 3, 2, 1, 0};
    static const int k12[] = {7, 7, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0};
    static const int k14[] = {7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 0};
    static const int k16[] = {7, 7, 6, 6, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 1, 0};
    switch (n) {
        case 4: return k4;
        case 6: return k6;
        case 8: return k8;
        case 10: return k10;
        case 12: return k12;
        case 14: return k14;
        case 16: return k16;
        // Other widths have no table; DrawWindowBorder then leaves its offsets at 0 and the frame
        // comes out in a single colour.
        default: return nullptr;
    }
}

// Window sizes come from the project file; a damaged one may hold any value.
// Beyond this the arithmetic of the extent could overflow; no panel comes near.
constexpr LONG kMaxWindowSide = 4096;

// Callers that multiply by the zoom should take sizes from here and not from the document: a
// stored side of -5 becomes 0 and one of 100000 becomes 4096.
SIZE WindowExtent(CKDDoc* doc, int w) {
    const SIZE size = doc->GetWindowSize(w);
    return SIZE{std::clamp<LONG>(size.cx, 0, kMaxWindowSide), std::clamp<LONG>(size.cy, 0, kMaxWindowSide)};
}

// An open window gets a star, a closed one a blank in the same place. A window that does not exist
// shows its number alone, without asking for a name.
CString WindowItemText(CKDDoc* doc, int w) {
    const CString number = g_context.WindowNoToString(w);
    if (doc->IsWindowOpen(w)) return "*" + number + ": " + doc->GetWindowName(w);
    if (doc->WindowExists(w)) return " " + number + ": " + doc->GetWindowName(w);
    return " " + number;
}

}  // namespace

// The memory DC and bitmap are bare wrappers at this point. Their GDI objects come with the first
// OnDraw, which has a DC to make them compatible with; m_bMemReady records that.
CKDView::CKDView()
    : m_pMemDC(new CDC), m_pMemBitmap(new CBitmap), m_pAttributesBar(std::make_unique<CAttributesBar>(this)) {}

CKDView::~CKDView() {
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (doc) {
        doc->FreeViewSlot(m_edit.m_nViewSlot);
        doc->SetWindowOpen(w, 0);
    }
    // The global pointer must not outlive the DC it names, so it is cleared before m_pMemDC is
    // deleted. A pointer set by another view is left alone.
    if (g_context.m_currentDrawDC == m_pMemDC) g_context.m_currentDrawDC = nullptr;
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first. Without a first paint nothing was selected.
    if (m_bMemReady) m_pMemDC->SelectObject(m_pOldBitmap);
    m_pMemDC->DeleteDC();
    // The frame table and the tree show the open project: a view of a project
    // that was closed (deleted once idle, when the next project may be open
    // already, with a frame of its own for window w) leaves them alone.
    if (doc && doc == g_context.GetActiveDoc() && w >= 0 && w < CKDDoc::kWindows) {
        if (Host().forgetChildFrame) Host().forgetChildFrame(w);
        if (Host().setWindowItemText)
            Host().setWindowItemText(w, " " + g_context.WindowNoToString(w) + ": " + doc->GetWindowName(w));
    }
    delete m_pMemDC;
    delete m_pMemBitmap;
}

// Yields null without a document or with one of another class; the callers test for that.
CKDDoc* CKDView::GetDocument() const { return dynamic_cast<CKDDoc*>(m_pDocument); }

int CKDView::Zoom() const { return std::max(1, g_context.m_zoom); }

int CKDView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CScrollView::OnCreate(lpCreateStruct) == -1) return -1;
    // What the view draws outside a paint (handles, rubber bands) stays.
    KeepSurfaceBetweenPaints(true);
    return 0;
}

void CKDView::OnInitialUpdate() {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    // The window number arrives through g_context, so whoever creates the view has to set
    // m_nextViewWindow beforehand.
    const int w = g_context.m_nextViewWindow;
    m_edit.m_nWindow = w;
    m_edit.m_nViewSlot = doc->AllocViewSlot();
    if (!doc->WindowExists(w)) {
        doc->SetWindowExists(w, 1);
        doc->SetWindowName(w, "Initial Window");
        if (doc->m_modelCode <= 2) doc->SetWindowSize(w, 640, 480);
        else doc->SetWindowSize(w, 320, 240);
        // The window's attributes are an object in its own list, appended here with starting
        // colours and fill. The list takes the pointer; for a window number out of range there is
        // no list to take it, so it is deleted.
        auto* attributes = new CPartObject;
        attributes->m_type = hmi::kWindowAttribute;
        attributes->m_penColor = 127;
        attributes->m_style = 2;
        attributes->m_filled = 1;
        attributes->m_fillColor = 128;
        attributes->m_fillPattern = 1;
        attributes->m_backColor = 211;
        if (w >= 0 && w < CKDDoc::kWindows) doc->m_windowObjects[w].AddTail(attributes);
        else delete attributes;
    }
    doc->SetWindowOpen(w, 1);
    GetClientRect(&m_edit.m_rcVisible);
    const SIZE size = WindowExtent(doc, w);
    // The right and bottom are the last pixels inside, 639 and 479 for 640 x 480. The zoom is
    // still missing here; OnDraw replaces this with the zoomed rectangle.
    m_edit.m_rcWindow.SetRect(0, 0, size.cx - 1, size.cy - 1);
    SetScrollSizes(MM_TEXT, CSize(size.cx * Zoom() + 2, size.cy * Zoom() + 2));
    SetWindowText("WINDOW " + g_context.WindowNoToString(w) + "  -  " + doc->GetWindowName(w));
    CScrollView::OnInitialUpdate();
}

void CKDView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    m_edit.m_bActive = bActivate ? 1 : 0;
    if (!bActivate) {
        // Makes the next paint render once more although the view is inactive. After that the
        // inactive view just copies its bitmap.
        m_bPainted = 0;
        m_pAttributesBar->CloseForDeactivation();
    } else if (m_edit.m_bRefreshTreeOnActivate) {
        hmi::RefreshWindowItems(m_edit.m_nWindow, 0);
    } else {
        // The request to skip the tree refresh holds for one activation; setting the flag again
        // lets the next one refresh as usual.
        m_edit.m_bRefreshTreeOnActivate = 1;
    }
    if (bActivate && Host().currentWindowChanged) Host().currentWindowChanged(m_edit.m_nWindow);
    m_edit.m_bFullRedraw = 1;
    // Passing itself as the sender leaves this view out of the update; its own full redraw was
    // asked for just above.
    if (CKDDoc* doc = GetDocument()) doc->UpdateAllViews(this);
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Called from every paint but does its work once per request: m_restoreOpenWindows asks for it and
// is cleared at the end. The loop covers all windows, so whichever view paints first refreshes the
// tree for the whole project.
void CKDView::RefreshTreeTexts() {
    CKDDoc* doc = GetDocument();
    if (g_context.m_restoreOpenWindows && doc) {
        if (Host().recordActiveChildFrame) Host().recordActiveChildFrame();
        for (int i = 0; i < CKDDoc::kWindows; ++i) {
            if (Host().setWindowItemText) Host().setWindowItemText(i, WindowItemText(doc, i));
            if (doc->IsWindowOpen(i) && Host().viewOfWindow) {
                if (CKDView* view = Host().viewOfWindow(i)) view->UpdateWindowTitles();
            }
            hmi::RefreshWindowItems(i, 0);
        }
    }
    g_context.m_restoreOpenWindows = 0;
}

// Each list of names has its own message code. An empty list shows no box, and a reported one is
// emptied, so the same names are not shown again with every paint.
void CKDView::ReportMissingLibraries() {
    struct Pending {
        CString* names;
        int code;
    } pending[] = {{&g_context.m_missingBitmapLibs, -45}, {&g_context.m_missingShapeLibs, -46}};
    for (const Pending& p : pending) {
        if (p.names->IsEmpty()) continue;
        // Emptied first: the box runs a loop that may paint again.
        const CString names = hmi::PathsInText(p.names->view()).c_str();
        p.names->Empty();
        CErrorBox box;
        box.Show(p.code, 48, names);
    }
}

// Works in a fixed order: extent and scroll sizes, pending reports, buffer, dirty rectangle,
// rendering, copy, handles. The handles go straight to pDC after the copy, so they never become
// part of the buffer and a plain copy is enough to remove them.
void CKDView::OnDraw(CDC* pDC) {
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    g_context.m_currentDrawDC = pDC;
    doc->m_currentWindow = m_edit.m_nWindow;

    const int zoom = Zoom();
    const SIZE size = WindowExtent(doc, m_edit.m_nWindow);
    const int w = size.cx * zoom, h = size.cy * zoom;
    m_edit.m_rcWindow.SetRect(0, 0, w - 1, h - 1);
    // The scroll sizes are set again just when the zoomed extent differs from the last one, not
    // with every paint.
    if (CSize(w, h) != s_lastExtent) {
        SetScrollSizes(MM_TEXT, CSize(w + 2, h + 2));
        s_lastExtent = CSize(w, h);
    }

    RefreshTreeTexts();
    ReportMissingLibraries();

    // The buffer is made once at a fixed size, so a change of zoom or window size does not rebuild
    // it.
    if (!m_bMemReady) {
        m_pMemDC->CreateCompatibleDC(pDC);
        m_pMemDC->SetMapMode(MM_TEXT);
        m_pMemBitmap->CreateCompatibleBitmap(pDC, kBufferWidth, kBufferHeight);
        m_pOldBitmap = m_pMemDC->SelectObject(m_pMemBitmap);
        m_bMemReady = 1;
    }

    CRect& dirty = m_edit.m_rcDirty;
    if (!dirty.IsRectEmpty()) {
        // The dirty rectangle is collected in client pixels, while rendering and copying use
        // window coordinates. With the view scrolled by 100, client x 20 becomes 120; the part
        // beyond the window is then cut off.
        pDC->DPtoLP(&dirty);
        dirty.IntersectRect(&dirty, &m_edit.m_rcWindow);
    }
    // Emptying the rectangle widens the redraw instead of cancelling it: RenderWindow then sets no
    // clip and the copy below takes the whole window.
    if (m_edit.m_bFullRedraw) dirty.SetRectEmpty();

    if (!m_edit.m_bActive) {
        // An inactive view shows no handles: the test before drawing them looks for an empty
        // tracker rectangle. The logical copy is emptied too, or the next Draw would bring the old
        // selection back.
        m_edit.m_tracker.m_rect.SetRectEmpty();
        m_edit.m_tracker.m_rcLogical.SetRectEmpty();
    }
    // An active view renders with each paint. An inactive one renders once, until m_bPainted is
    // set, and then reuses its bitmap.
    if (m_edit.m_bActive || !m_bPainted) RenderWindow(m_pMemDC);

    const CRect copy = dirty.IsRectEmpty() ? CRect(0, 0, w, h) : dirty;
    // Source and target have the same size, so nothing is scaled here; the zoom is already in the
    // buffer.
    pDC->StretchBlt(copy.left, copy.top, copy.Width(), copy.Height(), m_pMemDC, copy.left, copy.top, copy.Width(),
                    copy.Height(), SRCCOPY);

    // While the tracker drags, its rectangle is the dragged one: the handles
    // come back with the paint that follows the drag.
    if (!m_edit.m_tracker.m_rect.IsRectEmpty() && !m_edit.m_tracker.IsTracking()) {
        if (m_edit.m_bMultiSelect) DrawMultiHandles(pDC);
        else m_edit.Draw(pDC);
    }
    dirty.SetRectEmpty();
    m_edit.m_bFullRedraw = 0;
    m_bPainted = 1;
    // The paint DC ends with this call; text measuring goes on with the
    // view's own memory context, which lives as long as the view.
    g_context.m_currentDrawDC = m_pMemDC;
}

void CKDView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    // A partial redraw must also cover what the system asks for, so that area is joined in. An
    // empty rectangle is left empty, since it already means the whole window and joining would
    // shrink it.
    if (!m_edit.m_rcDirty.IsRectEmpty()) m_edit.m_rcDirty.UnionRect(&m_edit.m_rcDirty, &dc.m_ps.rcPaint);
    OnDraw(&dc);
}

// Paints from back to front: background, grid, border, the underlay windows, then the window's own
// objects. Changing the order would hide what now lies on top.
void CKDView::RenderWindow(CDC* mem) {
    CKDDoc* doc = GetDocument();
    const CRect& dirty = m_edit.m_rcDirty;
    WORD frameWidth, frameColor, backColor, patternColor;
    int filled;
    BYTE pattern;
    doc->GetWindowFrameStyle(frameWidth, filled, pattern, frameColor, backColor, patternColor);
    // Kept for the selection tracker, which picks its handle colour by this background, so it must
    // be set before the handles are drawn.
    g_context.m_windowBackColor = backColor;
    g_context.m_selGroupSeen = 0;
    g_context.m_selMixed = 0;

    // IntersectClipRect can only narrow the clip. Without the matching RestoreDC the areas of
    // successive paints would intersect until nothing could be drawn.
    const int saved = mem->SaveDC();
    // Only the dirty part reaches the screen; drawing stops at its edge.
    if (!dirty.IsRectEmpty()) mem->IntersectClipRect(&dirty);
    if (filled)
        g_context.FillShapePattern(mem, m_edit.m_rcWindow, pattern, backColor, patternColor, hmi::kRectangle, nullptr, 0);
    else
        g_context.FillShapePattern(mem, m_edit.m_rcWindow, 0, kUnfilledBackground, kUnfilledBackground, hmi::kRectangle,
                                   nullptr, 0);
    DrawGrid(mem, dirty);
    if (frameWidth != 0) DrawWindowBorder(mem, frameWidth, frameColor);

    const RECT none{0, 0, 0, 0};
    // Draws in list order, so an object further down the list covers those before it.
    auto drawList = [&](int w) {
        CObList& list = doc->m_windowObjects[w];
        for (POSITION pos = list.GetHeadPosition(); pos;)
            static_cast<CBaseObject*>(list.GetNext(pos))->Draw(mem, dirty, none, none, FALSE);
    };
    const int showIds = g_context.m_showObjectIds;
    // Object numbers are switched off for the underlays and restored before the window's own
    // objects, so the underlays' numbers do not mix with those being edited.
    g_context.m_showObjectIds = 0;
    for (int i = 0; i < CKDDoc::kUnderlayWindows; ++i) {
        const int u = doc->GetUnderlayWindow(m_edit.m_nWindow, i);
        // A number beyond the windows (a damaged file) names no underlay.
        if (u != 0 && u < CKDDoc::kWindows) drawList(u);
    }
    g_context.m_showObjectIds = showIds;
    if (m_edit.m_nWindow >= 0 && m_edit.m_nWindow < CKDDoc::kWindows) drawList(m_edit.m_nWindow);
    mem->RestoreDC(saved);
}

void CKDView::DrawGrid(CDC* pDC, const RECT& area) {
    if (!g_context.m_showGrid || g_context.m_gridX == 0) return;
    CKDDoc* doc = GetDocument();
    const int sx = Zoom() * g_context.m_gridX;
    const int sy = Zoom() * g_context.m_gridY;
    // A step of zero would keep the loops below from ever advancing, so a grid without a vertical
    // step draws nothing either.
    if (sx <= 0 || sy <= 0) return;
    const COLORREF color = g_context.PaletteColor(doc ? doc->m_gridColor : 135);
    CRect r;
    if (::IsRectEmpty(&area)) {
        r.SetRect(sx, sy, m_edit.m_rcWindow.right, m_edit.m_rcWindow.bottom);
    } else {
        // Rounds up to the next grid multiple, so a partial redraw puts its dots where the full
        // one did. With step 16, 33 becomes 48, 32 stays, and -20 becomes -16, because integer
        // division drops the remainder towards zero.
        auto ceilTo = [](LONG v, int step) { return v > 0 ? (v + step - 1) / step * step : -((-v) / step * step); };
        r.SetRect(ceilTo(area.left, sx), ceilTo(area.top, sy), area.right, area.bottom);
    }
    for (LONG y = r.top; y <= r.bottom; y += sy)
        for (LONG x = r.left; x <= r.right; x += sx) pDC->SetPixel(x, y, color);
}

// Draws one-pixel lines from the outside inwards, up to kMaxBorder of them; a wider frame is cut
// to that.
void CKDView::DrawWindowBorder(CDC* pDC, int width, WORD color) {
    const int n = std::min(width, kMaxBorder);
    CPen pens[kMaxBorder];
    int offsets[kMaxBorder] = {};
    if (const int* table = BorderOffsets(n)) std::copy(table, table + n, offsets);
    for (int k = 0; k < kMaxBorder; ++k) pens[k].CreatePen(PS_SOLID, 0, g_context.PaletteColor(WORD(color - offsets[k])));
    const LONG R = m_edit.m_rcWindow.right, B = m_edit.m_rcWindow.bottom;
    CPen* old = pDC->SelectObject(&pens[0]);
    for (int j = 0; j < n; ++j) {
        // Top and left take the pens in reverse, bottom and right in order, which gives the bevel.
        // For width 4 the offsets are 6, 4, 2, 0: the outermost top line has the frame colour
        // itself, the outermost bottom line the one 6 below it.
        pDC->SelectObject(&pens[n - 1 - j]);
        pDC->MoveTo(j, j);
        pDC->LineTo(R - j, j);
        pDC->MoveTo(j, j);
        pDC->LineTo(j, B - j);
        pDC->SelectObject(&pens[j]);
        pDC->MoveTo(j, B - j);
        pDC->LineTo(R - j, B - j);
        pDC->MoveTo(R - j, j);
        // LineTo stops one pixel short of its end point. The extra 1 makes this line fill the
        // lower right corner, which the bottom line has left open.
        pDC->LineTo(R - j, B - j + 1);
    }
    // The pens are locals, so the old pen has to be back in the DC before they are destroyed on
    // return.
    pDC->SelectObject(old);
}

// Draws the handles of each selected object and joins their hit rectangles into one, which becomes
// the tracker's rectangle. A drag therefore moves or sizes the box around the whole selection.
void CKDView::DrawMultiHandles(CDC* pDC) {
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return;
    int drawn = 0;
    CRect bounds;
    for (POSITION pos = doc->m_windowObjects[w].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(doc->m_windowObjects[w].GetNext(pos));
        if (!object->m_selected) continue;
        // The flag is TRUE for the first selected object in list order and FALSE for the rest.
        object->DrawHandles(pDC, drawn == 0);
        const CRect hit = object->GetHitRect();
        if (drawn++ == 0) bounds = hit;
        else bounds.UnionRect(&bounds, &hit);
    }
    m_edit.m_bManySelected = drawn > 1;
    // With nothing selected the tracker keeps its former rectangle, as there are no bounds to give
    // it.
    if (drawn) m_edit.SetRect(pDC, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

// Takes client pixels. With a selection present it also enlarges the area for labelled objects and
// animations it touches, whose picture may reach beyond the changed rectangle; without one the
// rectangle is added as it is.
void CKDView::AddDirty(const RECT& rect) {
    m_edit.m_rcDirty.UnionRect(&m_edit.m_rcDirty, &rect);
    if (m_edit.m_tracker.m_rect.IsRectEmpty()) return;
    CKDDoc* doc = GetDocument();
    const int w = m_edit.m_nWindow;
    if (!doc || w < 0 || w >= CKDDoc::kWindows) return;
    const CPoint scroll = GetScrollPosition();
    const int zoom = Zoom();
    // Object rectangles are in window coordinates, so the scroll position is taken off: with a
    // scroll of 100, an object at x 150 lies at 50 in the client area.
    auto toDevice = [&](CRect r) {
        r.OffsetRect(-scroll.x, -scroll.y);
        return r;
    };
    for (POSITION pos = doc->m_windowObjects[w].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(doc->m_windowObjects[w].GetNext(pos));
        if (object->m_type != hmi::kAnimation && !object->m_usesLabel) continue;
        if (m_edit.m_bMultiSelect && !object->m_selected) continue;
        CRect meet;
        const CRect zoomed = toDevice(object->GetZoomedRect());
        // Tests against the area as grown so far, so an object further down the list can be drawn
        // in by the label or frame of an earlier one.
        if (!meet.IntersectRect(&zoomed, &m_edit.m_rcDirty)) continue;
        if (object->m_usesLabel) {
            const CRect label = toDevice(object->GetLabelTextRect(g_context.m_currentState, g_context.m_currentLanguage));
            m_edit.m_rcDirty.UnionRect(&m_edit.m_rcDirty, &label);
        }
        // The frame size is stored without zoom and is scaled here, unlike the zoomed rectangle
        // that gives the corner.
        const CRect extent(zoomed.TopLeft(),
                           CSize(LONG(object->m_frameWidth) * zoom, LONG(object->m_frameHeight) * zoom));
        m_edit.m_rcDirty.UnionRect(&m_edit.m_rcDirty, &extent);
    }
}

// Paints the collected area immediately through a client DC instead of waiting for a paint
// message.
void CKDView::RepaintDirty() {
    CRect around = m_edit.m_tracker.m_rect;
    if (around.IsRectEmpty()) around.SetRectEmpty();
    else around.InflateRect(10, 10);
    CRect& dirty = m_edit.m_rcDirty;
    if (!dirty.IsRectEmpty()) {
        dirty.InflateRect(10, 10);
        // Keeps the area from getting too small: a change 20 wide and 20 high grows to 40 x 40
        // with the margin and then to 61 x 56.
        if (dirty.Width() < 56) dirty.right = dirty.left + 61;
        if (dirty.Height() < 56) dirty.bottom = dirty.top + 56;
    }
    dirty.UnionRect(&dirty, &around);
    // No changed area and no selection: nothing tells what to paint, so the whole view is left to
    // the next paint message.
    if (dirty.IsRectEmpty()) {
        Invalidate();
        return;
    }
    CClientDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// The repaint is requested even without a document; the titles need one. The view's own text names
// the window, and the frame's puts the document title before it.
void CKDView::UpdateWindowTitles() {
    Invalidate();
    CKDDoc* doc = GetDocument();
    if (!doc) return;
    const CString text =
        "Window " + g_context.WindowNoToString(m_edit.m_nWindow) + "  -  " + doc->GetWindowName(m_edit.m_nWindow);
    SetWindowText(text);
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText("   " + doc->GetShownTitle() + "  :  " + text);
}

BOOL CKDView::HasTextFont(BYTE type) const {
    // These types count as having a font on their type alone. The range tests here and below rely
    // on the order of the type constants, so a type inserted between them changes the answer.
    if (type == hmi::kText || (type >= hmi::kNumericInput && type <= hmi::kAsciiDisplay)) return TRUE;
    const bool showsText = (type >= hmi::kBitLamp && type <= hmi::kMultiStateSwitch) ||
                           (type >= hmi::kFunctionKey && type <= hmi::kAnimation) || type == hmi::kRecipeTransfer;
    if (!showsText) return FALSE;
    // The remaining types have a font just when the part shows text, which is read from the
    // selected object. The type passed in must therefore be that object's own.
    auto* part = dynamic_cast<CPartObject*>(GetSelectedObject());
    return part && part->m_hasText;
}

void CKDView::SyncFontSizeSelector() {
    CBaseObject* object = GetSelectedObject();
    if (!object || m_edit.m_bMultiSelect || m_edit.m_tracker.m_rect.IsRectEmpty() || !HasTextFont(object->m_type))
        return;
    // The size shown is that of the state being edited. It is stored in g_context even when no
    // selector callback is set.
    g_context.m_currentFontSize = object->GetFontSize(g_context.m_currentState);
    if (Host().selectFontSize) Host().selectFontSize(g_context.m_currentFontSize);
}

void CKDView::FocusActiveView() {
    if (!Host().activeView) return;
    if (CKDView* view = Host().activeView()) view->SetFocus();
}

void CKDView::PrepareClientDC(CDC* pDC) { OnPrepareDC(pDC); }

void CKDView::OnUpdatePlcName(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    CKDDoc* doc = GetDocument();
    CString name;
    if (doc && g_context.m_plcTypeLib) name = g_context.m_plcTypeLib->GetPLCName(WORD(doc->m_plcTypeIndex));
    // An empty name covers three cases at once: no document, no type library, or a type the
    // library has no name for.
    pCmdUI->SetText(name.IsEmpty() ? CString("undefined") : name);
}

void CKDView::OnUpdatePaneX(CCmdUI* pCmdUI) {
    FollowRestingPointer();
    const CRect& r = m_edit.m_rcWindow;
    // The pointer is held in zoomed window pixels, the same as m_rcWindow, and is divided by the
    // zoom for display: at zoom 2, position 101 reads as X = 50. Outside the window the text is
    // not set.
    if (m_ptCursor.x >= 0 && m_ptCursor.x <= r.right && m_ptCursor.y >= 0 && m_ptCursor.y <= r.bottom) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText("X = " + CEditorContext::IntToString(m_ptCursor.x / Zoom()));
    }
    CKDDoc* doc = GetDocument();
    // The hint is set again with each update while a polygon or animation is being drawn, since
    // those end with a right click.
    if (m_bDragging && doc && Host().setStatusText) {
        if (doc->m_currentTool == hmi::kPolygon) Host().setStatusText("Right click to end Polygon");
        else if (doc->m_currentTool == hmi::kAnimation) Host().setStatusText("Right click to end Animation");
    }
}

void CKDView::OnUpdatePaneY(CCmdUI* pCmdUI) {
    FollowRestingPointer();
    const CRect& r = m_edit.m_rcWindow;
    if (m_ptCursor.x >= 0 && m_ptCursor.x <= r.right && m_ptCursor.y >= 0 && m_ptCursor.y <= r.bottom) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText("Y = " + CEditorContext::IntToString(m_ptCursor.y / Zoom()));
    }
}
