// Window records, the screen-manager record and their accessors.
#include "emulator/kernel/screenmanager.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace sp = hmi::sysparam;

// Keeps the state shared by all windows and gives checked access to the record of each loaded one.
// Window numbers are turned into records by GetWindowRecord, and the accessors fall back to a
// neutral value or do nothing when it returns null. ScreenManagerInit sets the starting values,
// and InstallScreenManager publishes the functions that the raster and other kernel parts call
// through g_stKernelServices. Request and write counts climb from a window through its parents,
// while a separate global counter tracks whether any write is in progress.
ScreenManager w_stScreenManager;

// A record that outgrew its scratch slot would overrun it at run time, so the size is checked when
// compiling.
static_assert(sizeof(WindowRecord) <= size_t(kScratchWindowRecordSize), "the scratch slot holds a window record");

namespace {

constexpr INT kBaseWindowChangeEvent = 81;
constexpr INT kLocalBitWriteInProgress = 9053;

ScreenManager& M() { return w_stScreenManager; }

// The sign is tested before the cast, since -1 as a DWORD would be a huge number. The table
// pointer is checked too, because there may be no table yet.
bool InTable(INT n) {
  return n >= 0 && DWORD(n) < GetWindowTableSize() && GetWindowRecordTable() != nullptr;
}

bool ShowModeScreen() { return M().w_bShowWindowMode == 1; }

void WriteLocalBit(INT bit, INT value) {
  if (g_stKernelServices.pfnLocalWriteBit) g_stKernelServices.pfnLocalWriteBit(bit, value);
}

INT DisplayVariantFor(WORD model) {
  switch (model) {
    case 0: case 1: case 2: case 7: case 8: return 0;
    case 3: case 4: case 5: case 6: return 1;
    case 9: return 3;
    default: return 0;
  }
}

// `width` is written only on success. In show-window mode there are no window pixels to hand out,
// whatever the number.
BYTE* ScreenManagerPixels(INT n, INT* width) {
  WindowRecord* w = GetWindowRecord(n);
  if (ShowModeScreen() || !w || !w->pPixels) return nullptr;
  *width = w->dwWidth;
  return w->pPixels;
}

// Leaves `rect` untouched on FALSE. kNoWindow is refused here, whereas GetWindowClipRect answers
// it with the whole screen.
BOOL ScreenManagerClip(INT n, KernelRect* rect) {
  if (n == kNoWindow || !GetWindowRecord(n)) return FALSE;
  *rect = GetWindowClipRect(n);
  return TRUE;
}

// Drawing meant for the common page lands in the base window: with common page 20 and base window
// 10, 20 becomes 10 if the page is enabled or `always` is set. The kNoWindow test is needed
// because an unset common page is also -1.
INT ScreenManagerDrawTarget(INT n, BOOL always) {
  if (n != kNoWindow && n == M().w_dwCommonPage && (always || M().w_dwCommonPageEnable == 1))
    return M().w_dwBaseWindow;
  return n;
}

void ScreenManagerSize(INT* width, INT* height) {
  *width = GetScreenWidth();
  *height = GetScreenHeight();
}

INT ScreenManagerLanguage() { return M().w_bLanguage; }

INT ScreenManagerPrinting() { return M().w_dwPrintingWindow; }

}  // namespace

void ScreenManagerInit() {
  // The whole record is replaced first, so anything set before this call is lost and the values
  // below must follow it.
  M() = ScreenManager{};
  M().w_dwWindowPatternId = kFirstPatternId;
  M().w_dwCommonPage = -1;
  M().w_dwChangingBaseWindow = -1;
  M().w_dwPrintingWindow = -1;
  M().w_dwBaseWindowListener = -1;
  M().w_wWhiteboardPenColor = 127;
  // The right-hand names are globals declared elsewhere, not the fields of the same name being
  // filled.
  M().w_dwScratchWindowCount = INT(w_dwScratchWindowCount);
  M().w_dwScratchWindow = INT(w_dwScratchWindow);
  M().w_dwDisplayVariant = DisplayVariantFor(SystemParameterWord(sp::kPanelModel));
  M().w_bObjectDrawMode = SystemParameterByte(sp::kRedrawMode);
}

// Only stores function pointers, so it may run before any window is loaded; each entry looks up
// its window when called.
void InstallScreenManager() {
  KernelServices& s = g_stKernelServices;
  s.pfnIsWindowOpen = IsWindowOpen;
  s.pfnGetPrintingWindow = ScreenManagerPrinting;
  s.pfnGetOpenWindows = GetOpenWindows;
  s.pfnGetWindowObjectCount = GetWindowObjectCount;
  s.pfnGetWindowObject = GetWindowObject;
  s.pfnGetObjectRecordType = GetObjectRecordType;
  s.pfnWindowRequestUp = WindowRequestUp;
  s.pfnWindowRequestDown = WindowRequestDown;
  s.pfnGetWindowPollLists = GetWindowPollLists;
  s.pfnGetWindowPatternId = GetWindowPatternId;
  s.pfnGetWindowShowState = GetWindowShowState;
  s.pfnGetWindowPool = GetWindowPool;
  s.pfnAllocPollBuffers = AllocPollBuffers;
  s.pfnCurrentLanguage = ScreenManagerLanguage;
  s.pfnScreenSize = ScreenManagerSize;
  s.pfnGetWindowPixels = ScreenManagerPixels;
  s.pfnGetWindowClipRect = ScreenManagerClip;
  s.pfnDrawTargetWindow = ScreenManagerDrawTarget;
  s.pfnInvalidateArea = InvalidateArea;
  s.pfnRefreshScreen = RefreshScreen;
  // The drawing that windows are composed from reads pictures and point lists.
  InstallImageItems();
}

// ---- Window table ------------------------------------------------------------

WindowRecord* GetWindowRecord(INT n) {
  // The table stores plain byte pointers; every slot is taken to hold a WindowRecord or null.
  return InTable(n) ? reinterpret_cast<WindowRecord*>(GetWindowRecordTable()[n]) : nullptr;
}

void StoreWindowRecord(INT n, WindowRecord* record) {
  if (InTable(n)) GetWindowRecordTable()[n] = reinterpret_cast<BYTE*>(record);
}

// Only empties the slot. The record's memory is not freed here, so whoever owns its pool has to
// deal with that.
void ReleaseWindowRecord(INT n) { StoreWindowRecord(n, nullptr); }

BOOL IsWindowUndefined(INT n) { return GetWindowDefinition(n) == nullptr; }

BOOL IsWindowUnloaded(INT n) { return GetWindowRecord(n) == nullptr; }

void SetWindowNumber(INT n) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwNumber = n;
}

INT GetWindowObjectCount(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwObjectCount : 0;
}

// An index outside the object count gives null, as does a window that is not loaded. The returned
// entry itself may also be null.
ObjectRecord* GetWindowObject(INT n, INT i) {
  const WindowRecord* w = GetWindowRecord(n);
  if (!w || !w->ppObjects || i < 0 || i >= w->dwObjectCount) return nullptr;
  return w->ppObjects[i];
}

INT GetObjectRecordType(const ObjectRecord* object) {
  if (!object) return 0;
  WORD type;
  // Every object record is read as starting with its type word; copying the bytes avoids depending
  // on the record's layout or alignment.
  std::memcpy(&type, object, sizeof type);
  return type;
}

BOOL GetObjectRect(const ObjectRecord* object, KernelRect* rect) {
  *rect = {};
  // The rectangle has already been zeroed, so a caller that ignores FALSE does not read leftover
  // values.
  if (!object || !g_stKernelServices.pfnGetObjectRect) return FALSE;
  return g_stKernelServices.pfnGetObjectRect(object, rect);
}

// ---- Geometry ------------------------------------------------------------------

void SetWindowPosition(INT n, INT left, INT top, INT right, INT bottom) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return;
  w->dwX = left;
  w->dwY = top;
  // Edges are inclusive, hence the + 1: left 10 and right 109 make a width of 100.
  w->dwWidth = right - left + 1;
  // In portrait only the width is limited to the screen; the height is stored as given.
  if (SystemParameterByte(sp::kPortrait) == 1) w->dwWidth = std::min(w->dwWidth, GetScreenWidth());
  w->dwHeight = bottom - top + 1;
}

void SetWindowX(INT n, INT x) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwX = x;
}

void SetWindowY(INT n, INT y) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwY = y;
}

INT GetWindowX(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  // In show-window mode the window counts as lying at the screen's origin, which matches the size
  // functions returning the screen size.
  return w && !ShowModeScreen() ? w->dwX : 0;
}

INT GetWindowY(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w && !ShowModeScreen() ? w->dwY : 0;
}

INT GetWindowWidth(INT n) {
  if (n == kNoWindow || ShowModeScreen()) return GetScreenWidth();
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwWidth : 0;
}

INT GetWindowHeight(INT n) {
  if (n == kNoWindow || ShowModeScreen()) return GetScreenHeight();
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwHeight : 0;
}

INT GetWindowHalfWidth(INT n) {
  if (n == kNoWindow || ShowModeScreen()) return GetScreenHalfWidth();
  const WindowRecord* w = GetWindowRecord(n);
  // The half size is a stored field, not half of dwWidth, and SetWindowPosition does not update
  // it.
  return w ? w->dwHalfWidth : 0;
}

INT GetWindowHalfHeight(INT n) {
  if (n == kNoWindow || ShowModeScreen()) return GetScreenHalfHeight();
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwHalfHeight : 0;
}

KernelRect GetWindowScreenRect(INT n) {
  const INT x = GetWindowX(n);
  const INT y = GetWindowY(n);
  // Right and bottom are inclusive. A window that is not loaded has position and size 0 and so
  // yields the empty rectangle 0, 0, -1, -1.
  return {x, y, x + GetWindowWidth(n) - 1, y + GetWindowHeight(n) - 1};
}

KernelRect GetWindowFullRect(INT n) {
  return {0, 0, GetWindowWidth(n) - 1, GetWindowHeight(n) - 1};
}

void SetWindowClipRect(INT n, const KernelRect& rect) {
  if (WindowRecord* w = GetWindowRecord(n)) w->rcClip = rect;
}

KernelRect GetWindowClipRect(INT n) {
  if (n == kNoWindow) return GetScreenRect();
  const WindowRecord* w = GetWindowRecord(n);
  // Right below left marks an empty rectangle, so nothing passes a clip taken from a window that
  // is not loaded.
  return w ? w->rcClip : KernelRect{0, 0, -1, -1};
}

void SetWindowScreenArea(INT n, const KernelRect& rect) {
  if (WindowRecord* w = GetWindowRecord(n)) w->rcScreenArea = rect;
}

KernelRect GetWindowScreenArea(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->rcScreenArea : KernelRect{0, 0, -1, -1};
}

// Moves the clip from window to screen coordinates, then intersects it with the screen area. A
// window at x 100 with clip 0 to 49 and area 120 to 300 is visible from 120 to 149. Without
// overlap the result has right below left or bottom below top, which callers must take as empty.
KernelRect GetWindowVisibleRect(INT n) {
  const KernelRect clip = GetWindowClipRect(n);
  const KernelRect area = GetWindowScreenArea(n);
  const INT x = GetWindowX(n);
  const INT y = GetWindowY(n);
  return {std::max(clip.nLeft + x, area.nLeft), std::max(clip.nTop + y, area.nTop),
          std::min(clip.nRight + x, area.nRight), std::min(clip.nBottom + y, area.nBottom)};
}

void SetWindowRestoreX(INT n, INT x) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwRestoreX = x;
}

void SetWindowRestoreY(INT n, INT y) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwRestoreY = y;
}

INT GetWindowRestoreX(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwRestoreX : 0;
}

INT GetWindowRestoreY(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwRestoreY : 0;
}

void SetWindowOffset(INT n, INT dx, INT dy) {
  if (WindowRecord* w = GetWindowRecord(n)) {
    w->dwOffsetX = dx;
    w->dwOffsetY = dy;
  }
}

// ---- State ---------------------------------------------------------------------

void SetWindowTaskButton(INT n, INT button) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwTaskButton = button;
}

INT GetWindowTaskButton(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwTaskButton : -1;
}

void SetWindowShowState(INT n, INT state) {
  // Only the low byte of `state` is kept.
  if (WindowRecord* w = GetWindowRecord(n)) w->bShowState = BYTE(state);
}

INT GetWindowShowState(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->bShowState : 0;
}

void SetWindowKind(INT n, INT kind) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwKind = kind;
}

INT GetWindowKind(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwKind : 0;
}

BOOL SetWindowOrder(INT n, INT order) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return FALSE;
  w->dwOrder = order;
  return TRUE;
}

INT GetWindowOrder(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwOrder : 0;
}

void SetWindowPool(INT n, INT pool) {
  if (WindowRecord* w = GetWindowRecord(n)) w->dwPool = pool;
}

INT GetWindowPool(INT n) {
  // While the common page is enabled it reports pool 1 whatever its record says, even if it has no
  // record. An unset common page equals kNoWindow, which the middle test keeps out.
  if (n == M().w_dwCommonPage && n != kNoWindow && M().w_dwCommonPageEnable == 1) return 1;
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwPool : 0;
}

void SetWindowFrameStyle(INT n, INT style) {
  if (WindowRecord* w = GetWindowRecord(n)) w->bFrameStyle = BYTE(style);
}

INT GetWindowFrameStyle(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->bFrameStyle : 0;
}

DWORD GetWindowBackground(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  if (!w) return 0;
  // Packs three bytes: colour 0x12, pattern 0x03 and pattern colour 0x45 give 0x450312.
  return DWORD(w->bBackColor) | DWORD(w->bPattern) << 8 | DWORD(w->bPatternColor) << 16;
}

INT GetWindowPatternId(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwPatternId : 0;
}

void InvalidateWindowPatternId(INT n) {
  // Any change of the id is enough to make it differ from a copy noted earlier.
  if (WindowRecord* w = GetWindowRecord(n)) --w->dwPatternId;
}

INT GetWindowParent(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->dwParent : -1;
}

void SetWindowParent(INT n, INT parent) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return;
  // The old parent must drop its child entry before dwParent is overwritten, as that field is what
  // names it. The new parent's child list is not touched here; AddChildWindow is a separate call.
  if (w->dwParent != kNoWindow) RemoveChildWindow(w->dwParent, n);
  w->dwParent = parent;
}

BOOL IsWindowInChain(INT n, INT m) {
  // A chain is at most as long as the table; a loop in bad data ends there.
  for (DWORD steps = 0; n != kNoWindow && steps <= GetWindowTableSize(); ++steps) {
    // The test comes before the record lookup, so a window counts as part of its own chain even
    // when it is not loaded.
    if (n == m) return TRUE;
    const WindowRecord* w = GetWindowRecord(n);
    if (!w) return FALSE;
    n = w->dwParent;
  }
  return FALSE;
}

BOOL IsWindowClippedToParent(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->bClipToParent : FALSE;
}

BOOL IsWindowCoherent(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w && (w->bStyle & kStyleCoherent) ? TRUE : FALSE;
}

void MonopolyCountUp(INT n) {
  if (WindowRecord* w = GetWindowRecord(n)) ++w->bMonopolyCount;
}

void MonopolyCountDown(INT n) {
  WindowRecord* w = GetWindowRecord(n);
  // Stops at zero, so a surplus call cannot make the count negative.
  if (w && w->bMonopolyCount > 0) --w->bMonopolyCount;
}

INT GetMonopolyCount(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w ? w->bMonopolyCount : 0;
}

namespace {

// Applies `step` to n and each ancestor until `step` says stop or a window is
// not loaded; the walk is bounded as IsWindowInChain's.
template <typename Step>
void WalkUp(INT n, Step step) {
  // At the top of a chain the parent is -1, for which GetWindowRecord returns null, and that ends
  // the walk.
  for (DWORD steps = 0; steps <= GetWindowTableSize(); ++steps) {
    WindowRecord* w = GetWindowRecord(n);
    if (!w || !step(*w)) return;
    n = w->dwParent;
  }
}

}  // namespace

// Each ancestor counts the requests of its descendants as well as its own. If a parent changes
// between Up and Down, the two calls walk different chains and the counts no longer match.
void WindowRequestUp(INT n) {
  WalkUp(n, [](WindowRecord& w) { ++w.dwRequestCount; return true; });
}

// There is no floor at zero here, unlike the write count, so each call must pair with an earlier
// WindowRequestUp.
void WindowRequestDown(INT n) {
  WalkUp(n, [](WindowRecord& w) { --w.dwRequestCount; return true; });
}

void WindowWritePendingUp(INT n) {
  WalkUp(n, [](WindowRecord& w) { ++w.dwWriteCount; return true; });
}

void WindowWritePendingDown(INT n) {
  WalkUp(n, [](WindowRecord& w) {
    // Stops the whole walk at the first window whose count is zero; the ancestors above it then
    // keep theirs.
    if (w.dwWriteCount == 0) return false;
    --w.dwWriteCount;
    return true;
  });
}

void WritePendingBegin(INT n) {
  // The setting is read again in WritePendingEnd, so changing it between the two calls leaves the
  // window counts uneven.
  if (!M().w_bNoWindowWriteCount) WindowWritePendingUp(n);
  // Only the step from 0 to 1 sets the local bit and raises the pending number; nested writes just
  // deepen the counter.
  if (M().w_dwWriteInProgress++ == 0) {
    WriteLocalBit(kLocalBitWriteInProgress, 1);
    if (M().w_bCountPendingWrites == 1) ++M().w_bPendingWriteNumber;
  }
}

namespace {

void PendingWriteNumberDown() {
  if (M().w_bCountPendingWrites == 1 && M().w_bPendingWriteNumber > 0) --M().w_bPendingWriteNumber;
}

}  // namespace

void WritePendingEnd(INT n) {
  if (!M().w_bNoWindowWriteCount) WindowWritePendingDown(n);
  // Only the last of nested writes gets past this test: after two Begins the first End goes from 2
  // to 1 and leaves the bit set, the second reaches 0 and clears it. An End without a Begin stops
  // at the first condition.
  if (M().w_dwWriteInProgress > 0 && --M().w_dwWriteInProgress == 0) {
    WriteLocalBit(kLocalBitWriteInProgress, 0);
    PendingWriteNumberDown();
  }
}

void WritePendingClear() {
  // However deep the nesting, the pending number was raised once, so it is lowered once. This must
  // be tested before the counter is zeroed.
  if (M().w_dwWriteInProgress > 0) PendingWriteNumberDown();
  M().w_dwWriteInProgress = 0;
}

INT GetPendingWriteCount() { return M().w_bPendingWriteNumber; }

WindowPollLists* GetWindowPollLists(INT n) {
  WindowRecord* w = GetWindowRecord(n);
  // Points into the record itself, so it must not be kept beyond the record's life.
  return w ? &w->stPoll : nullptr;
}

BYTE* GetWindowPixels(INT n, INT* width) { return ScreenManagerPixels(n, width); }

// ---- Screen-manager fields --------------------------------------------------------

void SetBaseWindow(INT n) {
  // Stored before the event is posted, so a listener that asks for the base window gets the new
  // one.
  M().w_dwBaseWindow = n;
  if (M().w_dwBaseWindowListener != -1)
    PostPriorityEvent(0, M().w_dwBaseWindowListener, kBaseWindowChangeEvent, LPARAM(n));
}

INT GetBaseWindow() { return M().w_dwBaseWindow; }
void SetCommonPage(INT n) { M().w_dwCommonPage = n; }
INT GetCommonPage() { return M().w_dwCommonPage; }
BOOL IsCommonPageEnabled() { return M().w_dwCommonPageEnable == 1; }
void SetFastSelectWindow(INT n) { M().w_dwFastSelectWindow = n; }
INT GetFastSelectWindow() { return M().w_dwFastSelectWindow; }
void SetShowWindowMode(INT mode) { M().w_bShowWindowMode = BYTE(mode); }
INT GetShowWindowMode() { return M().w_bShowWindowMode; }
INT GetScreenWindowNumber() { return M().w_wScreenWindowNumber; }
OpenWindowNode* GetOpenWindowList() { return M().w_pOpenWindowList; }
void SystemWindowCountUp() { ++M().w_bSystemWindowNumber; }
void SystemWindowCountDown() { --M().w_bSystemWindowNumber; }
INT GetSystemWindowCount() { return M().w_bSystemWindowNumber; }

BOOL IsWindowOpen(INT n) {
  // These two system windows count as open without a node in the open-window list.
  if (n == kWindowZero || n == kWindowOne) return TRUE;
  return FindOpenWindowNode(n) != nullptr;
}

BOOL IsOpenAsCommonPopup(INT n) {
  // Being loaded is not enough: a record can carry one of these kinds while its window is not in
  // the open list.
  if (!IsWindowOpen(n)) return FALSE;
  const INT kind = GetWindowKind(n);
  return kind == WK_PRELOADED || kind == WK_COMMON_POPUP || kind == WK_TOP_MOST;
}

BOOL PointInRect(INT x, INT y, INT l, INT t, INT r, INT b) {
  // All four edges belong to the rectangle, so one with l equal to r and t equal to b still holds
  // one point.
  return l <= x && x <= r && t <= y && y <= b;
}

INT DisplayWindowNumber(INT n) {
  // With numbering from one, the first project window, 10, is shown as 1.
  return SystemParameterByte(sp::kWindowsFromOne) ? n - 9 : n;
}

INT GetMessageBoardWindow() {
  // The cast restores the sign of the 16-bit parameter: 0xFFFF becomes -1, fails the test below
  // and gives 0, meaning no message board. System window numbers below 10 are turned away in the
  // same way.
  const INT n = SHORT(SystemParameterWord(sp::kMessageBoardWindow));
  return n >= kFirstProjectWindow ? n : 0;
}
