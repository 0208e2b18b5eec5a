// The screen manager: one run-time record per loaded window, reached through
// the window table by number, and the one record of what concerns all windows
// (base, common and fast-select windows, the open-window list and its stacking
// order, the dirty rectangles, counters and a few display settings). Window
// numbers reach these functions from PLC data, macros and the object file, so
// every accessor checks the number: a number outside the table reads as a
// window that is not loaded (null record, closed, zero size) and is never used
// to index anything.
#pragma once

#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/plcrequest.h"
#include "platform/base/types.h"

struct ObjectRecord;
struct WhiteboardRecord;

// System window numbers.
inline constexpr INT kWindowZero = 0;
inline constexpr INT kWindowOne = 1;
inline constexpr INT kTaskBarWindow = 2;
inline constexpr INT kTaskButtonWindow = 3;
inline constexpr INT kFastSelectWindowNumber = 4;
inline constexpr INT kSystemMessageWindow = 5;
inline constexpr INT kCommonWindowNumber = 6;
inline constexpr INT kPrintWindow = 7;
inline constexpr INT kFirstProjectWindow = 10;
inline constexpr INT kNoWindow = -1;

// Window kinds.
enum WindowKind : INT {
  WK_BASE = 1,
  WK_POPUP = 2,
  WK_TASK_BUTTONS = 3,
  WK_TASK_BAR = 4,
  WK_FAST_SELECT = 5,
  WK_PRELOADED = 6,
  WK_EMPTY_LIST = 7,   // never a window's kind: the insertion walk's empty list
  WK_COMMON = 8,
  WK_COMMON_POPUP = 9,
  WK_TOP_MOST = 10,
  WK_PRINT = 11,
  WK_WINDOW_ZERO = 12,
  WK_WINDOW_ONE = 13,
};

// Show states.
inline constexpr BYTE kShown = 0;
inline constexpr BYTE kMinimized = 1;
inline constexpr BYTE kHiddenBoard = 2;

// Style bits of the window attribute record.
inline constexpr BYTE kStyleTracking = 0x01;
inline constexpr BYTE kStyleMonopoly = 0x02;
inline constexpr BYTE kStyleClipping = 0x04;
inline constexpr BYTE kStyleCoherent = 0x08;

inline constexpr INT kMaxChildWindows = 6;
inline constexpr INT kFirstPatternId = 123456;

struct ChildWindowNode {
  INT nUsed = 0;
  INT nWindow = 0;
  ChildWindowNode* pNext = nullptr;
  ChildWindowNode* pPrevious = nullptr;
};

struct WindowRecord {
  INT dwNumber = 0;
  INT dwX = 0;
  INT dwY = 0;
  INT dwWidth = 0;
  INT dwHeight = 0;
  INT dwHalfWidth = 0;
  INT dwHalfHeight = 0;
  BYTE* pPixels = nullptr;
  INT dwObjectCount = 0;
  ObjectRecord** ppObjects = nullptr;
  WindowPollLists stPoll;      // the link's two poll lists (counts and heads)
  INT dwPool = 0;
  INT dwOrder = 0;
  INT dwKind = 0;
  INT dwTaskButton = -1;
  BYTE bShowState = 0;
  BYTE bFrameColor = 0;
  BYTE bFrameStyle = 0;
  BYTE bBackColor = 0;
  BYTE bPattern = 0;
  BYTE bPatternColor = 0;
  KernelRect rcClip;           // window coordinates, inclusive
  KernelRect rcScreenArea;     // screen coordinates, inclusive
  INT dwRestoreX = 0;
  INT dwRestoreY = 0;
  INT dwOffsetX = 0;
  INT dwOffsetY = 0;
  INT dwHitCursor = -1;
  INT dwPatternId = 0;
  INT dwRequestCount = 0;
  INT wReferenced[3] = {};
  BYTE bStyle = 0;
  BYTE bClipToParent = 0;
  signed char bMonopolyCount = 0;
  INT dwWriteCount = 0;
  INT dwDefinedX = 0;
  INT dwDefinedY = 0;
  WhiteboardRecord* pWhiteboard = nullptr;  // the message board's only
  INT dwParent = -1;
  INT dwChildCount = 0;
  ChildWindowNode* pFirstChild = nullptr;
  ChildWindowNode* pLastChild = nullptr;
  ChildWindowNode astChildren[kMaxChildWindows];
};

struct OpenWindowNode {
  INT nWindow = 0;
  OpenWindowNode* pNext = nullptr;      // towards the bottom
  OpenWindowNode* pPrevious = nullptr;  // towards the top
};

struct DirtyRect {
  INT nWindow = 0;
  KernelRect stRect;                    // screen coordinates, inclusive
  DirtyRect* pNext = nullptr;           // older
  DirtyRect* pPrevious = nullptr;       // newer
};

struct ScreenManager {
  INT w_dwWindowPatternId = 0;
  INT w_dwFastSelectWindow = 0;
  INT w_dwCommonPageEnable = 0;
  INT w_dwBaseWindow = 0;
  INT w_dwChangingBaseWindow = -1;
  INT w_dwCommonPage = -1;
  INT w_wScreenWindowNumber = 0;
  INT w_dwCloseDepth = 0;
  INT w_dwUnregisterDepth = 0;
  OpenWindowNode* w_pOpenWindowList = nullptr;
  INT w_wDirtyRectangleNumber = 0;
  DirtyRect* w_pDirtyRectangleList = nullptr;
  BYTE w_bFirstDrawWindow = 0;
  BYTE w_bShowWindowMode = 0;
  signed char w_bSystemWindowNumber = 0;
  signed char w_bCommonTopMostWindowNumber = 0;
  signed char w_bCommonPopupNumber = 0;
  BYTE w_dwDisableChangePage = 0;
  BYTE w_bMessageBoardReady = 0;
  BYTE w_bObjectDrawMode = 0;
  INT w_dwBaseWindowListener = -1;
  INT w_dwPrintingWindow = -1;
  BYTE w_bLanguage = 0;
  BYTE w_bCountPendingWrites = 0;
  BYTE w_bNoWindowWriteCount = 0;
  signed char w_bPendingWriteNumber = 0;
  BYTE w_bDrawingCommonPage = 0;
  BYTE w_bUserLevel = 0;
  INT w_dwWriteInProgress = 0;
  WORD w_wWhiteboardPenMode = 0;
  WORD w_wWhiteboardPenSize = 0;
  WORD w_wWhiteboardPenColor = 0;
  INT w_dwScratchWindowCount = 0;
  INT w_dwScratchWindow = 0;
  INT w_dwDisplayVariant = 0;
};

extern ScreenManager w_stScreenManager;

// Clears the record and sets its starting values (kernel init).
void ScreenManagerInit();
// Puts the screen manager's entries into the kernel services, so the spine,
// the raster and the PLC link reach windows through it.
void InstallScreenManager();

// Window table and records.
WindowRecord* GetWindowRecord(INT n);
void StoreWindowRecord(INT n, WindowRecord* record);
void ReleaseWindowRecord(INT n);
BOOL IsWindowUndefined(INT n);
BOOL IsWindowUnloaded(INT n);
void SetWindowNumber(INT n);
INT GetWindowObjectCount(INT n);
ObjectRecord* GetWindowObject(INT n, INT i);
INT GetObjectRecordType(const ObjectRecord* object);
// An object's bounding rectangle (window pixels); false for types without one.
BOOL GetObjectRect(const ObjectRecord* object, KernelRect* rect);

// Geometry.
void SetWindowPosition(INT n, INT left, INT top, INT right, INT bottom);
void SetWindowX(INT n, INT x);
void SetWindowY(INT n, INT y);
INT GetWindowX(INT n);
INT GetWindowY(INT n);
INT GetWindowWidth(INT n);
INT GetWindowHeight(INT n);
INT GetWindowHalfWidth(INT n);
INT GetWindowHalfHeight(INT n);
KernelRect GetWindowScreenRect(INT n);
KernelRect GetWindowFullRect(INT n);
void SetWindowClipRect(INT n, const KernelRect& rect);
KernelRect GetWindowClipRect(INT n);
void SetWindowScreenArea(INT n, const KernelRect& rect);
KernelRect GetWindowScreenArea(INT n);
KernelRect GetWindowVisibleRect(INT n);
void SetWindowRestoreX(INT n, INT x);
void SetWindowRestoreY(INT n, INT y);
INT GetWindowRestoreX(INT n);
INT GetWindowRestoreY(INT n);
void SetWindowOffset(INT n, INT dx, INT dy);

// State.
void SetWindowTaskButton(INT n, INT button);
INT GetWindowTaskButton(INT n);
void SetWindowShowState(INT n, INT state);
INT GetWindowShowState(INT n);
void SetWindowKind(INT n, INT kind);
INT GetWindowKind(INT n);
BOOL SetWindowOrder(INT n, INT order);
INT GetWindowOrder(INT n);
void SetWindowPool(INT n, INT pool);
INT GetWindowPool(INT n);
void SetWindowFrameStyle(INT n, INT style);
INT GetWindowFrameStyle(INT n);
// Low byte colour, next byte pattern, next pattern colour.
DWORD GetWindowBackground(INT n);
INT GetWindowPatternId(INT n);
void InvalidateWindowPatternId(INT n);
INT GetWindowParent(INT n);
void SetWindowParent(INT n, INT parent);
BOOL IsWindowInChain(INT n, INT m);
BOOL IsWindowClippedToParent(INT n);
BOOL IsWindowCoherent(INT n);
void MonopolyCountUp(INT n);
void MonopolyCountDown(INT n);
INT GetMonopolyCount(INT n);
void WindowRequestUp(INT n);
void WindowRequestDown(INT n);
void WindowWritePendingUp(INT n);
void WindowWritePendingDown(INT n);
void WritePendingBegin(INT n);
void WritePendingEnd(INT n);
void WritePendingClear();
INT GetPendingWriteCount();
WindowPollLists* GetWindowPollLists(INT n);
BYTE* GetWindowPixels(INT n, INT* width);

// Screen-manager fields.
void SetBaseWindow(INT n);
INT GetBaseWindow();
void SetCommonPage(INT n);
INT GetCommonPage();
BOOL IsCommonPageEnabled();
void SetFastSelectWindow(INT n);
INT GetFastSelectWindow();
void SetShowWindowMode(INT mode);
INT GetShowWindowMode();
INT GetScreenWindowNumber();
OpenWindowNode* GetOpenWindowList();
void SystemWindowCountUp();
void SystemWindowCountDown();
INT GetSystemWindowCount();
BOOL IsWindowOpen(INT n);
BOOL IsOpenAsCommonPopup(INT n);
BOOL PointInRect(INT x, INT y, INT l, INT t, INT r, INT b);
INT DisplayWindowNumber(INT n);

// ---- Opening and closing ---------------------------------------------------

// Per-type run-time set-up of an object just built by the window opener
// (embedded read requests, buffers, starting values); filled by the object
// families, empty entries do nothing.
using ObjectOpenInit = void (*)(INT window, INT index, ObjectRecord* object, const BYTE* body, INT pool);
extern ObjectOpenInit ObjectOpenInitTable[49];

BOOL OpenWindow(INT parent, INT n, INT pool);
BOOL AllocWindowBuffer(INT n, INT pool, BOOL screenSized);
void DrawWindowFrame(INT n, INT source);
void UpdateWindowScreenArea(INT n);
BOOL LoadWindowObjects(INT n, BOOL withCommon);
void InitWindowObjects(INT n);
INT AskWindowObjects(INT n);
BOOL AddOpenWindow(INT n, INT pool, INT mode);
BOOL InsertOpenWindow(INT old, INT n, INT pool);
BOOL RestackOpenWindow(INT mode, INT n);
BOOL MoveWindowToOrder(INT n, INT position);
INT RaiseWindow(INT n, INT relink, INT viaParent, INT depth, INT noMove);
void RenumberOpenWindows();
OpenWindowNode* FindOpenWindowNode(INT n);
OpenWindowNode* OpenWindowNodeAt(INT position);
// Open windows from the top, at most `capacity`; returns the count.
INT GetOpenWindows(INT* windows, INT capacity);
BOOL CloseWindow(INT noInvalidate, INT n, INT keepInList);
void AddChildWindow(INT parent, INT n);
void RemoveChildWindow(INT parent, INT n);
BOOL PlaceWindow(INT n, INT x, INT y, INT mode);
BOOL MoveWindowBy(INT n, INT dx, INT dy);
void MinimizeMessageBoard(INT n);
void RestoreMessageBoard(INT parent, const KernelRect& rect);
BOOL NotifyCommonPageChange(INT common, INT newBase);
void AllocPollBuffers(INT n, INT pool);
// The message-board window number of the system parameters (0: none).
INT GetMessageBoardWindow();

// PlaceWindow modes.
inline constexpr INT kPlaceMinimize = 1;
inline constexpr INT kPlaceRestore = 2;
inline constexpr INT kPlaceMove = 3;
inline constexpr INT kPlaceFollow = 4;

// ---- Redraw, dirty rectangles and composition ------------------------------

void AddDirtyRect(INT n, const KernelRect& rect);
void QueueDirtyRect(INT n, const KernelRect& rect);
void InvalidateWindow(INT n);
void InvalidateArea(INT n, INT l, INT t, INT r, INT b);
void InvalidateRectOutline(INT n, INT l, INT t, INT r, INT b);
void RefreshScreen();
void ComposeDirtyRects(INT limit);
void ComposeArea(INT n, const KernelRect& rect);
void CopyWindowRows(INT n, INT x, INT y, INT width, INT rows);

void ClearWindow(INT n);
void FillWindowBackground(INT n, INT l, INT t, INT r, INT b);
void RedrawWindowArea(INT n, INT l, INT t, INT r, INT b);
void RedrawObjectArea(INT n, INT i, LPARAM data);
void EraseObject(INT n, INT i);
void DrawCommonObjectsInArea(const KernelRect& area);
void DrawCommonObjectsOverObject(const KernelRect& area, INT skip, LPARAM data);
void DrawCommonObjectsOverErased(const KernelRect& area, INT skip);
void DrawWindowObjects(INT n, BOOL withCommon);
void BroadcastWindowEvent(INT n, INT event, LPARAM data);
void BroadcastOpenWindows(INT event, LPARAM data);
void RedrawAllWindows();
void InvalidateAllWindows(INT flag);
void RenderWindowToPrint(INT n, LPARAM request);
void SaveRectOutline(INT n, INT x1, INT y1, INT x2, INT y2, BYTE* buffer);
void RestoreRectOutline(INT n, INT x1, INT y1, INT x2, INT y2, const BYTE* buffer);

INT WindowAtPoint(INT x, INT y);
void StartWindowHitWalk(INT n);
void EndWindowHitWalk(INT n);
ObjectRecord* HitTestWindow(INT n, INT x, INT y, INT* index, INT* window);
BOOL IsTouchableType(INT type);
