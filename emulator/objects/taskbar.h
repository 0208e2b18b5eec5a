// The task bar along the bottom of the panel screen: window 2, the project's
// corner window with the task-bar and task-page buttons (type 36), and window
// 3, the task-button strip the kernel defines at start, one task button (type
// 35) per slot of the task table, then the touch-message, CPU-monitor and
// alarm-monitor objects. Pop-ups with a title-bar key get a task button;
// touching it restores and raises the window, a double touch minimises it.
// Without the task bar (system parameter +18 is 0) every service does nothing.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

inline constexpr INT kTaskSlotCount = 6;

// "RT": kind 0 task-bar button, 1 task-page button.
struct TaskCornerRecord {
  ObjectRecord head;
  ObjectRect rect;
  BYTE bKind;
  BYTE bStyle;        // 0 moves at once, 1 slides
  WORD wShape;
  WORD wBitmap;
  WORD wLabel;
  INT nHomeX;
  INT nHomeY;
  INT nTarget;        // window 3, or the fast-select window
  BYTE bPressed;
  BYTE bTargetHidden;
  BYTE bSlideDone;
  INT nSlidePos;
  INT nStep;
};

// "BT": three words of the image the handler does not use.
struct TaskButtonRecord {
  ObjectRecord head;
  ObjectRect rect;
  WORD awImage[3];
  BYTE bPressed;
  BYTE bLoaded;
};

bool TaskBarOn();
void TaskBarInit();
INT TaskButtonCount();
INT TaskButtonAdd(INT window, INT keyIndex, ObjectRecord* key);
BOOL HasTaskButton(INT window);
INT TaskButtonRemove(INT window);
void TaskBarPurge();
void TaskBarLayout();
void CreateTaskBarWindow();
INT FindTaskPageObject();
INT FindTaskBarObject();
// Draws task button `slot` (object `slot` of window 3) with the picture of the
// key that registered it, pressed or released, and marks it dirty.
void DrawTaskButton(INT slot, INT pressed);

INT TaskBarHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT TaskCornerHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// The handlers of types 35 and 36.
void InstallTaskBar();
// What the kernel calls of the task bar at init and start, and the corner
// buttons for the system-reserved bits; installed before KernelInit.
void InstallTaskBarServices();
