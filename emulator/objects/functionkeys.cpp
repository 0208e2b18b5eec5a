/*
 * Draws the function keys and carries out their actions: window changes, popups, key codes for the
 * active input, window moves, hard copies and whiteboard settings. FunctionKeyHandler sends each
 * event to the drawing, touch or timer code, and the key's mode picks the action. A touch acts at
 * once where it can; when a window change reports 0, the key sets bRetryPending and starts a
 * one-shot timer, whose event tries again. A popup is instead marked on touch, timed from the
 * release and opened by the timer. A successful change may take the key's own record away, so the
 * record must not be used afterwards without StillThere.
 */
#include "emulator/objects/functionkeys.h"

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/objects/activeinput.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/printserver.h"
#include "emulator/objects/stateobjects.h"
#include "emulator/objects/taskbar.h"
#include "emulator/objects/windowservices.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kRetryMs = 13;
constexpr INT kLaterTicks = 1;             // 100 ms
constexpr INT kTaskButtonFlashes = 20;

// Keys with these two codes do nothing in PassToInput: no input sees them and no rejection is
// given.
constexpr BYTE kCodeNotPassedA = 24;
constexpr BYTE kCodeNotPassedB = 25;
constexpr INT kInputTypes[] = {13, 15, 45, 46};

constexpr INT kLocalPrintHeld = 9017;
constexpr INT kLocalPenMode = 9006;
constexpr INT kLocalPenSize = 9007;
constexpr INT kLocalPenColour = 9008;
constexpr INT kLocalPenModeBits = 9020;
constexpr INT kLocalPenSizeBits = 9030;

FunctionKeyRecord& KeyOf(ObjectRecord* object) { return *reinterpret_cast<FunctionKeyRecord*>(object); }

// The common page counts only while it is enabled.
bool CommonPageWindow(INT window) { return window == GetCommonPage() && IsCommonPageEnabled(); }

// Whether the key's record is still the one of its window: a window change
// that closed the key's window took the record with it.
bool StillThere(INT window, INT index, const ObjectRecord* object) {
  // Only the pointer is compared and the record is never read, so the test also holds for a record
  // that has gone. The unloaded test comes first, so an unloaded window is not asked for its
  // object.
  return !IsWindowUnloaded(window) && GetWindowObject(window, index) == object;
}

// The overlay goes on after the picture; drawn the other way round, the picture would cover it.
void DrawKey(INT window, INT index, FunctionKeyRecord& key) {
  DrawFunctionKey(window, key, key.bPressed);
  ObjectOverlay(kOverlayBit, 0, window, index, &key.head, nullptr, key.rect);
}

void RedrawKey(INT window, INT index, FunctionKeyRecord& key, LPARAM data) {
  RedrawWithErase(window, index, key.rect, data, [&] { DrawKey(window, index, key); });
}

// The retry of a window change that waits for a busy window: every 13 ms
// after a touch, every 100 ms after a timer.
void RetrySoon(INT window, INT index, LPARAM event) { TimerStartMs(window, index, kTimerOneShotConnected, kRetryMs, event); }
// A one-shot 100 ms timer that fires whether or not the PLC is connected, so
// a waiting key is never left stuck.
void RetryLater(INT window, INT index, LPARAM data) { TimerStartSecond(window, index, kTimerOneShot, kLaterTicks, data); }

// Gives the key's window a button in the task bar when the bar is on and open, a slot is free and
// the window has no button yet. The base, common and fast selection windows, hidden windows and
// those below kFirstProjectWindow get none.
void RegisterTaskButton(INT window, INT index, ObjectRecord* object) {
  if (!TaskBarOn() || !IsWindowOpen(kTaskBarWindow)) return;
  if (CommonPageWindow(window) || window == GetFastSelectWindow() || window == GetBaseWindow()) return;
  if (GetWindowShowState(window) == kHiddenBoard || window < kFirstProjectWindow) return;
  if (TaskButtonCount() >= kTaskSlotCount || HasTaskButton(window)) return;
  // Read before the add, since the count so far is the new button's number: with 3 buttons present
  // the new one is number 3.
  const INT button = TaskButtonCount();
  if (TaskButtonAdd(window, index, object)) SetWindowTaskButton(window, button);
}

// Hands the code to the handler of the input that holds the entry focus, as that event's data.
// Window 0 means no input is active, and the key is rejected. An object of a type outside
// kInputTypes gets nothing.
void PassToInput(INT event, BYTE code) {
  if (code == kCodeNotPassedA || code == kCodeNotPassedB) return;
  const INT window = g_stActiveInput.nWindow;
  const INT index = g_stActiveInput.nIndex;
  if (window == 0) {
    RejectFor(event);
    return;
  }
  ObjectRecord* input = GetWindowObject(window, index);
  const INT type = GetObjectRecordType(input);
  for (INT inputType : kInputTypes) {
    if (type != inputType || !ObjectHandlerTable[type]) continue;
    // The event chosen carries on whether the touch was one that gives feedback.
    ObjectHandlerTable[type](window, index, input, GivesFeedback(event) ? OE_FUN_TO_INPUT : OE_FUN_TO_INPUT_NO_BEEP, code);
    return;
  }
}

void Minimize(INT window, INT index, FunctionKeyRecord& key, INT event, LPARAM data) {
  if (!TaskBarOn() || !HasTaskButton(window)) {
    // In the fast selection window no rejection is given, because there TouchUp does the work by
    // posting OE_TASKPAGE_HIDDEN to the task bar.
    if (window != GetFastSelectWindow()) RejectFor(event);
    return;
  }
  if (window < kFirstProjectWindow || window == GetBaseWindow() || window == GetFastSelectWindow()) return;
  if (CommonPageWindow(window)) {
    RejectFor(event);
    return;
  }
  ClickFor(event);
  // The button number is fetched before the window is minimized, as both the animation and the
  // flashing need it.
  const INT button = GetWindowTaskButton(window);
  MinimizeWindow(window);
  AnimateMinimize(window, index, kTaskButtonWindow, button);
  key.bPressed = 0;
  RedrawKey(window, index, key, data);
  for (INT i = 0; i < kTaskButtonFlashes; ++i) DrawTaskButton(button, 1);
  DrawTaskButton(button, 0);
  RedrawAllWindows();
}

// A hard copy of the key's window: a print request of the key's print kind,
// queued with the print server, which is asked to start it.
INT HardCopy(INT event, INT window, INT index, const FunctionKeyRecord& key) {
  PrintServerRecord* server = PrintServer();
  PrintRequest request;
  request.bType = key.bCode;
  request.nTarget = window;
  request.nRequesterWindow = window;
  request.nRequesterIndex = index;
  // The order matters: the request is put into the queue only after the printer, hold bit and
  // server tests have passed, so a rejected key leaves nothing queued. A put that returns 0 is
  // rejected too.
  if (SystemParameterByte(sp::kPrinterType) == 0 || LocalGetBit(kLocalPrintHeld) || !server ||
      server->bWindowPrint || PrintQueuePut(server, request) == 0) {
    RejectFor(event);
    return 0;
  }
  ClickFor(event);
  PostPriorityEvent(kPrintWindow, 0, OE_PRINT_REQUEST, 0);
  return 1;
}

void PenChoice(INT event, WORD value, WORD* field, INT word, INT firstBit) {
  *field = value;
  LocalWriteWord(word, value);
  // The three bits show the choice one at a time, so all are cleared first. With first bit 9020,
  // value 1 leaves only 9021 set; value 5 leaves all three clear, though the word still receives
  // 5.
  for (INT b = 0; b < 3; ++b) LocalSetBit(firstBit + b, 0);
  if (value <= 2) LocalSetBit(firstBit + value, 1);
  ClickFor(event);
}

void Whiteboard(INT event, const FunctionKeyRecord& key) {
  ScreenManager& m = w_stScreenManager;
  switch (key.bCode) {
    case 0: PenChoice(event, key.wTarget, &m.w_wWhiteboardPenMode, kLocalPenMode, kLocalPenModeBits); break;
    case 1: PenChoice(event, key.wTarget, &m.w_wWhiteboardPenSize, kLocalPenSize, kLocalPenSizeBits); break;
    case 2:
      m.w_wWhiteboardPenColor = key.wTarget;
      LocalWriteWord(kLocalPenColour, key.wTarget);
      ClickFor(event);
      break;
    case 3: {
      const INT board = GetMessageBoardWindow();
      // The board must be ready, assigned and open before its area is redrawn.
      if (!m.w_bMessageBoardReady || board == 0 || !IsWindowOpen(board)) {
        RejectFor(event);
        break;
      }
      ClickFor(event);
      const KernelRect clip = GetWindowClipRect(board);
      RedrawWindowArea(board, clip.nLeft, clip.nTop, clip.nRight, clip.nBottom);
      InvalidateArea(board, clip.nLeft, clip.nTop, clip.nRight, clip.nBottom);
      RefreshScreen();
      break;
    }
    default:
      break;
  }
}

// A base-window change to `target`; a busy base window makes the key wait.
INT ChangeBase(INT window, INT index, FunctionKeyRecord& key, INT target, INT event) {
  // On success the key is not touched again, as its window may have been closed by the change.
  if (ChangeBaseWindow(window, target, 0, 1, 0, event) != 0) return 1;
  key.bRetryPending = 1;
  // The touch event travels as the timer's data, and RetryChange hands it on as the event of the
  // next attempt.
  RetrySoon(window, index, event);
  return 0;
}

// A key whose move is armed treats this touch as the end of the move, whatever its mode. Otherwise
// the key is drawn pressed before its action runs, because the action may close the window.
INT TouchDown(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  FunctionKeyRecord& key = KeyOf(object);
  const TouchPoint* point = reinterpret_cast<const TouchPoint*>(data);
  const INT x = point ? point->nX : 0;
  const INT y = point ? point->nY : 0;
  if (key.bMoveArmed == 1) {
    // The end point is stored before the deltas are asked for, and the window is moved before it
    // is raised.
    SetTouchCapturePoint(x, y);
    ClickFor(event);
    key.bMoveArmed = 0;
    SetTouchCaptured(FALSE);
    MoveWindowBy(window, GetTouchCaptureDeltaX(), GetTouchCaptureDeltaY());
    RaiseWindow(window, 1, 1, 0, 0);
    return 1;
  }
  SetTouchCaptureStart(x, y);
  key.bPressed = 1;
  RedrawKey(window, index, key, data);

  switch (key.bMode) {
    case FK_CHANGE_WINDOW:
      // While a retry is waiting, further touches are rejected, so one key never has two changes
      // under way.
      if (key.bRetryPending) {
        RejectFor(event);
        return 1;
      }
      return ChangeBase(window, index, key, key.wTarget, event);
    case FK_KEYPAD:
      PassToInput(event, key.bCode);
      return 1;
    case FK_TITLE_BAR:
      // While another move holds the capture, this key neither arms nor makes a sound.
      if (IsTouchCaptured()) return 1;
      if (window == GetBaseWindow() || CommonPageWindow(window)) {
        RejectFor(event);
        return 1;
      }
      ClickFor(event);
      // Arms the move: the next touch or release on this key ends it and frees the capture.
      key.bMoveArmed = 1;
      SetTouchCaptured(TRUE);
      SetTouchCaptureObject(window, index, object);
      return 1;
    case FK_MINIMIZE:
      Minimize(window, index, key, event, data);
      return 1;
    case FK_PREVIOUS_WINDOW:
      // A number below kFirstProjectWindow means there is no project window to go back to.
      if (GetPreviousWindow() < kFirstProjectWindow || key.bRetryPending) {
        RejectFor(event);
        return 1;
      }
      return ChangeBase(window, index, key, GetPreviousWindow(), event);
    case FK_POPUP:
      // Only marks the popup; TouchUp starts the timer, and Timer opens the window once the key
      // has been released.
      if (key.bPopupPending == 0) key.bPopupPending = 1;
      ClickFor(event);
      return 1;
    case FK_CLOSE:
      if (window < kFirstProjectWindow || !IsWindowOpen(window)) {
        RejectFor(event);
        return 1;
      }
      if (window == GetBaseWindow() || CommonPageWindow(window)) {
        RejectFor(event);
        return 0;
      }
      // The message board is minimized, not closed, so its key survives and must be drawn released
      // here.
      if (window == GetMessageBoardWindow()) {
        ClickFor(event);
        key.bPressed = 0;
        RedrawKey(window, index, key, data);
        MinimizeMessageBoard(window);
        return 1;
      }
      if (key.bRetryPending) {
        RejectFor(event);
        return 1;
      }
      // Nothing follows a successful close, since the key's record may have gone with the window.
      if (ClosePopupWindow(window, 0, event) == 0) {
        key.bRetryPending = 1;
        RetrySoon(window, index, event);
      }
      return 1;
    case FK_FAST_SELECT:
    case FK_COMMON_WINDOW: {
      if (key.bRetryPending) {
        RejectFor(event);
        return 1;
      }
      const INT result = key.bMode == FK_FAST_SELECT ? ChangeFastSelectWindow(event, window, key.wTarget)
                                                     : ChangeCommonWindow(event, window, key.wTarget);
      if (result != 0) return 1;
      key.bRetryPending = 1;
      RetrySoon(window, index, event);
      return 0;
    }
    case FK_HARD_COPY:
      return HardCopy(event, window, index, key);
    case FK_WHITEBOARD:
      Whiteboard(event, key);
      return 1;
    default:
      return 1;
  }
}

INT TouchUp(INT window, INT index, FunctionKeyRecord& key, LPARAM data) {
  key.bPressed = 0;
  RedrawKey(window, index, key, data);
  const TouchPoint* point = reinterpret_cast<const TouchPoint*>(data);
  // The release of an armed key ends the capture and raises the window, and skips the release
  // actions below.
  if (key.bMoveArmed == 1) {
    if (point) SetTouchCapturePoint(point->nX, point->nY);
    key.bMoveArmed = 0;
    SetTouchCaptured(FALSE);
    RaiseWindow(window, 1, 1, 0, 0);
    return 1;
  }
  if (key.bMode == FK_MINIMIZE && window == GetFastSelectWindow())
    PostObjectEvent(kTaskBarWindow, FindTaskPageObject(), OE_TASKPAGE_HIDDEN, 0);
  // The mark stays set until the timer event, which clears it and opens the popup.
  if (key.bPopupPending) RetryLater(window, index, data);
  return 1;
}

// A change retried by the key's timer; the key's record is left alone when
// the change took the key's window away.
INT RetryChange(INT window, INT index, ObjectRecord* object, LPARAM data) {
  FunctionKeyRecord& key = KeyOf(object);
  INT result = 0;
  switch (key.bMode) {
    case FK_CHANGE_WINDOW:
      result = ChangeBaseWindow(window, key.wTarget, 0, 1, 0, INT(data));
      if (result == 0) {
        // This mode keeps to the 13 ms timer on repeated failures, while the others fall back to
        // 100 ms. The pending flag is still set from the touch.
        RetrySoon(window, index, data);
        return 0;
      }
      break;
    case FK_PREVIOUS_WINDOW:
      // The previous window is asked for again at each attempt, so a retry goes to the one current
      // at that moment.
      result = ChangeBaseWindow(window, GetPreviousWindow(), 0, 1, 0, INT(data));
      break;
    case FK_FAST_SELECT: result = ChangeFastSelectWindow(INT(data), window, key.wTarget); break;
    case FK_COMMON_WINDOW: result = ChangeCommonWindow(INT(data), window, key.wTarget); break;
    default: return 1;
  }
  if (result == 0) {
    key.bRetryPending = 1;
    RetryLater(window, index, data);
    return 0;
  }
  // The change may have closed the key's window, and writing the flag then would write into a
  // record that is gone.
  if (StillThere(window, index, object)) key.bRetryPending = 0;
  return 1;
}

INT Timer(INT window, INT index, ObjectRecord* object, LPARAM data) {
  FunctionKeyRecord& key = KeyOf(object);
  switch (key.bMode) {
    case FK_POPUP:
      if (key.bPopupPending == 1) {
        // Cleared before the open, so a further timer event does not open the popup twice.
        key.bPopupPending = 0;
        OpenPopupWindow(FK_POPUP, window, key.wTarget, 0);
      }
      return 1;
    case FK_CLOSE: {
      const INT result = ClosePopupWindow(window, 0, INT(data));
      if (result != 0) {
        // As in RetryChange, the flag is cleared only if the close left this key's record in
        // place.
        if (StillThere(window, index, object)) key.bRetryPending = 0;
        return 1;
      }
      key.bRetryPending = 1;
      RetryLater(window, index, data);
      return 0;
    }
    default:
      return RetryChange(window, index, object, data);
  }
}

}  // namespace

// The pressed flag serves as the picture's state number: 0 shows the released picture, 1 the
// pressed one.
void DrawFunctionKey(INT window, const FunctionKeyRecord& key, INT pressed, BYTE parts) {
  DrawStatePicture(window, key.rect, key.ids, pressed, parts);
}

// Returns 0xFFFF for a null object or one of another type, so the cast is made only on a function
// key.
WORD FunctionKeyShape(const ObjectRecord* object) {
  if (!object || object->wType != kFunctionKeyType) return 0xFFFF;
  return reinterpret_cast<const FunctionKeyRecord*>(object)->ids.wShape;
}

INT FunctionKeyHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  FunctionKeyRecord& key = KeyOf(object);
  switch (event) {
    case OE_WINDOW_LOAD:
      ClipToObject(window, key.rect);
      DrawKey(window, index, key);
      // Only a title bar key brings its window into the task bar, and only on loading, not on a
      // page change.
      if (key.bMode == FK_TITLE_BAR) RegisterTaskButton(window, index, object);
      return 1;
    case OE_REDRAW:
      DrawKey(window, index, key);
      return 1;
    case OE_PAGE_CHANGE:
      ClipToObject(window, key.rect);
      DrawKey(window, index, key);
      return 1;
    case OE_PRINT_OBJECT_TEXT:
      ClipPrintWindow(key.rect);
      // The print event's data selects the parts drawn, and the key is printed in its present
      // state, pressed or not.
      DrawFunctionKey(kPrintWindow, key, key.bPressed, PrintContentParts(data));
      ObjectOverlay(kOverlayBit, 0, kPrintWindow, index, &key.head, nullptr, key.rect);
      return 1;
    case OE_TOUCH_DOWN:
    case OE_TOUCH_DOWN_NO_BEEP:
      return TouchDown(window, index, object, event, data);
    case OE_TOUCH_UP:
    case OE_TOUCH_UP_NO_BEEP:
      return TouchUp(window, index, key, data);
    case OE_TIMER:
      return Timer(window, index, object, data);
    default:
      return 1;
  }
}

void InstallFunctionKeys() {
  ObjectHandlerTable[kFunctionKeyType] = FunctionKeyHandler;
  // The size must be that of the whole FunctionKeyRecord, because KeyOf treats the object as one
  // and the handler writes its run-time flags.
  ObjectRecordSizeTable[kFunctionKeyType] = INT(sizeof(FunctionKeyRecord));
}
