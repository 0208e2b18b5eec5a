// Touch intake: the view's mouse becomes touch events, queued (a quick second
// press at the same place becomes a double click) and taken one per scan by
// the handler of their kind, which finds the windows and objects under the
// point. A function key can capture the touch.
#pragma once

#include "emulator/kernel/kernelservices.h"
#include "platform/base/types.h"

inline constexpr INT kTouchQueueSize = 100;

// A touch point handed to object handlers: as the address of a copy that
// stays valid until the message carrying it has been handled.
struct TouchPoint {
  INT nX = 0;
  INT nY = 0;
};

void TouchIntake(INT kind, INT x, INT y);
INT GetTouchQueueCount();
TouchEvent PopTouchEvent();
void TouchDown(INT x, INT y);
void TouchUp(INT x, INT y);
void TouchMove(INT x, INT y);
void TouchDoubleClick(INT x, INT y);

BOOL IsTouchCaptured();
void SetTouchCaptured(BOOL flag);
void SetTouchCaptureObject(INT window, INT index, ObjectRecord* object);
INT GetTouchCaptureWindow();
INT GetTouchCaptureIndex();
ObjectRecord* GetTouchCaptureObject();
void SetTouchCaptureStart(INT x, INT y);
void SetTouchCapturePoint(INT x, INT y);
INT GetTouchCaptureDeltaX();
INT GetTouchCaptureDeltaY();
void ReleaseTouchCaptureOfWindow(INT window);

INT GetTouchDownWindow();
void SetTouchDownWindow(INT window);
void SetTouchDownCommonWindow(INT window);
void SetTouchPressed(BYTE flag);
BYTE GetTouchPressed();
INT GetLastTouchKind();
// The point of the touch queued last.
void GetLastTouchPoint(INT* x, INT* y);
void ResetDoubleClickPoint();

void TouchStateReset();
void TouchCaptureReset();

// The whiteboard's look at every touch (mode 0 down, 1 up, 2 move, 3 double
// click); 1 when it took the event. Until a whiteboard joins, nothing does.
using WhiteboardTouchHandler = INT (*)(INT mode, INT window, INT x, INT y, INT finish);
void SetWhiteboardTouchHandler(WhiteboardTouchHandler handler);
// Touch intake ends the whiteboard's freehand line on every down and up
// (argument FALSE); the touch state reset also forgets its last point (TRUE).
void SetWhiteboardStrokeReset(void (*reset)(BOOL wholeStroke));

// Fills the touch entries of the kernel services.
void InstallTouchIntake();
