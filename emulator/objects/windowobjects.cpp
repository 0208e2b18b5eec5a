/*
 * Shows one window inside another, either the window whose number a PLC word holds or a fixed
 * window switched by a PLC bit. An arriving value reaches a handler, which stores the request in
 * the object's record and lets IndirectUpdate or DirectShowOrHide compare it with what is on
 * screen. Both go through OpenEmbedded and CloseEmbedded, which pair each pop-up pool slot taken
 * with its release. The message board is the exception: it is minimised and restored, not closed.
 * bShown is shared with the data arrival, so clearing it makes a postponed change come up again.
 */
#include "emulator/objects/windowobjects.h"

#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"
#include "emulator/objects/taskbar.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kTypeIndirect = 19;
constexpr INT kTypeDirect = 20;

IndirectWindowRecord& IndirectOf(ObjectRecord* object) { return *reinterpret_cast<IndirectWindowRecord*>(object); }
DirectWindowRecord& DirectOf(ObjectRecord* object) { return *reinterpret_cast<DirectWindowRecord*>(object); }

// Keeps a handler from acting again when it is reached through the window
// it opens or closes.
class DepthGuard {
 public:
  // The first entry finds the counter at 0 and acts; a nested one finds 1 or more and counts as
  // re-entered. Both count down on leaving. The guard refers to the counter in the object's
  // record, so that record must outlive the call.
  explicit DepthGuard(signed char& depth) : m_depth(depth) { m_bReentered = m_depth++ >= 1; }
  ~DepthGuard() { --m_depth; }
  bool Reentered() const { return m_bReentered; }

 private:
  signed char& m_depth;
  bool m_bReentered;
};

bool OpenHere(INT n) { return n >= kFirstProjectWindow && IsWindowOpen(n); }

// Closes an embedded window and gives back everything it held.
void CloseEmbedded(INT n, INT noInvalidate) {
  ForgetWindowAlarmDisplays(n);
  // The pool number is read before the record is released, and the pool is emptied last, when no
  // later step needs the window's data.
  const INT pool = GetWindowPool(n);
  FreeWindowPoolSlot(pool);
  Link().UnregisterWindowReads(n);
  CloseWindow(noInvalidate, n, 0);
  ReleaseWindowRecord(n);
  DropInputFocusOfWindow(n);
  TaskButtonRemove(n);
  PoolReset(pool);
}

// Opens `n` as a pop-up child of `holder` over the object's rectangle; the
// size too when `sized`. False when it did not open (a window that opened
// halfway is closed again and its slot given back).
bool OpenEmbedded(INT holder, INT n, const ObjectRect& rect, bool sized, bool follow) {
  // Each failure after this point has to give the slot back, directly or through CloseEmbedded, or
  // the few pop-up slots would run out.
  const INT pool = AllocWindowPoolSlot();
  if (pool == 0) return false;
  PoolReset(pool);
  SetShowWindowMode(0);
  if (!OpenWindow(holder, n, pool)) {
    FreeWindowPoolSlot(pool);
    if (!IsWindowUnloaded(n) && !IsWindowOpen(n)) CloseEmbedded(n, 1);
    return false;
  }
  SetWindowPool(n, pool);
  const INT x = GetWindowX(holder) + rect.nLeft;
  const INT y = GetWindowY(holder) + rect.nTop;
  if (sized) {
    SetWindowPosition(n, x, y, GetWindowX(holder) + rect.nRight, GetWindowY(holder) + rect.nBottom);
  } else {
    SetWindowX(n, x);
    SetWindowY(n, y);
  }
  if (!AllocWindowBuffer(n, pool, FALSE)) {
    CloseEmbedded(n, 1);
    return false;
  }
  SetPopupKind(holder, n);
  // Under a minimised holder the new window starts minimised too. Its restore position comes from
  // the holder's restore position, as the current one is not where the holder will reappear.
  if (GetWindowShowState(holder) == kMinimized) {
    SetWindowRestoreX(n, GetWindowRestoreX(holder) + rect.nLeft);
    SetWindowRestoreY(n, GetWindowRestoreY(holder) + rect.nTop);
    SetWindowShowState(n, kMinimized);
  } else {
    SetWindowShowState(n, kShown);
  }
  if (follow) SetWindowOffset(n, rect.nLeft, rect.nTop);
  Link().RegisterWindowReads(n, pool);
  LoadWindowObjects(n, FALSE);
  if (!AddOpenWindow(n, pool, 0)) {
    CloseEmbedded(n, 1);
    return false;
  }
  SetShowWindowMode(0);
  Link().PollRestartAtWindow(n);
  return true;
}

bool HiddenBoard(INT n) { return n == GetMessageBoardWindow() && GetWindowShowState(n) == kHiddenBoard; }

// A number below kFirstProjectWindow removes the window shown, any other replaces it. The target
// is checked before the current window is closed, so an undefined or already open target leaves
// the current one up.
INT IndirectUpdate(INT holder, IndirectWindowRecord& o, INT r) {
  const INT current = o.nCurrent;
  const bool currentUp = OpenHere(current);
  if (r < kFirstProjectWindow) {
    if (!currentUp) return 1;
    if (current == GetBaseWindow()) return 0;
    if (current == GetMessageBoardWindow()) {
      MinimizeMessageBoard(current);
    } else if (IsWindowBusy(current)) {
      // A busy window still has reads or writes outstanding and stays up. nCurrent is kept, and
      // with bShown cleared the next arrival is handled even if the word has not changed.
      o.bShown = 0;
      return 1;
    } else {
      CloseEmbedded(current, 0);
      o.bShown = 0;
    }
    o.nCurrent = -1;
    return 1;
  }
  if ((IsWindowOpen(r) && !HiddenBoard(r)) || r == w_stScreenManager.w_dwChangingBaseWindow || IsWindowUndefined(r))
    return 0;
  if (currentUp) {
    // When the old window sits where the new one will open, its area need not be invalidated,
    // because the new window covers the same rectangle.
    const bool same = GetWindowX(current) == GetWindowX(holder) + o.rect.nLeft &&
                      GetWindowY(current) == GetWindowY(holder) + o.rect.nTop;
    if (current == GetMessageBoardWindow()) {
      MinimizeMessageBoard(current);
    } else if (IsWindowBusy(current)) {
      o.bShown = 0;
      return 0;
    } else {
      CloseEmbedded(current, same ? 1 : 0);
      o.bShown = 0;
    }
    o.nCurrent = -1;
  }
  if (HiddenBoard(r)) {
    o.nCurrent = r;
    RestoreMessageBoard(holder, ToKernelRect(o.rect));
    return 1;
  }
  // Recorded before opening, as loading the window runs other objects' code, and taken back if the
  // open fails.
  o.nCurrent = r;
  if (!OpenEmbedded(holder, r, o.rect, true, false)) {
    o.nCurrent = -1;
    return 1;
  }
  o.bShown = 1;
  return 1;
}

INT DirectShowOrHide(INT holder, DirectWindowRecord& o) {
  if (GetPendingWriteCount() != 0) {
    // Not now: the next arrival of the bit asks again.
    o.bShown = 0;
    return 1;
  }
  const INT n = o.wWindow;
  if (o.wBit == 1) {
    if ((IsWindowOpen(n) && !HiddenBoard(n)) || n == w_stScreenManager.w_dwChangingBaseWindow ||
        IsWindowUndefined(n))
      return 0;
    if (HiddenBoard(n)) {
      RestoreMessageBoard(holder, ToKernelRect(o.rect));
      return 1;
    }
    // The window keeps its defined size, unlike an indirect one, and its offset in the holder is
    // recorded.
    if (!OpenEmbedded(holder, n, o.rect, false, true)) return 1;
    o.bShown = 1;
    o.bOpened = 1;
    return 1;
  }
  if (n == GetBaseWindow()) return 0;
  if (!IsWindowOpen(n)) return 1;
  if (IsWindowBusy(n)) {
    o.bShown = 0;
    return 1;
  }
  if (GetScreenWindowNumber() <= 1) return 0;
  if (n == GetMessageBoardWindow()) {
    MinimizeMessageBoard(n);
  } else if (!IsWindowInChain(holder, n)) {
    CloseEmbedded(n, 0);
    o.bShown = 0;
    o.bOpened = 0;
  }
  return 1;
}

void ShowOverlay(INT kind, INT window, INT index, ObjectRecord* head, PlcAddressRef* address, const ObjectRect& rect) {
  ObjectOverlay(kind, 0, window, index, head, address, rect);
}

}  // namespace

INT IndirectWindowHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  if (!object) return 1;
  IndirectWindowRecord& o = IndirectOf(object);
  DepthGuard depth(o.cDepth);
  if (depth.Reentered()) return 1;
  switch (event) {
    case OE_DRAW_PLC_WORD:
    case OE_DRAW_PLC_WORD_WINDOW_INIT:
      // With numbering from one, word 1 means window 10, the first project window. The result is
      // cut to 16 signed bits, so a word of 40000 turns negative and removes the window like any
      // number below 10.
      o.sRequested = SHORT(SystemParameterByte(sp::kWindowsFromOne) ? o.wValue + 9 : o.wValue);
      return IndirectUpdate(window, o, o.sRequested);
    case OE_WINDOW_CLOSE:
      // 0 is passed whatever the numbering setting, so closing the holder takes the embedded
      // window down.
      o.sRequested = 0;
      return IndirectUpdate(window, o, 0);
    case OE_WINDOW_LOAD:
    case OE_PAGE_CHANGE:
    case OE_PRINT_OBJECT_TEXT:
      ClipToObject(window, o.rect);
      ShowOverlay(kOverlayWord, window, index, object, &o.address, o.rect);
      return 1;
    case OE_REDRAW:
      ShowOverlay(kOverlayWord, window, index, object, &o.address, o.rect);
      return 1;
    default:
      return 1;
  }
}

INT DirectWindowHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  if (!object) return 1;
  DirectWindowRecord& o = DirectOf(object);
  DepthGuard depth(o.cDepth);
  if (depth.Reentered()) return 1;
  switch (event) {
    case OE_DRAW_PLC_BIT:
    case OE_DRAW_PLC_BIT_WINDOW_INIT:
      o.wBit = o.bCacheBit;
      return DirectShowOrHide(window, o);
    case OE_WINDOW_CLOSE:
      o.wBit = 0;
      return DirectShowOrHide(window, o);
    case OE_WINDOW_LOAD:
    case OE_PRINT_OBJECT_TEXT:
      ClipToObject(window, o.rect);
      ShowOverlay(kOverlayBit, window, index, object, &o.address, o.rect);
      return 1;
    case OE_REDRAW:
      ShowOverlay(kOverlayBit, window, index, object, &o.address, o.rect);
      return 1;
    case kEventShownAgain:
      if (o.bOpened == 1) {
        SetWindowRestoreX(o.wWindow, GetWindowX(o.wWindow));
        SetWindowRestoreY(o.wWindow, GetWindowY(o.wWindow));
      }
      return 1;
    default:
      return 1;
  }
}

namespace {

// With -1 no window counts as shown, so the first word closes nothing.
void OpenIndirect(INT, INT, ObjectRecord* object, const BYTE*, INT) { IndirectOf(object).nCurrent = -1; }
void OpenDirect(INT, INT, ObjectRecord* object, const BYTE*, INT) { DirectOf(object).wBit = 0xFFFF; }

BOOL IndirectFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  IndirectWindowRecord& o = IndirectOf(object);
  SetArrivalFields(fields, o.address.bQualifier, &o.bShown, &o.wValue, sizeof o.wValue);
  // bShown serves as arrival flag and as state byte, which is how clearing it in IndirectUpdate
  // reaches the arrival code.
  fields->pbState = &o.bShown;
  return TRUE;
}

BOOL DirectFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  DirectWindowRecord& o = DirectOf(object);
  SetArrivalFields(fields, o.address.bQualifier, &o.bShown, &o.bCacheBit, 1);
  fields->pbState = &o.bShown;
  return TRUE;
}

}  // namespace

void InstallWindowObjects() {
  ObjectHandlerTable[kTypeIndirect] = IndirectWindowHandler;
  ObjectHandlerTable[kTypeDirect] = DirectWindowHandler;
  ObjectOpenInitTable[kTypeIndirect] = OpenIndirect;
  ObjectOpenInitTable[kTypeDirect] = OpenDirect;
  ObjectArrivalFieldsTable[kTypeIndirect] = IndirectFields;
  ObjectArrivalFieldsTable[kTypeDirect] = DirectFields;
  ObjectRecordSizeTable[kTypeIndirect] = INT(sizeof(IndirectWindowRecord));
  ObjectRecordSizeTable[kTypeDirect] = INT(sizeof(DirectWindowRecord));
}
