// The two indicators of the task-button strip: the CPU monitor (type 39,
// "MC") shows the kernel's load as a bar under the label "P", the alarm
// monitor (type 40, "MA") an alarm level as a bar under "A". Touching either
// sets a system-reserved local bit (9014, 9015).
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
void InstallMonitorIndicators();
