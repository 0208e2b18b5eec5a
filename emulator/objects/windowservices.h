// Window changes on behalf of function keys, the task bar, the PLC-control
// object and the emulator's Search dialog: the base, fast-select and common
// windows, pop-ups opened and closed with their children, minimising and
// restoring with the zoom animation, and the previous base window. They keep
// the PLC link in step: a window's reads are registered when it opens and
// dropped when it closes, queued reads of closed windows are purged.
//
// Results: 1 done (or nothing to do), 0 not now (a busy window: pending PLC
// writes or outstanding requests; or the window could not be opened), 2
// refused. `feedback` is the touch event that asked: only OE_TOUCH_DOWN
// sounds (click when the service acts, reject when it refuses).
#pragma once

#include "platform/base/types.h"

INT ChangeBaseWindow(INT caller, INT target, INT closeCommonPopups, INT strict, INT sameIsDone, INT feedback);
INT ChangeFastSelectWindow(INT feedback, INT caller, INT target);
INT ChangeCommonWindow(INT feedback, INT caller, INT target);
INT OpenPopupWindow(INT feedback, INT parent, INT target, INT forPrint);
INT ClosePopupWindow(INT window, INT poolMode, INT feedback);
void MinimizeWindow(INT window);
void RestoreWindow(INT window);
// Zoom animations drawn straight on the screen between a window's restore
// rectangle and an object (the window's task button) of `objectWindow`.
void AnimateMinimize(INT window, INT keyIndex, INT objectWindow, INT objectIndex);
void AnimateRestore(INT window, INT keyIndex, INT objectWindow, INT objectIndex);

void ResetPreviousWindow();
void SetPreviousWindow(INT n);
INT GetPreviousWindow();

// System messages of refused window changes.
inline constexpr INT kMessageInvalidWindow = 10010;
inline constexpr INT kMessageNotSupported = 10035;

// Key feedback by the touch event that asked: only OE_TOUCH_DOWN sounds.
bool GivesFeedback(INT event);
void ClickFor(INT event);
void RejectFor(INT event);

// A window with pending PLC writes or outstanding PLC requests.
bool IsWindowBusy(INT n);
// What closing a window leaves to undo elsewhere: its alarm displays, the
// entry focus held in it.
void ForgetWindowAlarmDisplays(INT n);
void DropInputFocusOfWindow(INT n);
// The kind a pop-up of `parent` takes: over the common window or one of its
// pop-ups 9 or 10 by system parameter +80 (another value keeps the kind the
// opener gave), else an ordinary pop-up.
void SetPopupKind(INT parent, INT n);
// The window's security level (bits 4 and 5 of its style byte).
INT WindowSecurityLevel(INT n);
