// Entry points of kernel modules that the spine (scan, message dispatch, pool
// check) hands work to but that are built on their own: touch intake, the
// screen manager, the object tables, local memory, the monitors, link state and
// the system-message window. Each module fills its entries when it is built
// into the program; an empty entry is a module this build does not have, and
// the spine leaves that step out.
#pragma once

#include "platform/base/types.h"

struct ObjectRecord;  // the run-time record of one object of an open window

// One queued touch: kind 0 down, 1 up, 2 move, 3 double click; screen pixels.
struct TouchEvent {
  INT nKind = 0;
  INT nX = 0;
  INT nY = 0;
};

// An object's behaviour, one per internal type; the result is ignored.
using ObjectHandler = INT (*)(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);

inline constexpr INT kObjectTypeCount = 49;  // internal types 0 to 48

// Handlers by internal type, filled by the object tables' init.
extern ObjectHandler ObjectHandlerTable[kObjectTypeCount];

struct KernelServices {
  // Touch intake.
  INT (*pfnGetTouchQueueCount)() = nullptr;
  TouchEvent (*pfnPopTouchEvent)() = nullptr;
  void (*pfnTouchDown)(INT x, INT y) = nullptr;
  void (*pfnTouchUp)(INT x, INT y) = nullptr;
  void (*pfnTouchMove)(INT x, INT y) = nullptr;
  void (*pfnTouchDoubleClick)(INT x, INT y) = nullptr;

  // Screen manager and object records.
  BOOL (*pfnIsWindowOpen)(INT window) = nullptr;
  INT (*pfnGetPrintingWindow)() = nullptr;                  // -1 when none
  INT (*pfnGetOpenWindows)(INT* windows, INT capacity) = nullptr;  // list order, from the head
  INT (*pfnGetWindowObjectCount)(INT window) = nullptr;
  ObjectRecord* (*pfnGetWindowObject)(INT window, INT index) = nullptr;
  INT (*pfnGetObjectRecordType)(const ObjectRecord* object) = nullptr;
  void (*pfnWindowRequestUp)(INT window) = nullptr;         // one more PLC request outstanding

  // Local memory (the word accessor that converts by the project's byte order).
  void (*pfnLocalWriteWord)(INT word, INT value) = nullptr;
  INT (*pfnLocalReadWord)(INT word) = nullptr;

  // System messages and the rest of the scan.
  void (*pfnRaiseSystemMessage)(INT code, INT param) = nullptr;
  void (*pfnRecordObjectEvent)(INT window, INT index, INT event, LPARAM data, LPARAM value) = nullptr;
  void (*pfnCpuMonitorTick)() = nullptr;
  void (*pfnAttachFollowUp)() = nullptr;
  void (*pfnLoadSettingsFromRecipe)() = nullptr;
};

extern KernelServices g_stKernelServices;

// Routes a numbered system message to the system-message window.
void RaiseSystemMessage(INT code, INT param);
