// The indicators of the task-button strip: the CPU monitor (type 39, "MC")
// shows the kernel's load as a bar under the label "P", the alarm monitor
// (type 40, "MA") an alarm level as a bar under "A", and the touch-message key
// (type 38, "LT") colours a ring around "T" by the kind of the last touch.
// Touching any of them sets a system-reserved local bit (9014, 9015, 9013).
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

struct MonitorIndicatorRecord {
  ObjectRecord head;
  ObjectRect rect;
  INT nLast;           // the last value shown
};

INT CpuMonitorHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT AlarmMonitorHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT TouchMessageKeyHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
void InstallMonitorIndicators();
