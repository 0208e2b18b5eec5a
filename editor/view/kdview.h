// The editing view: one per open window of the project. It paints the window
// (background, grid, frame, underlay windows and objects) at the editor zoom
// into an off-screen bitmap and copies the dirty part of it to the screen,
// draws the selection handles on the screen only, keeps the selection of its
// window and turns the mouse into selections, moves, resizes and new objects.
// All changes of objects go through the project document.
//
// The class is spread over three files: kdview.cpp (life cycle, painting,
// titles, status panes), kdviewselect.cpp (the selection operations) and
// kdviewmouse.cpp (the mouse handlers and the context menu).
#pragma once

#include <memory>

#include "editor/view/editstate.h"
#include "platform/base/geometry.h"
#include "platform/ui/scrollview.h"

class CAttributesBar;
class CBaseObject;
class CBitmap;
class CCmdUI;
class CDC;
class CKDDoc;
class CObjectSummary;

// Editor-wide: the shape library slot (0..19) and group library slot (0..9)
// last used for saving, proposed again by the next save; the Window Property
// option that lets function keys go into saved shapes.
extern BYTE g_nShapeSaveLib;
extern BYTE g_nGroupSaveLib;
extern int g_bFunctionKeysInShapeLib;

// The device context of the last paint of any view (text measuring for the
// project compiler); null before the first paint.
CDC* GetCurrentDrawDC();

class CKDView : public CScrollView {
    DECLARE_DYNCREATE(CKDView)

public:
    static constexpr int kBufferWidth = 1600;
    static constexpr int kBufferHeight = 1200;
    // Context-menu ids of the objects under the pick area and "Next Object".
    static constexpr UINT kFirstPickId = 338;
    static constexpr UINT kLastPickId = 345;
    static constexpr UINT kNextObjectId = 346;
    static constexpr UINT kSelectNextCommand = 26228;
    // Edit > Change Attribute (also the double click): the selected object's sheet.
    static constexpr UINT kAttributeCommand = 26222;
    // The Library menu and Tools > Macro...
    static constexpr UINT kCallBitmapLibraryCommand = 25000;
    static constexpr UINT kSaveToShapeLibraryCommand = 25001;
    static constexpr UINT kCallShapeLibraryCommand = 25002;
    static constexpr UINT kSaveToGroupLibraryCommand = 25003;
    static constexpr UINT kCallGroupLibraryCommand = 25004;
    static constexpr UINT kMacroCommand = 33121;
    static constexpr UINT kLabelCommand = 33122;
    static constexpr UINT kTagCommand = 33123;
    // Status panes.
    static constexpr UINT kPanePlcName = 357;
    static constexpr UINT kPaneX = 130;
    static constexpr UINT kPaneY = 131;
    // The Tools commands (kdviewtools.cpp).
    static constexpr UINT kCompileCommand = 25200;
    static constexpr UINT kOnlineSimulationCommand = 25201;
    static constexpr UINT kDownloadCommand = 25202;
    static constexpr UINT kOfflineSimulationCommand = 25203;
    // Edit > Copy and Multi. Copy, Option > Grid/Snap (kdviewedit.cpp).
    static constexpr UINT kCopyCommand = 57634;
    static constexpr UINT kMultiCopyCommand = 26229;
    static constexpr UINT kGridSnapCommand = 26500;
    static constexpr UINT kWindowPropertyCommand = 26504;
    // Edit > System Parameters... (kdviewsysparams.cpp).
    static constexpr UINT kSystemParametersCommand = 26224;
    // Edit > Window Copy... and Find/Replace Addr. (kdviewwindowtools.cpp).
    static constexpr UINT kWindowCopyCommand = 26230;
    static constexpr UINT kFindReplaceAddressCommand = 57636;
    static constexpr UINT kSelectToolCommand = 26221;
    static constexpr UINT kGridCommand = 125;
    static constexpr UINT kSnapCommand = 126;
    static constexpr UINT kRedrawCommand = 26219;
    // The Edit menu (kdviewcommands.cpp).
    static constexpr UINT kCutCommand = 57635;
    static constexpr UINT kPasteCommand = 57637;
    static constexpr UINT kDeleteCommand = 26223;
    static constexpr UINT kUndoCommand = 57643;
    static constexpr UINT kRedoCommand = 57644;
    static constexpr UINT kTopLayerCommand = 26213;
    static constexpr UINT kBottomLayerCommand = 26214;
    static constexpr UINT kPreviousLayerCommand = 26215;
    static constexpr UINT kNextLayerCommand = 26216;
    static constexpr UINT kNudgeUpCommand = 26209;
    static constexpr UINT kNudgeDownCommand = 26210;
    static constexpr UINT kNudgeLeftCommand = 26211;
    static constexpr UINT kNudgeRightCommand = 26212;
    static constexpr UINT kAlignLeftCommand = 26200;
    static constexpr UINT kAlignCenterCommand = 26201;
    static constexpr UINT kAlignRightCommand = 26202;
    static constexpr UINT kAlignTopCommand = 26203;
    static constexpr UINT kAlignVCenterCommand = 26304;
    static constexpr UINT kAlignBottomCommand = 26205;
    static constexpr UINT kSameWidthCommand = 26207;
    static constexpr UINT kSameHeightCommand = 26206;
    static constexpr UINT kSameBothCommand = 26208;
    static constexpr UINT kFlipVerticalCommand = 26225;
    static constexpr UINT kFlipHorizontalCommand = 26227;
    static constexpr UINT kRotateCommand = 26226;
    static constexpr UINT kGroupCommand = 26217;
    static constexpr UINT kUngroupCommand = 26218;
    static constexpr UINT kSelectAllCommand = 26220;
    // The selectors and small buttons of the frame's tool bars and View >
    // Size (kdviewtext.cpp).
    static constexpr UINT kStateSelector = 504;
    static constexpr UINT kLanguageSelector = 356;
    static constexpr UINT kZoomSelector = 353;
    static constexpr UINT kFontSizeSelector = 231;
    static constexpr UINT kFontSizeUpCommand = 26000;
    static constexpr UINT kFontSizeDownCommand = 26004;
    static constexpr UINT kTextAlignLeftCommand = 26001;
    static constexpr UINT kTextAlignRightCommand = 26003;
    static constexpr UINT kBoldCommand = 33174;
    static constexpr UINT kItalicCommand = 33175;
    static constexpr UINT kState0Command = 33154;
    static constexpr UINT kState1Command = 33139;   // states 1..15
    static constexpr UINT kState16Command = 33155;  // states 16..31
    static constexpr UINT kPinnedCommand = 33130;
    static constexpr UINT kZoom100Command = 33119;
    static constexpr UINT kZoom200Command = 33120;

    CKDView();
    ~CKDView() override;

    CKDDoc* GetDocument() const;

    // Framework overrides.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(CDC* pDC) override;
    // File > Print and Print Preview print the object summary
    // (kdviewprint.cpp): the project page, then every window's pages.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // A paint message: its whole area is copied, not only the dirty part.
    void OnPaint() override;

    // Mouse (kdviewmouse.cpp).
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The tracker's cursor over the selection, else the default; TRUE when
    // the tracker set one.
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnPickObject(UINT nID);
    void OnNextObject();

    // Tools (kdviewtools.cpp): Compile, On-line and Off-line Simulation,
    // Download (editor/ui/toolcommands.h).
    void OnCompile();
    void OnOnlineSimulation();
    void OnOfflineSimulation();
    void OnDownload();
    bool CheckObjectFileVersion();
    bool CheckLaunchPaths(const CString& projectBase, const CString& startDir);

    // Repainting: device rectangles collect in the dirty rectangle, which
    // RepaintDirty paints at once.
    void AddDirty(const RECT& rect);
    void RepaintDirty();
    void UpdateWindowTitles();
    void DrawGrid(CDC* pDC, const RECT& area);
    void DrawWindowBorder(CDC* pDC, int width, WORD color);
    void DrawMultiHandles(CDC* pDC);
    BOOL HasTextFont(BYTE type) const;
    void SyncFontSizeSelector();
    static void FocusActiveView();

    // Selection (kdviewselect.cpp); rectangles and points are logical.
    void SnapToGrid(POINT& point) const;
    void SelectInRect(const RECT& rect);
    void ClearMultiSelection();
    void SelectGroup(int group, int flag);
    CRect GetSelectionBounds() const;
    void SetDominantObject(int flag);
    CBaseObject* GetObjectInPickArea(int i) const;
    void SelectObject(CBaseObject* object, int flag);
    // The selected object of the view's window (makes it the current window).
    CBaseObject* GetSelectedObject() const;

    // Tools and property sheets (kdviewsheets.cpp). A part tool first opens
    // the sheet of the new-part template; after OK the part's outline
    // follows the mouse until a press places it.
    void SelectTool(BYTE tool);
    // The Attributes bar of the drawing tools: shown while one of them is
    // chosen; closed by any other tool, by commands that leave the tool and
    // when the view is deactivated (which also ends a picker it has open).
    CAttributesBar* AttributesBar() const { return m_pAttributesBar.get(); }
    void CloseAttributesBar();
    // 1: the new-part template for the current tool; 0: the selected part.
    void EditPartAttributes(int isNew);
    void EditDrawingAttributes();
    // Edit > Change Attribute: the Address dialog in multi-selection mode,
    // else the selected object's sheet; the select tool afterwards.
    void OnEditAttribute();
    // Library placing and the Library and Macro commands (kdviewlibrary.cpp).
    // The bounding box of the marked objects' zoomed rectangles, from the
    // inverted box (640, 480, 0, 0); drawingsOnly: types 2..6 (and function
    // keys with g_bFunctionKeysInShapeLib).
    CRect GetLibraryExtent(int drawingsOnly) const;
    // Copies state s of shape n of shape library l, or item n of group
    // library l, into the window as a multi-selection.
    void PlaceShapeFromLibrary(BYTE l, BYTE n, BYTE s);
    void PasteGroupFromLibrary(BYTE l, BYTE n);
    void OnSaveToShapeLibrary();
    void OnCallShapeLibrary();
    void OnCallBitmapLibrary();
    void OnSaveToGroupLibrary();
    void OnCallGroupLibrary();
    void OnLabelLibrary();
    void OnTagLibrary();
    void OnMacro();
    // The Parts menu's list commands (kdviewlists.cpp): the list dialog of
    // the command's type, whose objects live in the project's fixed windows.
    static constexpr UINT kAlarmScanCommand = 23023;
    static constexpr UINT kSystemMessageCommand = 23029;
    static constexpr UINT kPlcControlCommand = 23039;
    static constexpr UINT kEventLogCommand = 23042;
    static constexpr UINT kDataTransferCommand = 23044;
    // The list object type of a list command, 0 for any other command.
    static BYTE ListTypeOf(UINT command);
    void OnListCommand(UINT nID);
    void OnUpdateListCommand(CCmdUI* pCmdUI);
    // Save to library (shape and group): multi-selection with a selection.
    void OnUpdateSaveToLibrary(CCmdUI* pCmdUI);

    // Edit and Option commands (kdviewedit.cpp). Copy puts the marked
    // objects (or the selected one) into the editor-wide copy buffer; Multi.
    // Copy fills a grid with copies of the selected object, each further
    // copy's addresses shifted by the dialog's step.
    void OnEditCopy();
    void OnEditMultiCopy();
    void OnGridSnapSettings();
    // The grid colour and the view options in the Window Property dialog.
    void OnWindowProperty();
    void OnUpdateSelectionNotEmpty(CCmdUI* pCmdUI);
    // The project's system parameters in their sheet; after OK the view
    // follows what changed (zoom, fitted windows, model, numbering).
    void OnSystemParameters();

    // Window Copy: a window of this or another project copied into a window
    // of this one; the destination is remembered with the project. Find and
    // replace of the parts' PLC addresses over the project's windows.
    void OnEditWindowCopy();
    void OnFindReplaceAddress();

    // The Draw and Parts tool commands (kdviewdrawtools.cpp): the object
    // type of a tool command id (0 for any other id), the command and its
    // check while its tool is current; Select and its check with no tool.
    static BYTE ToolTypeOf(UINT command);
    void OnToolCommand(UINT nID);
    void OnUpdateToolCommand(CCmdUI* pCmdUI);
    void OnSelectTool();
    void OnUpdateSelectTool(CCmdUI* pCmdUI);
    // Grid display and snapping toggles, and Redraw Window.
    void OnGridToggle();
    void OnUpdateGridToggle(CCmdUI* pCmdUI);
    void OnSnapToggle();
    void OnUpdateSnapToggle(CCmdUI* pCmdUI);
    void OnRedraw();
    void OnUpdateAlways(CCmdUI* pCmdUI);

    // The Edit menu's object commands (kdviewcommands.cpp). Nudges move by
    // one panel pixel and are refused whole at the window's edge.
    void OnEditCut();
    void OnEditPaste();
    void OnEditDelete();
    void OnEditUndo();
    void OnEditRedo();
    void OnLayer(UINT nID);
    void OnNudge(UINT nID);
    void OnAlign(UINT nID);
    void OnSameSize(UINT nID);
    void OnFlipRotate(UINT nID);
    void OnGroup();
    void OnUngroup();
    void OnSelectAll();
    void OnSelectNextObject();
    void MoveSelection(int dx, int dy);
    // Modes: align 0 left .. 5 bottom; size 0 width, 1 height, 2 both;
    // 1 vertical flip, 2 horizontal flip, 3 rotation.
    void AlignSelection(int mode);
    void MakeSameSize(int mode);
    void FlipRotateSelection(int mode);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    // Not in multi-selection mode, with a selection.
    void OnUpdateSingleSelection(CCmdUI* pCmdUI);
    // Multi-selection mode with more than one object marked.
    void OnUpdateSeveralMarked(CCmdUI* pCmdUI);
    void OnUpdateSameSize(CCmdUI* pCmdUI);
    void OnUpdateFlipRotate(CCmdUI* pCmdUI);
    void OnUpdateGroup(CCmdUI* pCmdUI);
    void OnUpdateUngroup(CCmdUI* pCmdUI);

    // Selectors, text and state commands (kdviewtext.cpp). ChangeFontSize
    // applies the font-size selector's entry, stepped by `step`, to the
    // selected object.
    static UINT ChangeToStateCommand(int state);
    void OnFontSizeSelected();
    void OnStateSelected();
    void OnLanguageSelected();
    void OnZoomSelected();
    void ChangeFontSize(int step);
    void OnFontSizeUp();
    void OnFontSizeDown();
    void OnTextAlign(UINT nID);
    void OnTextBold();
    void OnTextItalic();
    void OnChangeToState(UINT nID);
    void OnPinned();
    void OnZoom100();
    void OnZoom200();
    void SetZoom(int zoom);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnUpdateFontSizeSelector(CCmdUI* pCmdUI);
    void OnUpdateFontSizeUp(CCmdUI* pCmdUI);
    void OnUpdateFontSizeDown(CCmdUI* pCmdUI);
    void OnUpdateTextAlign(CCmdUI* pCmdUI);
    void OnUpdateTextBold(CCmdUI* pCmdUI);
    void OnUpdateTextItalic(CCmdUI* pCmdUI);
    void OnUpdateChangeToState(CCmdUI* pCmdUI);
    void OnUpdateZoom100(CCmdUI* pCmdUI);
    void OnUpdateZoom200(CCmdUI* pCmdUI);
    void OnUpdatePinned(CCmdUI* pCmdUI);

    // Coordinates: a client DC prepared for this view.
    void PrepareClientDC(CDC* pDC);
    int Zoom() const;

    CDC* m_pMemDC = nullptr;
    CBitmap* m_pMemBitmap = nullptr;
    CBitmap* m_pOldBitmap = nullptr;
    int m_bMemReady = 0;
    int m_bPainted = 0;
    int m_bDragging = 0;
    CPoint m_ptCursor;
    // A mouse event has placed m_ptCursor.
    int m_bPointerNoted = 0;
    CPoint m_ptAnchor;
    CPoint m_ptCurrent;
    CEditState m_edit;
    int m_bMacroBusy = 0;
    std::unique_ptr<CAttributesBar> m_pAttributesBar;
    // The summary of the job being printed, its page counts made by
    // OnPreparePrinting.
    std::unique_ptr<CObjectSummary> m_summary;

protected:
    void OnUpdatePlcName(CCmdUI* pCmdUI);
    void OnUpdatePaneX(CCmdUI* pCmdUI);
    void OnUpdatePaneY(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // OnDraw's steps.
    void RefreshTreeTexts();
    void ReportMissingLibraries();
    void RenderWindow(CDC* pDC);

    // Mouse helpers (kdviewmouse.cpp).
    // The device point in logical coordinates, snapped when snap is asked and on.
    CPoint LogicalPoint(CDC& dc, CPoint device, bool snap) const;
    void ClipCursorToView();
    void ReleaseCursorClip();
    void PressWithTool(CDC& dc, UINT nFlags, CPoint device, CPoint point);
    void FinishShape(CDC& dc, UINT nFlags, CPoint point);
    void PlacePart(CDC& dc);
    void PressSingle(CDC& dc, UINT nFlags, CPoint point);
    void PressMulti(CDC& dc, UINT nFlags, CPoint point);
    void TrackSelection(CDC& dc, CPoint device);
    void EndFigure(CDC& dc);
    // The tool is given up while its figure is drawn: the outline, lines and
    // point markers go, and the operation ends.
    void AbandonFigure();
    // A mouse event at `device` (`point` logical): the pointer's place for the
    // status panes and the main frame's status tick.
    void NotePointer(CPoint device, CPoint point);
    // Before the first mouse event the panes show where the pointer rests.
    void FollowRestingPointer();
    void ShowContextMenu(CPoint device);
    // The figure of the current tool from the anchor to `to`, inverted.
    void DrawFigure(CDC& dc, CPoint to);
    CBaseObject* TopObjectAt(CPoint point) const;
    // The part's state text rectangle (logical), empty when it shows none.
    CRect TextRectOf(CBaseObject* object) const;
    void SetTrackerToObject(CDC& dc, CBaseObject* object);
    void DropSelection();
    void MarkInTree(CBaseObject* object);
    CRect SelectionDeviceRect() const { return m_edit.m_tracker.m_rect; }
    // The new part's outline at the top-left of the visible area, inverted,
    // with the mouse held by the view (kdviewsheets.cpp).
    void StartPlacement(CDC& dc, class CPartObject& part);
    // Edit command helpers (kdviewcommands.cpp): the view shows a window of
    // a document; a logical rectangle in client coordinates; the tracker at
    // the marked objects' bounds; the tracker's rectangle kept with the undo
    // step; a state text's position, for every state below `states` and
    // every language when moved texts keep one place; undo or redo.
    bool HasWindow() const;
    CRect DeviceRectOf(const CRect& logical) const;
    void SetTrackerToSelection(CDC& dc);
    void StoreUndoTrackerRect();
    void SetTextPosition(CBaseObject& object, int x, int y, int states);
    void RestoreUndoStep(bool undo);
    // The selected object when it alone is selected and shows a text.
    CBaseObject* SingleTextSelection() const;
    bool CanStyleText() const;
    void ToggleTextStyle(bool bold);
    // After the state or language changed: a selected state text's tracker
    // and the font-size selector follow, and the view is drawn again.
    void FollowStateOrLanguage();
    // The single selected part (type 11 and above) the library commands
    // assign to; null in multi-selection or without a selection.
    class CPartObject* SelectedPartForLibrary() const;
    // A library item was assigned to the selected part: no step, no mark.
    void AssignedFromLibrary();
    // After objects were appended as the selection: multi-selection, undo
    // step and tracker at the selection bounds; without any, the selection
    // is dropped.
    void FinishLibraryPlacement(CDC& dc, int added);

    // Extent of the previous paint, shared by all views.
    static CSize s_lastExtent;
};
