/*
 * Runs the task bar: a strip window with a button for each registered window, and a small window
 * whose two corner buttons show or hide the strip and the fast-select window. CreateTaskBarWindow
 * builds the strip's definition, function keys register windows through TaskButtonAdd, and
 * TaskBarLayout shares the width among the slots in use. A slot's number is also the index of its
 * button object, so removing a slot shifts the later ones and tells their windows the new number.
 * TaskBarHandler turns touches into raising, restoring or minimizing; TaskCornerHandler moves its
 * target at once or in timer steps.
 */
#include "emulator/objects/taskbar.h"

#include <algorithm>
#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/textrender.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"
#include "emulator/objects/windowservices.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace sp = hmi::sysparam;
namespace of = hmi::objfile;

namespace {

constexpr INT kTypeTaskButton = 35;
constexpr INT kTypeCorner = 36;

// These constants from 40 to 55, and kSharedButtonWidth, are passed to SystemParameterByte; they
// select parameter bytes and are not sizes or periods themselves.
constexpr INT kTaskPageSlidePeriod = 40;
constexpr INT kTaskBarSlidePeriod = 41;
constexpr INT kCornerInsetX = 46;
constexpr INT kCornerInsetY = 47;
constexpr INT kButtonInsetX = 52;
constexpr INT kButtonInsetY = 53;
constexpr INT kTaskPageDirection = 54;
constexpr INT kTaskBarDirection = 55;
constexpr INT kSharedButtonWidth = 104;

// The two events move the corner window below the screen and back up; their data is 0 when the
// screen is to be refreshed at once.
constexpr INT kEventCornerBelow = 67;
constexpr INT kEventCornerUp = 68;

constexpr BYTE kCornerTaskBar = 0;
constexpr BYTE kCornerTaskPage = 1;

// Links a strip button to its window and to the function key that registered it. The key pointer
// is compared with the window's current record before use, see SlotKey.
struct TaskSlot {
  INT nWindow = 0;
  INT nKeyIndex = 0;
  ObjectRecord* pKey = nullptr;
};

// Entries below s_nCount are in use, without gaps; those above may hold old values.
TaskSlot s_aSlots[kTaskSlotCount];
INT s_nCount = 0;

// Side 0 puts the corner window at the left edge and fills the strip from the left; otherwise both
// are mirrored.
INT Side() { return SystemParameterByte(sp::kTaskBarSide); }
BYTE BarColour() { return SystemParameterByte(sp::kTaskBarColour); }

// The task-button objects window 3 holds (system parameter +51).
INT ButtonObjectCount() { return PopupSlotCount(); }

// The extra objects of the strip, in their record order.
struct Extra {
  WORD wTag;
  bool bOn;
};

// The order here is the order of the records in the strip's definition. The first is the
// touch-message object, which TaskBarHandler addresses as the one right after the buttons.
std::vector<Extra> Extras() {
  return {{of::Tag('L', 'T'), SystemParameterByte(sp::kTouchMessages) == 1},
          {of::Tag('M', 'C'), SystemParameterByte(sp::kCpuMonitor) == 1},
          {of::Tag('M', 'A'), SystemParameterByte(sp::kAlarmIndicator) == 1}};
}

INT ExtraCount() {
  INT k = 0;
  for (const Extra& e : Extras()) k += e.bOn ? 1 : 0;
  return k;
}

// A negative height counts as 0, so the size sums that use it stay valid.
INT CornerHeight() { return std::max(GetDefinedWindowHeight(kTaskBarWindow), 0); }
INT CornerWidth() { return std::max(GetDefinedWindowWidth(kTaskBarWindow), 0); }

// True for a slot in use; handlers call it with the object index, which may lie past the count.
bool Live(INT i) { return i >= 0 && i < s_nCount; }

// The key that registered slot i, while it is still the record of its window.
FunctionKeyRecord* SlotKey(INT i) {
  if (!Live(i)) return nullptr;
  const TaskSlot& slot = s_aSlots[i];
  ObjectRecord* key = GetWindowObject(slot.nWindow, slot.nKeyIndex);
  // A key whose window has been reloaded may have another address or type, and the old pointer
  // must then not be used. Null makes the drawing code skip the key.
  if (!key || key != slot.pKey || GetObjectRecordType(key) != kFunctionKeyType) return nullptr;
  return reinterpret_cast<FunctionKeyRecord*>(key);
}

// Null for an object of another type, which lets TaskBarLayout walk over the extra objects of the
// strip.
TaskButtonRecord* ButtonOf(INT i) {
  ObjectRecord* object = GetWindowObject(kTaskButtonWindow, i);
  if (!object || GetObjectRecordType(object) != kTypeTaskButton) return nullptr;
  return reinterpret_cast<TaskButtonRecord*>(object);
}

void InvalidateRect(INT window, const ObjectRect& r) { InvalidateArea(window, r.nLeft, r.nTop, r.nRight, r.nBottom); }

// The button's picture: the registering key's bitmap and shape, its label as
// task-bar text (`down`: the pressed text form).
void DrawButtonPicture(INT i, const ObjectRect& r, INT pressed, bool down) {
  const FunctionKeyRecord* key = SlotKey(i);
  if (!key) return;
  DrawBitmapById(kTaskButtonWindow, r.nLeft, r.nTop, r.nRight, r.nBottom, key->ids.wPicture, pressed);
  DrawLibraryShape(kTaskButtonWindow, r.nLeft, r.nTop, r.nRight, r.nBottom, key->ids.wShape, pressed);
  if (down) DrawTaskBarTextDown(kTaskButtonWindow, r.nLeft, r.nTop, r.nRight, r.nBottom, key->ids.wLabel, pressed);
  else DrawTaskBarText(kTaskButtonWindow, r.nLeft, r.nTop, r.nRight, r.nBottom, key->ids.wLabel, pressed);
}

// Erases first, so a slot that is no longer in use is left blank; the picture follows for a slot
// in use.
void RedrawButton(INT i, INT pressed, bool down) {
  TaskButtonRecord* b = ButtonOf(i);
  if (!b) return;
  EraseObject(kTaskButtonWindow, i);
  ClipToObject(kTaskButtonWindow, b->rect);
  if (Live(i)) DrawButtonPicture(i, b->rect, pressed, down);
  InvalidateRect(kTaskButtonWindow, b->rect);
}

// The registering key drawn pressed or released in its own window.
void DrawKeyInWindow(INT i, INT pressed) {
  // Keeps the key in the registered window in step with its strip button: a touch on the button
  // shows the key pressed too.
  FunctionKeyRecord* key = SlotKey(i);
  if (!key) return;
  const INT window = s_aSlots[i].nWindow;
  EraseObject(window, s_aSlots[i].nKeyIndex);
  ClipToObject(window, key->rect);
  DrawFunctionKey(window, *key, pressed);
  InvalidateRect(window, key->rect);
}

// While the key's bMoveArmed is set, the button's touches neither raise, restore nor minimize the
// window. A key that is gone does not wait.
bool KeyWaitsForMove(INT i) {
  const FunctionKeyRecord* key = SlotKey(i);
  return key && key->bMoveArmed;
}

void PutRecordRect(std::vector<BYTE>& def, INT l, INT t, INT r, INT b) {
  // Coordinates are unsigned in the record; one left of the strip starts at 0.
  for (INT v : {l, t, r, b}) {
    // Stored low byte first: 300 becomes 2C 01 and -1 becomes 00 00.
    const WORD w = WORD(std::clamp(v, 0, 0xFFFF));
    def.push_back(BYTE(w & 0xFF));
    def.push_back(BYTE(w >> 8));
  }
}

void PutTag(std::vector<BYTE>& def, WORD tag) {
  def.push_back(BYTE(tag & 0xFF));
  def.push_back(BYTE(tag >> 8));
}

// ---- Corner buttons ------------------------------------------------------------

TaskCornerRecord& CornerOf(ObjectRecord* object) { return *reinterpret_cast<TaskCornerRecord*>(object); }

// The shift moves the label alone; the bitmap and shape keep the corner's rectangle.
void DrawCorner(const TaskCornerRecord& c, INT labelShift) {
  const ObjectRect& r = c.rect;
  DrawBitmapById(kTaskBarWindow, r.nLeft, r.nTop, r.nRight, r.nBottom, c.wBitmap, c.bPressed);
  DrawLibraryShape(kTaskBarWindow, r.nLeft, r.nTop, r.nRight, r.nBottom, c.wShape, c.bPressed);
  DrawTaskButtonText(kTaskBarWindow, r.nLeft + labelShift, r.nTop + labelShift, r.nRight + labelShift,
                     r.nBottom + labelShift, c.wLabel, c.bPressed);
}

void RedrawCorner(INT index, TaskCornerRecord& c, INT labelShift) {
  EraseObject(kTaskBarWindow, index);
  ClipToObject(kTaskBarWindow, c.rect);
  DrawCorner(c, labelShift);
  InvalidateRect(kTaskBarWindow, c.rect);
}

// Window 2 moved below the screen (or back) by writing its place directly.
void PlaceCornerWindow(INT y, LPARAM data, bool invalidateOld) {
  // The record is changed in place, so the window's screen area must be updated afterwards with
  // UpdateWindowScreenArea.
  WindowRecord* w = GetWindowRecord(kTaskBarWindow);
  if (!w) return;
  // When moving away, the old area is marked dirty before the coordinates change, since afterwards
  // it could no longer be asked for. When coming back, the new area is marked after the change
  // instead.
  if (data == 0 && invalidateOld) AddDirtyRect(kTaskBarWindow, GetWindowScreenRect(kTaskBarWindow));
  // On the right side a window 80 wide on a screen of 640 stands at x = 560.
  w->dwX = Side() == 0 ? 0 : GetScreenWidth() - w->dwWidth;
  w->dwY = y;
  UpdateWindowScreenArea(kTaskBarWindow);
  if (data == 0) {
    if (!invalidateOld) AddDirtyRect(kTaskBarWindow, GetWindowScreenRect(kTaskBarWindow));
    RefreshScreen();
  }
}

// The two kinds read their direction with opposite meaning: 0 is vertical for the strip, 1 is
// vertical for the task page.
bool SlideVertical(const TaskCornerRecord& c) {
  return c.bKind == kCornerTaskBar ? SystemParameterByte(kTaskBarDirection) == 0
                                   : SystemParameterByte(kTaskPageDirection) == 1;
}

// One slide: where the target starts, the coordinate that does not move
// (at the start and during the steps), the step and where it ends.
struct SlidePlan {
  bool bVertical = false;
  // False leaves the window where it stands until the first timer step.
  bool bMoveAtStart = true;
  INT nStart = 0;
  // The fixed coordinate is y for a horizontal slide and x for a vertical one.
  INT nFixedStart = 0;
  INT nFixedStep = 0;
  INT nDelta = 0;
  INT nEnd = 0;
  bool bEndsBelow = false;   // ends when the position is at or below nEnd
};

// Worked out anew at every step from the corner's saved home place and the window sizes, so the
// plan itself need not be stored; nSlidePos carries the progress.
SlidePlan PlanSlide(const TaskCornerRecord& c, bool show) {
  const INT W = GetScreenWidth();
  const INT H = GetScreenHeight();
  const INT h = CornerHeight();
  const INT w2 = CornerWidth();
  const INT side = Side();
  const INT step = c.nStep;
  SlidePlan p;
  p.bVertical = SlideVertical(c);
  if (c.bKind == kCornerTaskBar) {
    const INT w3 = GetWindowWidth(kTaskButtonWindow);
    if (p.bVertical) {
      // Set before the assignments below, which read these two values back while building the new
      // plan. The strip stands right of the corner window on side 0 and at x = 0 otherwise.
      p.nFixedStart = p.nFixedStep = side == 0 ? w2 : 0;
      // Rises from the bottom edge: with H = 480, h = 40 and a step of 5 it goes from 480 to 440
      // in 8 moves.
      if (show) p = {true, true, H, p.nFixedStart, p.nFixedStep, -step, H - h, true};
      else p = {true, false, H - h, p.nFixedStart, p.nFixedStep, step, H, false};
    } else if (side == 0) {
      // Starts with its right edge at the corner window's right edge and moves right until it
      // stands beside it; hiding goes on to the left until x = -w3.
      if (show) p = {false, true, w2 - w3, H - h, H - h, step, w2, false};
      else p = {false, true, w2, c.nHomeY, c.nHomeY, -step, -w3, true};
    } else {
      // The mirror image: with W = 640, w2 = 80, w3 = 560 and the corner window at home x 560, it
      // moves left from 560 to 0.
      if (show) p = {false, true, W - w2, H - h, H - h, -step, c.nHomeX - w3, true};
      else p = {false, true, W - w2 - w3, c.nHomeY, c.nHomeY, step, W, false};
    }
    return p;
  }
  const INT fs = c.nTarget;
  const INT wf = GetWindowWidth(fs);
  const INT hf = GetWindowHeight(fs);
  // The task page rests on top of the bar: H = 480, h = 40 and a page 100 high give y = 340.
  const INT y = H - h - hf;
  if (p.bVertical) {
    if (show) p = {true, true, c.nHomeY, side == 0 ? 0 : W - wf, c.nHomeX, -step, c.nHomeY - hf, true};
    else p = {true, true, c.nHomeY, GetWindowX(fs), c.nHomeX, step, H, false};
  } else if (side == 0) {
    // Enters from beyond the left edge and leaves the same way.
    if (show) p = {false, true, -wf, y, y, step, 0, false};
    else p = {false, true, 0, y, y, -step, -wf, true};
  } else {
    // Enters from beyond the right edge and stops with its right side at the screen's.
    if (show) p = {false, true, W, y, y, -step, W - wf, true};
    else p = {false, true, W - wf, y, y, step, W, false};
  }
  return p;
}

// The sliding position is y in a vertical slide and x in a horizontal one; the fixed value takes
// the other place.
void PlaceAt(INT target, const SlidePlan& p, INT pos, INT fixed) {
  if (p.bVertical) PlaceWindow(target, fixed, pos, kPlaceMove);
  else PlaceWindow(target, pos, fixed, kPlaceMove);
}

// Shows a hidden target or hides a shown one. Style 0 moves it and sets its show state here; other
// styles place it at the start and leave the rest to SlideStep. Returns 0 when the target is
// undefined, with the hidden flag unchanged.
INT CornerToggle(INT index, TaskCornerRecord& c) {
  // A slide still running is ended first, so a second touch turns the movement round with a fresh
  // timer.
  if (!c.bSlideDone) TimerStopMs(kTaskBarWindow, index, 0);
  if (IsWindowUndefined(c.nTarget)) {
    RaiseSystemMessage(kMessageInvalidWindow, c.nTarget);
    return 0;
  }
  // Taken from the flag before it is flipped at the end; SlideStep reads the flipped flag and
  // therefore tests for 0.
  const bool show = c.bTargetHidden == 1;
  const INT target = c.nTarget;
  const INT W = GetScreenWidth();
  if (c.bStyle == 0) {
    if (c.bKind == kCornerTaskBar) {
      const INT x = Side() == 0 ? GetWindowX(kTaskBarWindow) + GetWindowWidth(kTaskBarWindow) : 0;
      // Hiding puts the strip just under the bottom edge of the corner window; showing brings it
      // to the height the corner window had at load.
      const INT y = show ? c.nHomeY : GetWindowY(kTaskBarWindow) + GetWindowHeight(kTaskBarWindow);
      PlaceWindow(target, x, y, kPlaceMove);
    } else if (show) {
      // The page stands directly on the strip, against the screen edge on the bar's side.
      const INT y = GetScreenHeight() - GetWindowHeight(kTaskButtonWindow) - GetWindowHeight(target);
      PlaceWindow(target, Side() == 0 ? 0 : W - GetWindowWidth(target), y, kPlaceMove);
    } else {
      // Moved out by its own width, so none of it stays on the screen; its height is kept for the
      // move.
      PlaceWindow(target, Side() == 0 ? -GetWindowWidth(target) : W, GetWindowY(target), kPlaceMove);
    }
    SetWindowShowState(target, show ? kShown : kMinimized);
    if (show) Link().PollRestartAtWindow(target);
    BroadcastWindowEvent(target, show ? kEventWindowRestored : kEventWindowMinimized, 0);
  } else {
    const INT period = SystemParameterByte(c.bKind == kCornerTaskBar ? kTaskBarSlidePeriod : kTaskPageSlidePeriod);
    TimerStartMs(kTaskBarWindow, index, kTimerPeriodic, period, 0);
    // Sent when the slide begins; the window's show state changes when it ends.
    BroadcastWindowEvent(target, show ? kEventWindowRestored : kEventWindowMinimized, 0);
    // Must be 0 before the first tick, or SlideStep would take the slide for finished.
    c.bSlideDone = 0;
    const SlidePlan p = PlanSlide(c, show);
    c.nSlidePos = p.nStart;
    if (p.bMoveAtStart) PlaceAt(target, p, p.nStart, p.nFixedStart);
  }
  c.bTargetHidden = c.bTargetHidden ? 0 : 1;
  return 1;
}

void SlideStep(INT index, TaskCornerRecord& c) {
  const bool show = c.bTargetHidden == 0;
  // The tick after the last move finishes the slide: it stops the timer and sets the show state. A
  // slide of 8 moves thus ends on its ninth tick.
  if (c.bSlideDone) {
    TimerStopMs(kTaskBarWindow, index, 0);
    if (show) {
      SetWindowShowState(c.nTarget, kShown);
      Link().PollRestartAtWindow(c.nTarget);
      BroadcastWindowEvent(c.nTarget, kEventShownAgain, 0);
    } else {
      SetWindowShowState(c.nTarget, kMinimized);
    }
    return;
  }
  const SlidePlan p = PlanSlide(c, show);
  c.nSlidePos += p.nDelta;
  PlaceAt(c.nTarget, p, c.nSlidePos, p.nFixedStep);
  // Compared by range because the step may jump over the end: from -205 in steps of 10 the
  // position goes from -5 to 5 and never equals 0.
  if (p.bEndsBelow ? c.nSlidePos <= p.nEnd : c.nSlidePos >= p.nEnd) c.bSlideDone = 1;
}

void CornerLoad(INT index, TaskCornerRecord& c) {
  // The home place must be read before PlaceCornerWindow below may move the window off the screen;
  // the slides return to it.
  c.nHomeX = GetWindowX(kTaskBarWindow);
  c.nHomeY = GetWindowY(kTaskBarWindow);
  // The task page falls back to the default window number when no fast-select window is set.
  c.nTarget = c.bKind == kCornerTaskBar ? kTaskButtonWindow : (GetFastSelectWindow() ? GetFastSelectWindow() : kFastSelectWindowNumber);
  // Done at the second corner, so that the first has already saved the home place when they load
  // in order. The data value 1 suppresses the refresh during loading.
  if (index == 1 && SystemParameterByte(sp::kTaskBarHidden) == 1) PlaceCornerWindow(GetScreenHeight(), 1, true);
  const KernelRect clip = GetWindowClipRect(kTaskBarWindow);
  const INT ix = SystemParameterByte(kCornerInsetX);
  const INT iy = SystemParameterByte(kCornerInsetY);
  // The strip's button takes the half next to the strip: the right one on side 0, the left one
  // otherwise.
  const bool rightHalf = (c.bKind == kCornerTaskBar) == (Side() == 0);
  // The horizontal inset is split around the middle. With a clip of 0 to 79 and ix = 4 the right
  // button spans 42 to 75 and the left one 4 to 37.
  if (rightHalf) c.rect = {ix / 2 + 1 + clip.nRight / 2, clip.nTop + iy, clip.nRight - ix, clip.nBottom - iy};
  else c.rect = {clip.nLeft + ix, clip.nTop + iy, clip.nRight / 2 - ix / 2, clip.nBottom - iy};
  c.nSlidePos = 0;
  c.bSlideDone = 1;
  ClipToObject(kTaskBarWindow, c.rect);
  DrawCorner(c, 0);
  // The page starts out hidden and the strip visible, so the first touch shows the one and hides
  // the other.
  c.bTargetHidden = c.bKind == kCornerTaskPage ? 1 : 0;
  // Pixels moved per timer tick.
  c.nStep = c.bKind == kCornerTaskPage ? 10 : 5;
  const INT w = GetWindowWidth(kTaskBarWindow);
  const INT h = GetWindowHeight(kTaskBarWindow);
  const BYTE colour = BarColour();
  // The border lines lie outside the button's rectangle, so the clip is widened to the whole
  // window first.
  SetClipRect(kTaskBarWindow, 0, 0, w - 1, h - 1);
  DrawLine(kTaskBarWindow, 0, 0, w - 1, 0, BYTE(colour - 2));
  if (Side() == 1) DrawLine(kTaskBarWindow, 0, 0, 0, h - 1, BYTE(colour - 2));
  else DrawLine(kTaskBarWindow, w - 1, 1, w - 1, h - 1, BYTE(colour - 6));
}

// Returns 0 or 1 for the corner's object index and 2 when there is none, which callers test with i
// >= 2.
INT FindCorner(BYTE kind) {
  for (INT i = 0; i < 2; ++i) {
    ObjectRecord* object = GetWindowObject(kTaskBarWindow, i);
    if (object && GetObjectRecordType(object) == kTypeCorner && CornerOf(object).bKind == kind) return i;
  }
  return 2;
}

// Each output pointer may be null. When the corner is missing the outputs are left untouched and
// the result is FALSE.
BOOL FindTaskButtonService(INT which, INT* window, INT* index, BOOL* hidden) {
  const INT i = which == kTaskPageButton ? FindTaskPageObject() : FindTaskBarObject();
  if (i >= 2) return FALSE;
  if (window) *window = kTaskBarWindow;
  if (index) *index = i;
  if (hidden) *hidden = CornerOf(GetWindowObject(kTaskBarWindow, i)).bTargetHidden;
  return TRUE;
}

}  // namespace

bool TaskBarOn() { return SystemParameterByte(sp::kTaskBar) != 0; }

void TaskBarInit() { s_nCount = 0; }

// With the task bar off the answer is the full number of slots, not 0.
INT TaskButtonCount() { return TaskBarOn() ? s_nCount : kTaskSlotCount; }

// Appends a slot and returns 1, or returns 0 when the bar is off or full. The pointer to the key
// is kept, not a copy.
INT TaskButtonAdd(INT window, INT keyIndex, ObjectRecord* key) {
  // No more slots than the strip has buttons to show them.
  if (!TaskBarOn() || s_nCount >= std::min(kTaskSlotCount, ButtonObjectCount())) return 0;
  s_aSlots[s_nCount] = {window, keyIndex, key};
  // The new slot's number is the old count, so the event is posted before the count rises.
  PostPriorityEvent(kTaskButtonWindow, s_nCount, OE_TASKMANAGER_READRW, 0);
  ++s_nCount;
  TaskBarLayout();
  return 1;
}

BOOL HasTaskButton(INT window) {
  if (!TaskBarOn()) return FALSE;
  for (INT i = 0; i < s_nCount; ++i)
    if (s_aSlots[i].nWindow == window) return TRUE;
  return FALSE;
}

// Returns 1 when the task bar is off and there is nothing to undo, 0 when the window has no
// button.
INT TaskButtonRemove(INT window) {
  if (!TaskBarOn()) return 1;
  INT at = -1;
  for (INT i = 0; i < s_nCount && at < 0; ++i)
    if (s_aSlots[i].nWindow == window) at = i;
  if (at < 0) return 0;
  // Closes the gap. Removing slot 1 of four moves 2 to 1 and 3 to 2; each moved button is redrawn
  // and its window gets the new number. Button 3 is then redrawn as an unused one.
  for (INT j = at + 1; j < s_nCount; ++j) {
    s_aSlots[j - 1] = s_aSlots[j];
    PostPriorityEvent(kTaskButtonWindow, j - 1, OE_TASKMANAGER_READRW, 0);
    SetWindowTaskButton(s_aSlots[j - 1].nWindow, j - 1);
  }
  --s_nCount;
  // The button that fell out of use is cleared too.
  PostPriorityEvent(kTaskButtonWindow, s_nCount, OE_TASKMANAGER_READRW, 0);
  TaskBarLayout();
  return 1;
}

// Drops the slots of windows that are closed or unloaded, keeping the order of the rest.
void TaskBarPurge() {
  if (!TaskBarOn()) return;
  const INT old = s_nCount;
  INT kept = 0;
  for (INT i = 0; i < old; ++i) {
    if (!IsWindowOpen(s_aSlots[i].nWindow) || IsWindowUnloaded(s_aSlots[i].nWindow)) continue;
    // kept never exceeds i, so no slot is overwritten before it has been read.
    s_aSlots[kept] = s_aSlots[i];
    SendObjectEvent(kTaskButtonWindow, kept, OE_TASKMANAGER_READRW, 0);
    SetWindowTaskButton(s_aSlots[kept].nWindow, kept);
    ++kept;
  }
  // The count is still the old one here, so a redraw event would paint these slots again; the kill
  // event just erases them. Of four slots with 0 and 2 gone, buttons 2 and 3 are erased.
  for (INT j = kept; j < old; ++j) SendObjectEvent(kTaskButtonWindow, j, OE_TASKMANAGER_KILL, 0);
  s_nCount = kept;
}

void TaskBarLayout() {
  // A parameter of 0 keeps the fixed places that CreateTaskBarWindow gave the buttons.
  if (SystemParameterByte(kSharedButtonWidth) == 0) return;
  const INT m = SystemParameterByte(kButtonInsetX);
  const INT E = ExtraCount() * CornerHeight();
  // The width is shared by at least three, so one or two buttons do not stretch over the whole
  // strip.
  const INT b = std::max(s_nCount, 3);
  // A screen of 640, a corner window of 80 and no extras give 560 / 3 = 186 per button. With m = 2
  // on side 0, button 0 spans 3 to 185 and button 1 spans 189 to 371.
  const INT c = (GetScreenWidth() - E - CornerWidth()) / b;
  const INT side = Side();
  for (INT i = 0; i < GetWindowObjectCount(kTaskButtonWindow); ++i) {
    TaskButtonRecord* button = ButtonOf(i);
    if (!button) continue;
    if (i >= s_nCount) {
      // Both edges at -1 take an unused button out of the strip.
      button->rect.nLeft = button->rect.nRight = -1;
    } else if (side == 0) {
      button->rect.nLeft = m + i * c + 1;
      button->rect.nRight = i * c + c - m + 1;
    } else {
      // Slot 0 is the rightmost on this side: with the same numbers it spans 373 to 555.
      button->rect.nLeft = (b - 1 - i) * c + m + E - 1;
      button->rect.nRight = (b - i) * c + E - m - 1;
    }
  }
  // The rectangles are already set at this point; a strip that is not open or not loaded just
  // skips the drawing.
  if (!IsWindowOpen(kTaskButtonWindow) || IsWindowUnloaded(kTaskButtonWindow)) return;
  const KernelRect clip = GetWindowClipRect(kTaskButtonWindow);
  // The redrawn area leaves out the extra objects, which take E pixels at the end away from the
  // corner window, and keeps clear of the border.
  const KernelRect area = side == 0 ? KernelRect{clip.nLeft + 1, clip.nTop + 1, clip.nRight - E, clip.nBottom - 1}
                                    : KernelRect{clip.nLeft + 1 + E, clip.nTop + 1, clip.nRight - 1, clip.nBottom - 1};
  RedrawWindowArea(kTaskButtonWindow, area.nLeft, area.nTop, area.nRight, area.nBottom);
  InvalidateArea(kTaskButtonWindow, area.nLeft, area.nTop, area.nRight, area.nBottom);
  RefreshScreen();
}

// Writes the strip's definition as bytes: a header, N button records and a record for each enabled
// extra. The object count in the header must match the records appended.
void CreateTaskBarWindow() {
  if (!TaskBarOn()) return;
  const INT h = CornerHeight();
  const INT N = ButtonObjectCount();
  const INT m = SystemParameterByte(kButtonInsetX);
  const INT t = SystemParameterByte(kButtonInsetY);
  const std::vector<Extra> extras = Extras();
  const INT k = ExtraCount();
  const INT E = k * h;
  const INT W = GetScreenWidth() - CornerWidth();
  // A strip without buttons has nothing to share out.
  const INT d = N > 0 ? (W - E) / N : 0;
  const INT side = Side();

  std::vector<BYTE> def(of::kDefRecords, 0);
  hmi::PutLE16(&def[of::kDefNumber], kTaskButtonWindow);
  hmi::PutLE16(&def[of::kDefWidth], WORD(std::max(W, 0)));
  hmi::PutLE16(&def[of::kDefHeight], WORD(h));
  hmi::PutLE16(&def[of::kDefObjectCount], WORD(N + k));
  for (INT i = 0; i < N; ++i) {
    PutTag(def, of::Tag('B', 'T'));
    // With d = 60 and m = 2, button 0 spans 3 to 59 and button 1 spans 63 to 119.
    if (side == 0) PutRecordRect(def, i * d + m + 1, t, (i + 1) * d - m + 1, h - t - 1);
    else PutRecordRect(def, E + (N - 1 - i) * d + m - 1, t, E + (N - i) * d - m - 1, h - t - 1);
    def.insert(def.end(), 6, 0xFF);   // three words the handler does not use
  }
  // Left to right: side 0 puts "MA", "MC", "LT" after the buttons, side 1
  // "LT", "MC", "MA" at the left edge; the records stay in "LT", "MC", "MA" order.
  for (size_t e = 0; e < extras.size(); ++e) {
    if (!extras[e].bOn) continue;
    // With the three extras on, side 0 counts 2 for "LT", which puts it at the far right, and side
    // 1 counts 0, which puts it at the left edge.
    INT left = 0;   // enabled extras left of this one
    for (size_t o = 0; o < extras.size(); ++o)
      if (extras[o].bOn && (side == 0 ? o > e : o < e)) ++left;
    const INT offset = left * h;
    PutTag(def, extras[e].wTag);
    if (side == 0) {
      // An extra gets a cell as wide as the strip is high, following the N button cells.
      PutRecordRect(def, N * d + offset + m, t, N * d + offset + h - m, h - t - 1);
    } else {
      const INT x1 = offset + m - (extras[e].wTag == of::Tag('M', 'C') ? 2 : 1);
      PutRecordRect(def, x1, t, offset + h - m - 1, h - t - 1);
    }
  }
  // The definition is copied to pool memory because the table is given its address and the vector
  // ends with this function. If the pool has no room, no definition is entered.
  BYTE* block = PoolAlloc(POOL_GENERAL, INT(def.size()));
  if (!block) return;
  std::copy(def.begin(), def.end(), block);
  SetWindowDefinition(kTaskButtonWindow, block);
}

INT FindTaskPageObject() { return FindCorner(kCornerTaskPage); }
INT FindTaskBarObject() { return FindCorner(kCornerTaskBar); }

void DrawTaskButton(INT slot, INT pressed) { RedrawButton(slot, pressed, false); }

// The object index doubles as the slot number, and an index past the count is a button without a
// window. Every path returns 1.
INT TaskBarHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  if (!object) return 1;
  TaskButtonRecord& b = *reinterpret_cast<TaskButtonRecord*>(object);
  const bool live = Live(index);
  switch (event) {
    case OE_WINDOW_LOAD: {
      b.bLoaded = 0;
      const INT w = GetWindowWidth(window);
      const INT h = GetWindowHeight(window);
      SetClipRect(window, 0, 0, w - 1, h - 1);
      // The border belongs to the whole strip, so the first object draws it once for them all.
      if (index != 0) return 1;
      const BYTE colour = BarColour();
      if (Side() == 0) DrawLine(window, 0, 0, 0, h - 1, BYTE(colour - 2));
      else DrawLine(window, w - 1, 1, w - 1, h - 1, BYTE(colour - 6));
      DrawLine(window, 0, 0, w - 1, 0, BYTE(colour - 2));
      return 1;
    }
    case OE_REDRAW:
      if (live) DrawButtonPicture(index, b.rect, b.bPressed, false);
      return 1;
    case OE_TOUCH_DOWN:
    case OE_TOUCH_DOWN_NO_BEEP: {
      b.bPressed = 1;
      if (!live) {
        // A touch on an unused button goes to the object after the N buttons. That is the
        // touch-message object, because its record comes first among the extras when it is
        // enabled.
        const INT touchObject = ButtonObjectCount();
        if (SystemParameterByte(sp::kTouchMessages) == 1 && IsWindowOpen(kTaskBarWindow))
          PostObjectEvent(kTaskButtonWindow, touchObject, OE_TOUCH_NO_OBJECT_DOWN_MESSAGE, 0);
        return 1;
      }
      if (event == OE_TOUCH_DOWN) KeyClick();
      RedrawButton(index, 1, true);
      // The button shows the touch, but the window stays as it is until the key's move is over.
      if (KeyWaitsForMove(index)) return 1;
      const INT target = s_aSlots[index].nWindow;
      DrawKeyInWindow(index, 1);
      // A minimized window is restored before it is raised, with the animation running between the
      // strip button and the window's key.
      if (GetWindowShowState(target) == kMinimized) {
        AnimateRestore(target, s_aSlots[index].nKeyIndex, kTaskButtonWindow, index);
        RestoreWindow(target);
        RedrawAllWindows();
      }
      RaiseWindow(target, 1, 1, 0, 0);
      return 1;
    }
    // Minimizes a window that is shown; a minimized one is left to the normal touch, which
    // restores it.
    case OE_TOUCH_DBCLICK: {
      if (!live || KeyWaitsForMove(index)) return 1;
      KeyClick();
      const INT target = s_aSlots[index].nWindow;
      if (GetWindowShowState(target) == kShown) {
        MinimizeWindow(target);
        AnimateMinimize(target, s_aSlots[index].nKeyIndex, kTaskButtonWindow, index);
        RedrawAllWindows();
      }
      return 1;
    }
    case OE_TOUCH_UP:
    case OE_TOUCH_UP_NO_BEEP:
      b.bPressed = 0;
      // Redrawn before the test for a live slot, so an unused button is cleaned up after a touch
      // too.
      RedrawButton(index, 0, false);
      if (live && !KeyWaitsForMove(index)) {
        DrawKeyInWindow(index, 0);
        RaiseWindow(s_aSlots[index].nWindow, 1, 1, 0, 0);
      }
      return 1;
    // Redraws the button from whatever its slot now holds, which also blanks it when the slot has
    // fallen out of use.
    case OE_TASKMANAGER_READRW:
      RedrawButton(index, b.bPressed, false);
      return 1;
    // Erases without looking at the slot, since TaskBarPurge sends this while the old count still
    // stands.
    case OE_TASKMANAGER_KILL:
      EraseObject(window, index);
      InvalidateRect(window, b.rect);
      return 1;
    default:
      return 1;
  }
}

INT TaskCornerHandler(INT, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  TaskCornerRecord& c = CornerOf(object);
  switch (event) {
    case OE_WINDOW_LOAD:
      CornerLoad(index, c);
      return 1;
    // The strip's corner ignores this, because its target does not change.
    case OE_UPDATE_FASTSELECTWINDOW:
      if (c.bKind == kCornerTaskPage) c.nTarget = GetFastSelectWindow();
      return 1;
    case OE_REDRAW:
      DrawCorner(c, 0);
      return 1;
    case OE_TOUCH_UP:
      c.bPressed = 0;
      RedrawCorner(index, c, 0);
      return 1;
    case OE_TOUCH_DOWN:
    case OE_TOUCH_DOWN_NO_BEEP:
      if (event == OE_TOUCH_DOWN) KeyClick();
      c.bPressed = 1;
      // Pressed, the label moves 2 pixels right and down; OE_TOUCH_UP draws it back at 0.
      RedrawCorner(index, c, 2);
      return CornerToggle(index, c);
    // Toggles the target without a touch, so there is neither a click nor a pressed picture.
    case OE_TASKPAGE_HIDDEN:
      return CornerToggle(index, c);
    case kEventCornerBelow:
      PlaceCornerWindow(GetScreenHeight(), data, true);
      return 1;
    case kEventCornerUp:
      // The window's own height above the bottom edge puts it back flush with the screen.
      PlaceCornerWindow(GetScreenHeight() - GetWindowHeight(kTaskBarWindow), data, false);
      return 1;
    case OE_TIMER:
      SlideStep(index, c);
      return 1;
    default:
      return 1;
  }
}

// The record sizes must match the structures the two handlers cast to, since their fields lie in
// that memory.
void InstallTaskBar() {
  ObjectHandlerTable[kTypeTaskButton] = TaskBarHandler;
  ObjectHandlerTable[kTypeCorner] = TaskCornerHandler;
  ObjectRecordSizeTable[kTypeTaskButton] = INT(sizeof(TaskButtonRecord));
  ObjectRecordSizeTable[kTypeCorner] = INT(sizeof(TaskCornerRecord));
}

// Hands the kernel its entry points into the task bar; they are set apart from the handler tables.
void InstallTaskBarServices() {
  KernelServices& s = g_stKernelServices;
  s.pfnFindTaskButton = FindTaskButtonService;
  s.pfnCreateTaskBarWindow = CreateTaskBarWindow;
  s.pfnTaskBarLayout = TaskBarLayout;
  s.pfnTaskBarPurge = TaskBarPurge;
  s.pfnTaskBarInit = TaskBarInit;
  s.pfnResetPreviousWindow = ResetPreviousWindow;
}
