/*
 * Filters touch events into a ring and later delivers them to the window objects under the point.
 * TouchIntake drops events it can't accept, may turn a press into a double click and appends the
 * rest; the kernel takes them out through PopTouchEvent and calls the handler of their kind. A
 * handler finds the window, offers the point to the whiteboard hook and then calls the objects it
 * hits. Two static states link these steps: the touch state holds the ring and the last down's
 * window, which a later up relies on, and the capture state diverts downs to one object.
 */
#include "emulator/kernel/touchintake.h"

#include <cstdlib>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

// The handlers pass these on as the whiteboard's mode, so the values have to match the ones its
// handler switches on.
constexpr INT kDown = 0;
constexpr INT kUp = 1;
constexpr INT kMove = 2;
constexpr INT kDoubleClick = 3;
constexpr INT kBusyRing = 1000;
constexpr INT kNoWakeBit = 9051;
constexpr INT kTouchXWord = 9052;
constexpr INT kTouchYWord = 9053;
constexpr INT kCornerWindow = 2;
constexpr INT kTaskBarWindow = 3;
constexpr INT kSystemMessageWindow = 5;
constexpr INT kFunctionKey = 12;
constexpr INT kAlarmDisplay = 21;
constexpr INT kTaskBar = 35;
constexpr INT kTouchQueueFull = 10016;
constexpr INT kKindTenWindow = 10;

// The ring's fill count reaches kTouchQueueSize itself, so that size has to stay within a BYTE.
// bSwallow counts events still to be dropped, of whatever kind they turn out to be.
struct TouchState {
  TouchEvent aQueue[kTouchQueueSize];
  BYTE bCount = 0;
  BYTE bHead = 0;
  BYTE bSwallow = 0;
  BYTE bPressed = 0;
  INT nLastKind = 0;
  INT nLastX = 0;
  INT nLastY = 0;
  INT nDownWindow = -1;
  INT nDownCommonWindow = -1;
};

// Only bCaptured says whether a capture is in force. The window, index, object and points keep
// their old values after a release, so test the flag before relying on them.
struct CaptureState {
  BYTE bCaptured = 0;
  INT nWindow = -1;
  INT nIndex = -1;
  ObjectRecord* pObject = nullptr;
  INT nStartX = 0;
  INT nStartY = 0;
  INT nX = 0;
  INT nY = 0;
};

TouchState s_stTouch;
CaptureState s_stCapture;
WhiteboardTouchHandler s_pfnWhiteboard = nullptr;
void (*s_pfnStrokeReset)(BOOL) = nullptr;

// Copies of posted touch points: one per message the normal ring can hold,
// so a copy outlives its message.
TouchPoint s_aPoints[kNormalRingSize];
INT s_nNextPoint = 0;

// For messages that are handled after the caller has returned, when a point on its stack would be
// gone. The slot is overwritten after kNormalRingSize further calls.
LPARAM PostedPoint(INT x, INT y) {
  TouchPoint& p = s_aPoints[s_nNextPoint];
  s_nNextPoint = (s_nNextPoint + 1) % kNormalRingSize;
  p = {x, y};
  return LPARAM(&p);
}

// Returns 0, meaning not taken, when no handler is set or the touch is captured, so a captured
// touch never draws or erases.
INT Whiteboard(INT mode, INT window, INT x, INT y) {
  return s_pfnWhiteboard && !s_stCapture.bCaptured ? s_pfnWhiteboard(mode, window, x, y, 1) : 0;
}

bool TouchMessagesOn() { return SystemParameterByte(sp::kTouchMessages) == 1 && IsWindowOpen(kCornerWindow); }

void PostTouchMessage(INT event) {
  if (TouchMessagesOn()) PostObjectEvent(kTaskBarWindow, PopupSlotCount(), event, 0);
}

void ReleaseCapture() { s_stCapture.bCaptured = 0; }

// Also notes the common page when the walk starts on the base window with that page enabled, and
// -1 otherwise. TouchUp reads this to decide whether a release may go to the common page.
void StartHitWalks(INT w) {
  StartWindowHitWalk(w);
  s_stTouch.nDownCommonWindow = w == GetBaseWindow() && IsCommonPageEnabled() ? GetCommonPage() : -1;
}

// Step 3 of a down with the touch captured. True when the down is finished.
bool CapturedDown(INT w, INT x, INT y, bool parentTestAlways) {
  CaptureState& c = s_stCapture;
  if (!IsWindowOpen(c.nWindow)) {
    ReleaseCapture();
    return false;
  }
  s_stTouch.nDownWindow = c.nWindow;
  const bool otherKindTen = w >= 0 && GetWindowKind(w) == kKindTenWindow && w != c.nWindow &&
                            GetWindowKind(c.nWindow) != kKindTenWindow;
  // A down in one of these windows ends the capture. The captured object gets its up first, so
  // that it sees the touch end, and false lets the down go on to the window really touched.
  if (w == kCornerWindow || w == kTaskBarWindow || (w == GetFastSelectWindow() && w != c.nWindow) ||
      w == kSystemMessageWindow || otherKindTen) {
    TouchPoint point{x, y};
    SendObjectEvent(c.nWindow, c.nIndex, OE_TOUCH_UP, LPARAM(&point));
    ReleaseCapture();
    return false;
  }
  // A captured object that isn't a function key gets no further down, yet the down counts as
  // finished and reaches no other object.
  if (!c.pObject || GetObjectRecordType(c.pObject) != kFunctionKey) return true;
  const INT parent = GetWindowParent(c.nWindow);
  // A key whose window is cut off by its parent can't be pressed through the hidden part: a point
  // outside the parent's visible area is refused, and the capture stays.
  if ((parentTestAlways || IsWindowClippedToParent(c.nWindow)) && parent >= 0 && IsWindowOpen(parent)) {
    const KernelRect area = GetWindowVisibleRect(parent);
    if (!PointInRect(x, y, area.nLeft, area.nTop, area.nRight, area.nBottom)) {
      KeyReject();
      return true;
    }
  }
  TouchPoint point{x, y};
  SendObjectEvent(c.nWindow, c.nIndex, OE_TOUCH_DOWN, LPARAM(&point));
  return true;
}

// Calls the first object under the point at once with `first`; the others
// get `rest` through the normal ring. Returns the number of objects found.
INT WalkObjects(INT w, INT x, INT y, INT first, INT rest) {
  INT found = 0;
  INT index = -1;
  INT window = w;
  while (HitTestWindow(w, x, y, &index, &window)) {
    if (found++ == 0) {
      // SendObjectEvent runs the handler before it returns, so a local point will do here; the
      // posted events below need PostedPoint.
      TouchPoint point{x, y};
      SendObjectEvent(window, index, first, LPARAM(&point));
    } else {
      PostObjectEvent(window, index, rest, PostedPoint(x, y));
    }
  }
  EndWindowHitWalk(w);
  return found;
}

}  // namespace

// ---- Intake --------------------------------------------------------------------

void TouchIntake(INT kind, INT x, INT y) {
  KernelWake();
  TouchState& t = s_stTouch;
  if (IsTouchLocked() && kind == kDown) {
    KeyReject();
    return;
  }
  // Refuses touches while the object queue is this full. A refused down also marks one later event
  // to be swallowed, normally its own up, so that objects don't get a release without a press.
  if (GetObjectQueueCount() >= kBusyRing) {
    KeyReject();
    if (kind == kDown) ++t.bSwallow;
    return;
  }
  BacklightSaverRestart();
  if (t.bSwallow > 0) {
    --t.bSwallow;
    return;
  }
  // With the backlight off a press only lights the panel: it isn't queued, and the next event is
  // swallowed with it. If the no-wake bit is set, the press is dropped and the panel stays dark.
  if (kind == kDown && IsBacklightOff()) {
    if (LocalGetBit(kNoWakeBit)) return;
    ++t.bSwallow;
    BacklightOn();
    return;
  }
  // Without a screen size service both sizes stay 0, and every point counts as outside and is
  // dropped.
  INT width = 0;
  INT height = 0;
  if (g_stKernelServices.pfnScreenSize) g_stKernelServices.pfnScreenSize(&width, &height);
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  if (t.bCount >= kTouchQueueSize || Link().PlcCommandQueueBusy()) {
    if (kind == kDown) KeyReject();
    if (IsWindowOpen(kCornerWindow)) RaiseSystemMessage(kTouchQueueFull, 0);
    return;
  }
  // Both distances must be strictly below the limit: with a limit of 10 and the last point at x =
  // 100, a press at 109 can be a double click and one at 110 can't. The last point is that of the
  // latest queued event of any kind, moves and ups included.
  if (kind == kDown && GetDoubleClickCounter() < SystemParameterDword(sp::kDoubleClickTime) &&
      std::abs(x - t.nLastX) < SystemParameterByte(sp::kDoubleClickDistance) &&
      std::abs(y - t.nLastY) < SystemParameterByte(sp::kDoubleClickDistance)) {
    kind = kDoubleClick;
    ResetDoubleClickCounter();
  }
  t.nLastKind = kind;
  t.nLastX = x;
  t.nLastY = y;
  if (kind == kDown) ResetDoubleClickCounter();
  if ((kind == kDown || kind == kUp) && s_pfnStrokeReset) s_pfnStrokeReset(FALSE);
  LocalWriteWord(kTouchXWord, x);
  LocalWriteWord(kTouchYWord, y);
  // With the head at 98 and 5 events waiting, the new one goes to slot 103 % 100 = 3. The full
  // check above keeps it from overwriting the head.
  t.aQueue[(t.bHead + t.bCount) % kTouchQueueSize] = {kind, x, y};
  ++t.bCount;
}

void GetLastTouchPoint(INT* x, INT* y) {
  if (x) *x = s_stTouch.nLastX;
  if (y) *y = s_stTouch.nLastY;
}

INT GetTouchQueueCount() { return s_stTouch.bCount; }

TouchEvent PopTouchEvent() {
  TouchState& t = s_stTouch;
  // An empty ring gives a default event, so callers have to test GetTouchQueueCount first.
  if (t.bCount == 0) return {};
  const TouchEvent event = t.aQueue[t.bHead];
  t.bHead = BYTE((t.bHead + 1) % kTouchQueueSize);
  --t.bCount;
  return event;
}

// ---- Handlers ----------------------------------------------------------------------

void TouchDown(INT x, INT y) {
  INT w = WindowAtPoint(x, y);
  Whiteboard(kDown, w, x, y);
  s_stTouch.nDownWindow = w;
  StartHitWalks(w);
  if (s_stCapture.bCaptured && CapturedDown(w, x, y, false)) return;
  if (w < 0) return;
  if (GetMonopolyCount(w) == 0) {
    RaiseWindow(w, 1, 1, 0, 0);
    // The walk is started afresh because the window has just been raised since the first start.
    StartHitWalks(w);
    if (WalkObjects(w, x, y, OE_TOUCH_DOWN, OE_TOUCH_DOWN_NO_BEEP) > 0) return;
  } else {
    KeyReject();
  }
  PostTouchMessage(OE_TOUCH_NO_OBJECT_DOWN_MESSAGE);
}

void TouchUp(INT x, INT y) {
  PostTouchMessage(OE_TOUCH_UP_MESSAGE);
  const ScreenManager& m = w_stScreenManager;
  // The up normally goes to the window of the down, even if the finger has slid off it; with
  // writes pending, the window now under the point is used instead.
  INT w = m.w_bCountPendingWrites ? WindowAtPoint(x, y) : s_stTouch.nDownWindow;
  if (!IsWindowOpen(w)) {
    if (!IsCommonPageEnabled()) return;
    const bool downOnBase = s_stTouch.nDownCommonWindow >= 0;
    w = GetCommonPage();
    // With that window not open, the common page gets the up only if writes are pending or the
    // down was on the base window.
    if (m.w_bCountPendingWrites == 0 && !downOnBase) return;
  }
  if (Whiteboard(kUp, w, x, y) == 1) return;
  if (s_stCapture.bCaptured) return;
  StartHitWalks(w);
  if (w < 0 || GetMonopolyCount(w) != 0) return;
  WalkObjects(w, x, y, OE_TOUCH_UP, OE_TOUCH_UP);
}

void TouchMove(INT x, INT y) { Whiteboard(kMove, WindowAtPoint(x, y), x, y); }

void TouchDoubleClick(INT x, INT y) {
  const INT w = WindowAtPoint(x, y);
  // A second press in another window is an ordinary down. The test precedes the whiteboard call
  // because TouchDown makes its own, and the board would otherwise see the press twice.
  if (w != s_stTouch.nDownWindow) {
    TouchDown(x, y);
    return;
  }
  Whiteboard(kDoubleClick, w, x, y);
  StartHitWalks(w);
  if (w < 0) return;
  if (s_stCapture.bCaptured && CapturedDown(w, x, y, true)) return;
  if (GetMonopolyCount(w) != 0) {
    KeyReject();
    return;
  }
  INT index = -1;
  INT window = w;
  while (ObjectRecord* object = HitTestWindow(w, x, y, &index, &window)) {
    const INT type = GetObjectRecordType(object);
    TouchPoint point{x, y};
    // Alarm displays and task bars get a real double click; other types get a second down, so
    // quick repeated presses on a key all count. Unlike in WalkObjects, each object hit is called
    // at once.
    SendObjectEvent(window, index, type == kAlarmDisplay || type == kTaskBar ? OE_TOUCH_DBCLICK : OE_TOUCH_DOWN,
                    LPARAM(&point));
  }
  EndWindowHitWalk(w);
}

// ---- Capture ---------------------------------------------------------------------------

BOOL IsTouchCaptured() { return s_stCapture.bCaptured; }
// Sets the flag alone; the object should be set with SetTouchCaptureObject before the next down,
// which reads it.
void SetTouchCaptured(BOOL flag) { s_stCapture.bCaptured = flag ? 1 : 0; }
void SetTouchCaptureObject(INT window, INT index, ObjectRecord* object) {
  s_stCapture.nWindow = window;
  s_stCapture.nIndex = index;
  s_stCapture.pObject = object;
}
INT GetTouchCaptureWindow() { return s_stCapture.nWindow; }
INT GetTouchCaptureIndex() { return s_stCapture.nIndex; }
ObjectRecord* GetTouchCaptureObject() { return s_stCapture.pObject; }
void SetTouchCaptureStart(INT x, INT y) {
  s_stCapture.nStartX = x;
  s_stCapture.nStartY = y;
}
void SetTouchCapturePoint(INT x, INT y) {
  s_stCapture.nX = x;
  s_stCapture.nY = y;
}
INT GetTouchCaptureDeltaX() { return s_stCapture.nX - s_stCapture.nStartX; }
INT GetTouchCaptureDeltaY() { return s_stCapture.nY - s_stCapture.nStartY; }
void ReleaseTouchCaptureOfWindow(INT window) {
  if (s_stCapture.nWindow == window) ReleaseCapture();
}

// ---- State ------------------------------------------------------------------------------

INT GetTouchDownWindow() { return s_stTouch.nDownWindow; }
void SetTouchDownWindow(INT window) { s_stTouch.nDownWindow = window; }
void SetTouchDownCommonWindow(INT window) { s_stTouch.nDownCommonWindow = window; }
void SetTouchPressed(BYTE flag) { s_stTouch.bPressed = flag; }
BYTE GetTouchPressed() { return s_stTouch.bPressed; }
INT GetLastTouchKind() { return s_stTouch.nLastKind; }

void ResetDoubleClickPoint() {
  INT width = 0;
  INT height = 0;
  if (g_stKernelServices.pfnScreenSize) g_stKernelServices.pfnScreenSize(&width, &height);
  // Puts the last point out of reach, so the next press can't become a double click: with a width
  // of 320 and a limit of 10 it becomes 330, at least 11 from any valid x.
  s_stTouch.nLastX = width + SystemParameterByte(sp::kDoubleClickDistance);
}

// Empties the ring and forgets swallowed events and the down window, but leaves a capture in
// force; TouchCaptureReset ends that.
void TouchStateReset() {
  s_stTouch = TouchState{};
  if (s_pfnStrokeReset) s_pfnStrokeReset(TRUE);
}

void TouchCaptureReset() { s_stCapture.bCaptured = 0; }

void SetWhiteboardTouchHandler(WhiteboardTouchHandler handler) { s_pfnWhiteboard = handler; }
void SetWhiteboardStrokeReset(void (*reset)(BOOL)) { s_pfnStrokeReset = reset; }

// The whiteboard hooks are set separately and looked up at each call, so they may be set before or
// after this.
void InstallTouchIntake() {
  KernelServices& s = g_stKernelServices;
  s.pfnGetTouchQueueCount = GetTouchQueueCount;
  s.pfnPopTouchEvent = PopTouchEvent;
  s.pfnTouchDown = TouchDown;
  s.pfnTouchUp = TouchUp;
  s.pfnTouchMove = TouchMove;
  s.pfnTouchDoubleClick = TouchDoubleClick;
  s.pfnReleaseTouchCapture = ReleaseTouchCaptureOfWindow;
}
