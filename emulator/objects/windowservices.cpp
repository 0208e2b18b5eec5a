/*
 * Opens, replaces, closes, minimises and restores windows on behalf of keys and other objects.
 * Each change first runs its refusals while the old window is still up, then takes the old window
 * down, empties its memory pool, and builds the new one in that pool. Building follows one order:
 * open the record, set pool and place, give it a buffer and kind, register its PLC reads, load its
 * objects. The results are shared too: 1 for done, 0 for not possible now, 2 for refused. Window
 * records live in the pools, so values needed later must be read before a pool is emptied.
 */
#include "emulator/objects/windowservices.h"

#include <algorithm>
#include <vector>

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/objects/activeinput.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"
#include "emulator/objects/taskbar.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace sp = hmi::sysparam;
namespace of = hmi::objfile;

namespace {

// These four are indexes of system parameter bytes, not the step counts or styles themselves.
constexpr INT kMinimizeSteps = 38;
constexpr INT kRestoreSteps = 39;
constexpr INT kZoomStyle = 67;
constexpr INT kZoomLineWidth = 68;

constexpr INT kOpenAsCommonPopup = 10024;
constexpr INT kBaseMustBeFullScreen = 10026;
constexpr INT kSizeMustMatch = 10029;
constexpr INT kBoardPopupOnly = 10034;

constexpr INT kLocalSecurityRefused = 9046;
constexpr INT kLocalBaseWindow = 9050;
constexpr BYTE kZoomColour = 135;
constexpr BYTE kPrintPopupBackground = 130;
constexpr INT kPrintPopupPosition = 20000;
constexpr INT kWindowListLimit = 256;

INT s_nPreviousWindow = 0;

ScreenManager& M() { return w_stScreenManager; }

// The system message is raised whatever the event, while the reject sound comes only when feedback
// is a touch-down.
INT Refuse(INT code, INT target, INT feedback) {
  RaiseSystemMessage(code, target);
  RejectFor(feedback);
  return 2;
}

// The refusals the fast-select and common changes share; -1 when the change
// may go ahead. An open target is refused only for the fast-select window,
// and then with 2: nothing to wait for, so a key is not left retrying.
INT PageChangeRefusal(INT feedback, INT target, INT old, INT ownNumber, bool refuseOpen) {
  // The order decides the answer: an undefined target gives 1, a busy old window 0 before any
  // other refusal is looked at. Reserved numbers below kFirstProjectWindow are refused except
  // ownNumber, which lets the caller go back to its standard window.
  if (IsWindowUndefined(target)) {
    RaiseSystemMessage(kMessageInvalidWindow, target);
    RejectFor(feedback);
    return 1;
  }
  if (IsWindowBusy(old)) return 0;
  if (refuseOpen && IsWindowOpen(target)) {
    RejectFor(feedback);
    return 2;
  }
  if (GetDefinedWindowWidth(target) != GetDefinedWindowWidth(old) ||
      GetDefinedWindowHeight(target) != GetDefinedWindowHeight(old))
    return Refuse(kSizeMustMatch, target, feedback);
  if (target < kFirstProjectWindow && target != ownNumber) return Refuse(kMessageInvalidWindow, target, feedback);
  if (IsOpenAsCommonPopup(target)) return Refuse(kOpenAsCommonPopup, target, feedback);
  if (target == GetMessageBoardWindow()) {
    RaiseSystemMessage(kBoardPopupOnly, target);
    return 2;
  }
  return -1;
}

bool IsPopupSlotPool(INT pool) { return pool >= kFirstPopupPool && pool < kFirstPopupPool + kPopupSlotCount; }

// The closing steps of a window that a window change takes away; the
// base-window change also empties its pool at once.
void TakeDownWindow(INT n, INT noInvalidate, bool resetPool = true) {
  // The pool number is read first because the record is released before it is used again. With
  // resetPool false the slot is free but not yet emptied, which is harmless because
  // OpenPopupWindow and OpenEmbedded empty a slot after taking it. Pools other than the base and
  // pop-up ones are not emptied here.
  const INT pool = GetWindowPool(n);
  CloseWindow(noInvalidate, n, 0);
  ProcessPendingCommMessage();
  Link().UnregisterWindowReads(n);
  FreeWindowPoolSlot(pool);
  ReleaseWindowRecord(n);
  DropInputFocusOfWindow(n);
  ForgetWindowAlarmDisplays(n);
  if (resetPool && (pool == POOL_BASE_WINDOW || IsPopupSlotPool(pool))) PoolReset(pool);
}

// Calls `close` for each child of `n` in child-list order; the walk stops at
// the first child that is not open. The list is copied first: closing a child
// unlinks it.
template <typename Close>
void CloseChildWindows(INT n, Close close) {
  const WindowRecord* w = GetWindowRecord(n);
  if (!w) return;
  INT children[kMaxChildWindows];
  // At most kMaxChildWindows children are copied, which keeps the walk inside the array.
  INT count = 0;
  for (const ChildWindowNode* c = w->pFirstChild; c && count < kMaxChildWindows; c = c->pNext)
    children[count++] = c->nWindow;
  for (INT i = 0; i < count; ++i) {
    if (!IsWindowOpen(children[i])) break;
    close(children[i]);
  }
}

// A common pop-up goes with the common window it was opened over, and the
// pop-ups opened from it go first, depth first, as closing a pop-up takes
// them: none is left open over a window that is gone.
void TakeDownCommonPopup(INT n) {
  CloseChildWindows(n, TakeDownCommonPopup);
  TakeDownWindow(n, 0, false);
  TaskButtonRemove(n);
}

// Room a window of definition `n` takes from its pool when it opens: its
// record, object table and records (its referenced windows' included), its
// pixel buffer and, at most, a read range and node per address of each object.
LONGLONG WindowFootprint(INT n) {
  // An upper estimate that ChangeBaseWindow compares with the pool size before it closes anything.
  // The pixel buffer counts one byte per pixel, so 640 by 480 adds 307200 bytes. A window without
  // a definition gives 0.
  const BYTE* def = GetWindowDefinition(n);
  if (!def) return 0;
  constexpr LONGLONG kReadsPerObject = 2 * LONGLONG(sizeof(PlcRequest) + sizeof(PollAddressNode) + 16);
  LONGLONG bytes = LONGLONG(sizeof(WindowRecord)) + 64 +
                   LONGLONG(GetDefinedWindowWidth(n)) * GetDefinedWindowHeight(n);
  auto objects = [&](const BYTE* d) {
    const WORD count = hmi::GetLE16(d + of::kDefObjectCount);
    bytes += LONGLONG(count) * (LONGLONG(sizeof(void*)) + kReadsPerObject + 8);
    const BYTE* at = d + of::kDefRecords;
    for (WORD i = 0; i < count; ++i) {
      // Records have no common length: a two-byte type comes first and its kind tells the body
      // size. After an unknown type the next record cannot be found, so the walk ends.
      const of::ObjectRecordKind* kind = of::FindObjectRecordKind(hmi::GetLE16(at));
      if (!kind) break;
      bytes += ObjectRecordSize(kind->nType);
      at += 2 + kind->wBodySize;
    }
  };
  objects(def);
  for (INT r = 0; r < 3; ++r) {
    const INT referenced = SHORT(hmi::GetLE16(def + of::kDefUnderlay + 2 * r));
    // Three consecutive words name the referenced windows, and 0 means none.
    if (referenced == 0) continue;
    if (const BYTE* refDef = GetWindowDefinition(referenced)) objects(refDef);
  }
  return bytes;
}

// Rows and columns of the screen under a zoom frame, kept while the frame shows.
class ScreenFrameSave {
 public:
  ScreenFrameSave(const KernelRect& rect, INT style, INT lineWidth)
      : m_rect(rect), m_nStyle(style), m_nLine(std::max(lineWidth, 1)) {}

  // Save must come before Restore. The pixels are kept without coordinates, so both walk the same
  // areas in the same order. A frame 100 by 50 with line width 2 keeps 200 + 100 + 200 + 100 = 600
  // pixels. The corners are kept twice, which does no harm as both copies were taken before the
  // frame was drawn.
  void Save() { Walk(true); }
  void Restore() { Walk(false); }

 private:
  void Copy(INT x1, INT y1, INT x2, INT y2, bool save) {
    // Only what lies on the screen is kept.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, GetScreenWidth() - 1);
    y2 = std::min(y2, GetScreenHeight() - 1);
    for (INT y = y1; y <= y2; ++y) {
      for (INT x = x1; x <= x2; ++x) {
        BYTE* pixel = ScreenPixelAddress(x, y);
        if (save) m_abPixels.push_back(*pixel);
        else if (m_nAt < m_abPixels.size()) *pixel = m_abPixels[m_nAt++];
      }
    }
  }

  void Walk(bool save) {
    if (save) m_abPixels.clear();
    m_nAt = 0;
    const KernelRect& r = m_rect;
    const INT n = m_nLine;
    // A library shape may touch any pixel of its rectangle, so all of it is kept; a plain frame
    // needs its four edges only.
    if (m_nStyle == 1) {
      Copy(r.nLeft, r.nTop, r.nRight, r.nBottom, save);
    } else if (m_nStyle == 0) {
      Copy(r.nLeft, r.nTop, r.nRight, r.nTop + n - 1, save);             // top rows
      Copy(r.nRight - n + 1, r.nTop, r.nRight, r.nBottom, save);         // right columns
      Copy(r.nLeft, r.nBottom - n + 1, r.nRight, r.nBottom, save);       // bottom rows
      Copy(r.nLeft, r.nTop, r.nLeft + n - 1, r.nBottom, save);           // left columns
    }
  }

  KernelRect m_rect;
  INT m_nStyle;
  INT m_nLine;
  std::vector<BYTE> m_abPixels;
  size_t m_nAt = 0;
};

void ShowOnScreen(const KernelRect& rect) {
  Host().AddDirtyRect(rect);
  RefreshScreen();
}

// One frame of a zoom animation: drawn on the screen, shown, then taken away.
void ZoomFrame(const KernelRect& rect, INT style, WORD shape) {
  const INT lineWidth = SystemParameterByte(kZoomLineWidth);
  ScreenFrameSave saved(rect, style, lineWidth);
  saved.Save();
  SetClipRect(-1, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
  if (style == 0) {
    PrimitiveRecord frame = MakePrimitive(PRIM_RECTANGLE, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
    frame.bWidth = BYTE(lineWidth);
    frame.bLineColour = kZoomColour;
    frame.bStyle = 0;
    frame.bPattern = kPatternNone;
    DrawRectangle(-1, &frame);
  } else if (style == 1) {
    DrawLibraryShape(-1, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom, shape, 1);
  }
  // Shown twice: first with the frame drawn, then with the saved pixels back, so that no frame
  // remains on the screen when the next one is saved.
  ShowOnScreen(rect);
  saved.Restore();
  ShowOnScreen(rect);
}

struct ZoomEnds {
  KernelRect window;   // left, top, width, height
  KernelRect object;   // the same
};

// Fills both ends in screen coordinates, with width and height in the right and bottom fields. The
// window's restore position is used because a minimised window lies elsewhere. Object edges are
// inclusive, so left 10 and right 19 make a width of 10.
bool ZoomEndsOf(INT window, INT objectWindow, INT objectIndex, ZoomEnds* ends) {
  KernelRect rect;
  if (!GetObjectRect(GetWindowObject(objectWindow, objectIndex), &rect)) return false;
  ends->window = {GetWindowRestoreX(window), GetWindowRestoreY(window), GetWindowWidth(window), GetWindowHeight(window)};
  ends->object = {rect.nLeft + GetWindowX(objectWindow), rect.nTop + GetWindowY(objectWindow),
                  rect.nRight - rect.nLeft + 1, rect.nBottom - rect.nTop + 1};
  return true;
}

// Steps i = 0 to S from `from` (i = 0) to `to` (i = S): the corner moves in
// S steps, the size grows in S steps.
void Zoom(const KernelRect& from, const KernelRect& to, INT steps, INT style, WORD shape) {
  // steps must be at least 1, which both callers check, and steps + 1 frames are shown. Going from
  // left 100, width 200 to left 0, width 40 in 4 steps, frame 2 has left 0 + 100 * 2 / 4 = 50 and
  // width 200 + 2 * -160 / 4 = 120.
  for (INT i = 0; i <= steps; ++i) {
    const INT left = to.nLeft + (from.nLeft - to.nLeft) * (steps - i) / steps;
    const INT top = to.nTop + (from.nTop - to.nTop) * (steps - i) / steps;
    const INT width = from.nRight + i * (to.nRight - from.nRight) / steps;
    const INT height = from.nBottom + i * (to.nBottom - from.nBottom) / steps;
    ZoomFrame({left, top, left + width - 1, top + height - 1}, style, shape);
  }
}

}  // namespace

bool GivesFeedback(INT event) { return event == OE_TOUCH_DOWN; }

void ClickFor(INT event) {
  if (GivesFeedback(event)) KeyClick();
}

void RejectFor(INT event) {
  if (GivesFeedback(event)) KeyReject();
}

// Busy means that writes or requests are still counted in the record. A window without a record is
// not busy.
bool IsWindowBusy(INT n) {
  const WindowRecord* w = GetWindowRecord(n);
  return w && (w->dwWriteCount > 0 || w->dwRequestCount > 0);
}

void ForgetWindowAlarmDisplays(INT n) { AlarmDisplayUnregisterWindow(n); }

void DropInputFocusOfWindow(INT n) {
  ReleaseActiveInputOfWindow(n);
}

// Pop-ups opened from a common pop-up stay in the common family, which matters later:
// ChangeBaseWindow closes the common kinds only on request but plain pop-ups in any case. A
// parameter value other than 0 or 1 leaves the kind as it was.
void SetPopupKind(INT parent, INT n) {
  const INT parentKind = GetWindowKind(parent);
  if (parent == GetCommonPage() || parentKind == WK_COMMON_POPUP || parentKind == WK_TOP_MOST) {
    const BYTE byte80 = SystemParameterByte(sp::kCommonPopupKind);
    if (byte80 == 0) SetWindowKind(n, WK_COMMON_POPUP);
    else if (byte80 == 1) SetWindowKind(n, WK_TOP_MOST);
  } else {
    SetWindowKind(n, WK_POPUP);
  }
}

// The level is bits 4 and 5 of the first data byte: 0x25 gives 2. A window without data has level
// 0.
INT WindowSecurityLevel(INT n) {
  const BYTE* style = WindowDataAddress(n);
  return style ? (*style >> 4) & 3 : 0;
}

void ResetPreviousWindow() { s_nPreviousWindow = 0; }
void SetPreviousWindow(INT n) { s_nPreviousWindow = n; }
INT GetPreviousWindow() { return s_nPreviousWindow; }

// Answers 0 with nothing changed while the old base window is busy, and 2 for a refusal. strict
// narrows the targets to project windows, full-screen ones if the common page is enabled. With
// sameIsDone 1 a change to the current base counts as done at once and the old base is not
// remembered as the previous window.
INT ChangeBaseWindow(INT caller, INT target, INT closeCommonPopups, INT strict, INT sameIsDone, INT feedback) {
  const INT oldBase = GetBaseWindow();
  if (IsWindowBusy(oldBase)) return 0;
  if (sameIsDone == 1) {
    // The security comparison belongs to the other mode, where bit 0 of the parameter turns it on.
    // A window of level 2 is then refused to a user of level 1.
    if (target == oldBase) return 1;
  } else if ((SystemParameterByte(sp::kWindowSecurity) & 1) && WindowSecurityLevel(target) > M().w_bUserLevel) {
    if (GivesFeedback(feedback)) {
      LocalSetBit(kLocalSecurityRefused, 1);
      KeyReject();
    }
    return 2;
  }
  if (IsWindowUndefined(target) || target < (strict == 1 ? kFirstProjectWindow : kFastSelectWindowNumber))
    return Refuse(kMessageInvalidWindow, target, feedback);
  if (IsOpenAsCommonPopup(target)) return Refuse(kOpenAsCommonPopup, target, feedback);
  if (target == GetMessageBoardWindow()) return Refuse(kBoardPopupOnly, target, feedback);
  if (target == GetCommonPage()) return Refuse(kMessageInvalidWindow, target, feedback);
  if (strict == 1 && IsCommonPageEnabled() && !IsFullScreenWindow(target))
    return Refuse(kBaseMustBeFullScreen, target, feedback);
  // A window that can never fit the base window's pool is refused while the
  // old windows are still up.
  if (WindowFootprint(target) > LONGLONG(PoolSize(POOL_BASE_WINDOW))) {
    RejectFor(feedback);
    return 2;
  }

  // A full-screen target will cover the old windows, so closing them need not invalidate the
  // screen.
  const INT noRedraw = strict == 1 ? IsFullScreenWindow(target) : 0;
  // While this is set, indirect and direct window objects refuse to open the target as an embedded
  // window. It has to go back to -1 on each way out, or they would go on refusing it.
  M().w_dwChangingBaseWindow = target;
  INT open[kWindowListLimit];
  const INT count = GetOpenWindows(open, kWindowListLimit);
  const INT board = GetMessageBoardWindow();
  for (INT i = 0; i < count; ++i) {
    const INT n = open[i];
    if (IsWindowUnloaded(n)) continue;   // went with a window closed before it
    const INT kind = GetWindowKind(n);
    // The message board survives a base change, and common pop-ups do unless closeCommonPopups is
    // 1.
    const bool ordinary = (kind == WK_BASE || kind == WK_POPUP) && n != board;
    const bool commonPopup = (kind == WK_COMMON_POPUP || kind == WK_TOP_MOST) && closeCommonPopups == 1;
    if (!ordinary && !commonPopup) continue;
    TakeDownWindow(n, kind == WK_POPUP && M().w_bCommonPopupNumber > 0 ? 0 : noRedraw);
  }
  Link().PlcRequestQueuePurge();
  TaskBarPurge();
  SetShowWindowMode(0);
  // The new record and objects are built in this pool, so the old base window must be down and the
  // request queue purged before it is emptied.
  PoolReset(POOL_BASE_WINDOW);

  if (!OpenWindow(-1, target, POOL_BASE_WINDOW)) {
    M().w_dwChangingBaseWindow = -1;
    return 0;
  }
  SetWindowPool(target, POOL_BASE_WINDOW);
  SetWindowX(target, 0);
  SetWindowY(target, 0);
  if (sameIsDone == 1) {
    if (GivesFeedback(feedback)) BeepShort();
  } else {
    ClickFor(feedback);
    SetPreviousWindow(oldBase);
  }
  AllocWindowBuffer(target, POOL_BASE_WINDOW, FALSE);
  const INT common = GetCommonPage();
  if (IsCommonPageEnabled()) {
    SetWindowClipRect(common, GetWindowClipRect(target));
    SetWindowScreenArea(common, GetWindowScreenArea(target));
  }
  SetWindowKind(target, WK_BASE);
  SetWindowShowState(target, kShown);
  CancelObjectMessages(oldBase);
  SetBaseWindow(target);

  KernelLink& link = Link();
  // The parameter decides the order: 0 notifies the common page before the target's objects load,
  // 1 after, and any other value skips the notice.
  const bool commonAfter = SystemParameterByte(sp::kCommonWindowAbove) == 1;
  if (SystemParameterByte(sp::kCommonWindowAbove) == 0) NotifyCommonPageChange(common, target);
  link.DetachRequestFromWindow(caller);
  link.RegisterWindowReads(target, POOL_BASE_WINDOW);
  link.PlcRequestScheduler(0);
  LoadWindowObjects(target, FALSE);
  if (commonAfter) NotifyCommonPageChange(common, target);

  AddOpenWindow(target, POOL_BASE_WINDOW, 0);
  link.PollRestartAtWindow(target);
  // Dropped only after the target has joined the open windows.
  M().w_dwChangingBaseWindow = -1;
  link.PlcRequestScheduler(0);
  link.PlcRequestScheduler(0);
  SetShowWindowMode(0);
  EndWindowHitWalk(target);
  LocalWriteWord(kLocalBaseWindow, target);
  WritePendingClear();
  return 1;
}

INT ChangeFastSelectWindow(INT feedback, INT caller, INT target) {
  const INT old = GetFastSelectWindow();
  const INT refusal = PageChangeRefusal(feedback, target, old, kFastSelectWindowNumber, true);
  if (refusal >= 0) return refusal;

  KernelLink& link = Link();
  TimerStopWindowSeconds(old);
  link.UnregisterWindowReads(old);
  ForgetWindowAlarmDisplays(old);
  InvalidateWindowPatternId(old);
  // Order and position are read while the old record still exists. The new window takes them over
  // and so appears exactly where the old one was.
  const INT order = GetWindowOrder(old);
  const INT x = GetWindowX(old);
  const INT y = GetWindowY(old);
  link.DetachRequestFromWindow(caller);
  DropInputFocusOfWindow(old);
  CancelObjectMessages(old);
  PostObjectEvent(kTaskBarWindow, 0, OE_UPDATE_FASTSELECTWINDOW, 0);
  PostObjectEvent(kTaskBarWindow, 1, OE_UPDATE_FASTSELECTWINDOW, 0);
  SetWindowShowState(old, kMinimized);
  SetFastSelectWindow(target);
  ClickFor(feedback);

  // From here on the old window's data is gone. Its reads, timers, input focus and messages were
  // dropped above so that none of them can reach into the emptied pool.
  PoolReset(POOL_FAST_SELECT);
  link.PlcRequestQueuePurge();
  InsertOpenWindow(old, target, POOL_FAST_SELECT);
  // The old record lay in the pool just emptied: it must not be reached again.
  ReleaseWindowRecord(old);
  if (!OpenWindow(-1, target, POOL_FAST_SELECT)) return 0;
  SetWindowOrder(target, order);
  SetWindowX(target, x);
  SetWindowY(target, y);
  SetWindowPool(target, POOL_FAST_SELECT);
  AllocWindowBuffer(target, POOL_FAST_SELECT, FALSE);
  SetWindowKind(target, WK_FAST_SELECT);
  SetWindowShowState(target, kShown);
  link.RegisterWindowReads(target, POOL_FAST_SELECT);
  link.PlcRequestScheduler(0);
  LoadWindowObjects(target, FALSE);
  InvalidateWindow(target);
  RefreshScreen();
  CancelObjectMessages(target);
  EndWindowHitWalk(target);
  return 1;
}

INT ChangeCommonWindow(INT feedback, INT caller, INT target) {
  const INT old = GetCommonPage();
  const INT refusal = PageChangeRefusal(feedback, target, old, kCommonWindowNumber, false);
  if (refusal >= 0) return refusal;
  if (target == GetBaseWindow()) return Refuse(kMessageInvalidWindow, target, feedback);

  KernelLink& link = Link();
  const INT order = GetWindowOrder(old);
  // The common popups of the old window go with it; remembered before its
  // record goes.
  INT open[kWindowListLimit];
  const INT count = GetOpenWindows(open, kWindowListLimit);
  std::vector<INT> popups;
  for (INT i = 0; i < count; ++i) {
    const INT kind = GetWindowKind(open[i]);
    // Only direct children of the old common window are listed. Deeper pop-ups are found through
    // the child lists when their parent is taken down.
    if ((kind == WK_COMMON_POPUP || kind == WK_TOP_MOST) && GetWindowParent(open[i]) == old) popups.push_back(open[i]);
  }
  CloseWindow(1, old, 1);
  TimerStopWindowSeconds(old);
  link.UnregisterWindowReads(old);
  ForgetWindowAlarmDisplays(old);
  InvalidateWindowPatternId(old);
  link.DetachRequestFromWindow(caller);
  SetWindowShowState(old, kMinimized);
  link.PlcRequestQueuePurge();
  DropInputFocusOfWindow(old);
  CancelObjectMessages(old);
  ClickFor(feedback);

  SetCommonPage(target);
  PoolReset(POOL_COMMON_WINDOW);
  InsertOpenWindow(old, target, POOL_COMMON_WINDOW);
  // The old record lay in the pool just emptied.
  ReleaseWindowRecord(old);
  if (!OpenWindow(-1, target, POOL_COMMON_WINDOW)) return 0;
  SetWindowOrder(target, order);
  SetWindowPool(target, POOL_COMMON_WINDOW);
  link.RegisterWindowReads(target, POOL_COMMON_WINDOW);
  link.PlcRequestScheduler(0);
  SetWindowKind(target, WK_COMMON);
  SetWindowShowState(target, kShown);
  const INT base = GetBaseWindow();
  // The common page takes the base window's clip and screen area and gets no buffer of its own
  // here. That is why the base window is cleared and drawn again at the end.
  SetWindowClipRect(target, GetWindowClipRect(base));
  SetWindowScreenArea(target, GetWindowScreenArea(base));
  // Closing one pop-up may take others with it, so each is checked again before it is closed.
  for (INT n : popups)
    if (!IsWindowUnloaded(n) && IsWindowOpen(n)) TakeDownCommonPopup(n);
  AddOpenWindow(target, POOL_COMMON_WINDOW, 1);
  DrawWindowFrame(base, base);
  ClearWindow(base);
  DrawWindowObjects(base, TRUE);
  InvalidateWindow(base);
  RefreshScreen();
  return 1;
}

// forPrint opens the window for the print window instead of the screen: it uses that window's
// pool, a fixed position, and none of the pop-up slots. An open target is fine for printing, but
// for the screen it is turned down unless it is the hidden message board, which is restored.
INT OpenPopupWindow(INT feedback, INT parent, INT target, INT forPrint) {
  if (target < kFirstProjectWindow) {
    RejectFor(feedback);
    return 1;
  }
  const bool open = IsWindowOpen(target);
  if (open && forPrint == 1) return 1;
  if (open && forPrint == 0 && GetWindowShowState(target) != kHiddenBoard) {
    RejectFor(feedback);
    return 0;
  }
  if (IsWindowUndefined(target) || target == parent || (target == GetCommonPage() && IsCommonPageEnabled())) {
    if (parent == GetFastSelectWindow() && parent >= kFastSelectWindowNumber) RaiseSystemMessage(kMessageNotSupported, 0);
    RejectFor(feedback);
    return 0;
  }
  if (open) {
    // The hidden message board comes back at its defined position.
    ClickFor(feedback);
    const WindowRecord* w = GetWindowRecord(target);
    const INT x = w ? w->dwDefinedX : 0;
    const INT y = w ? w->dwDefinedY : 0;
    RestoreMessageBoard(parent, {x, y, x, y});
    return 1;
  }
  // Pool 0 means that no pop-up slot is free. The print window's pool was not taken here, so a
  // failed open below does not free it.
  const INT pool = forPrint ? GetWindowPool(kPrintWindow) : AllocWindowPoolSlot();
  if (pool == 0) {
    RejectFor(feedback);
    return 1;
  }
  ClickFor(feedback);
  PoolReset(pool);
  SetShowWindowMode(0);
  if (!OpenWindow(parent, target, pool)) {
    if (!forPrint) FreeWindowPoolSlot(pool);
    return 0;
  }
  SetWindowPool(target, pool);
  if (forPrint) {
    WindowRecord* w = GetWindowRecord(target);
    w->bBackColor = kPrintPopupBackground;
    w->bPattern = kPatternNone;
    w->bPatternColor = 0;
    AllocWindowBuffer(target, pool, TRUE);
    SetWindowKind(target, WK_PRELOADED);
    // Edges are inclusive: a window 320 wide reaches from 20000 to 20319.
    SetWindowPosition(target, kPrintPopupPosition, kPrintPopupPosition, kPrintPopupPosition + w->dwWidth - 1,
                      kPrintPopupPosition + w->dwHeight - 1);
    SetWindowScreenArea(target, GetWindowScreenRect(target));
    // ClosePopupWindow counts down again when called with poolMode 1, so a window opened for
    // printing has to be closed with that mode.
    SystemWindowCountUp();
  } else {
    AllocWindowBuffer(target, pool, FALSE);
    SetPopupKind(parent, target);
  }
  SetWindowShowState(target, kShown);
  Link().RegisterWindowReads(target, pool);
  LoadWindowObjects(target, FALSE);
  AddOpenWindow(target, pool, 0);
  SetShowWindowMode(0);
  Link().PollRestartAtWindow(target);
  return 1;
}

// poolMode 0 is a pop-up on the screen, whose slot is freed and emptied. poolMode 1 is a window
// opened for printing, whose pool stays as it is while the print marker is cleared. A window that
// is not open gives 2, a busy one 0 before anything has been closed.
INT ClosePopupWindow(INT window, INT poolMode, INT feedback) {
  WindowRecord* w = GetWindowRecord(window);
  if (!w || !IsWindowOpen(window)) {
    RejectFor(feedback);
    return 2;
  }
  if (IsWindowBusy(window)) return 0;
  // Children go first, since their list hangs on this window's record, which is released below.
  // They are closed as screen pop-ups, whatever the mode of the parent.
  CloseChildWindows(window, [](INT child) { ClosePopupWindow(child, 0, 0); });
  ClickFor(feedback);
  ForgetWindowAlarmDisplays(window);
  const INT pool = GetWindowPool(window);
  if (poolMode == 0) FreeWindowPoolSlot(pool);
  CloseWindow(0, window, 0);
  Link().UnregisterWindowReads(window);
  ReleaseWindowRecord(window);
  DropInputFocusOfWindow(window);
  TaskButtonRemove(window);
  if (poolMode == 1) {
    SystemWindowCountDown();
    M().w_dwPrintingWindow = -1;
  } else if (IsPopupSlotPool(pool)) {
    PoolReset(pool);
  }
  return 1;
}

// The first row below the screen hides the window without closing it: with 480 rows its top
// becomes 480.
void MinimizeWindow(INT window) { PlaceWindow(window, 0, GetScreenHeight(), kPlaceMinimize); }

void RestoreWindow(INT window) {
  // Climbs to the topmost minimised ancestor and restores that one. If C was opened from B and B
  // from A, and both A and B are minimised, a call for C places A. The climb ends at a parent that
  // is missing, unloaded or not minimised, and after 256 rounds at the latest.
  INT n = window;
  for (INT guard = 0; guard < kWindowListLimit; ++guard) {
    const INT parent = GetWindowParent(n);
    if (parent < 0 || IsWindowUnloaded(parent) || GetWindowShowState(parent) != kMinimized) break;
    n = parent;
  }
  Link().PollRestartAtWindow(n);
  PlaceWindow(n, GetWindowRestoreX(n), GetWindowRestoreY(n), kPlaceRestore);
}

// Shrinks the window towards the object's rectangle. The step count is a signed byte, and below 1
// the animation is skipped, as it is when the object has no rectangle. The window's objects are
// told of the minimising in each case.
void AnimateMinimize(INT window, INT keyIndex, INT objectWindow, INT objectIndex) {
  ResetDoubleClickPoint();
  const INT steps = SystemParameterSignedByte(kMinimizeSteps);
  ZoomEnds ends;
  if (steps >= 1 && ZoomEndsOf(window, objectWindow, objectIndex, &ends)) {
    const INT style = SystemParameterByte(kZoomStyle);
    Zoom(ends.window, ends.object, steps, style, FunctionKeyShape(GetWindowObject(window, keyIndex)));
  }
  BroadcastWindowEvent(window, kEventWindowMinimized, 0);
}

void AnimateRestore(INT window, INT, INT objectWindow, INT objectIndex) {
  ResetDoubleClickPoint();
  const INT steps = SystemParameterSignedByte(kRestoreSteps);
  ZoomEnds ends;
  // Runs the other way round, from object to window, and with style 0, for which ZoomFrame does
  // not use the shape number.
  if (steps >= 1 && ZoomEndsOf(window, objectWindow, objectIndex, &ends))
    Zoom(ends.object, ends.window, steps, 0, 0xFFFF);
  BroadcastWindowEvent(window, kEventWindowRestored, 0);
}
