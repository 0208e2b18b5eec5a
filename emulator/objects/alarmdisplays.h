// Alarm scan entries and the displays that show what they report. Alarm scan
// entries (types 29 and 31) are invisible objects of window 0 that watch one
// PLC bit or word each and report occurrences and recoveries to the alarm
// history. The alarm display lists the alarms that are on, the event display
// lists the event history with its times and acknowledges events by touch,
// and the alarm bar runs the texts of the active alarms through one line
// (all three run as type 21; types 26 and 28 share the handler).
#pragma once

#include <string>

#include "emulator/kernel/alarmhistory.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT AlarmScanHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT AlarmDisplayHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Posts the alarm monitor's update and calls every registered display of the
// entry's category with OE_ALARM_SCAN_TO_DISPLAY.
void NotifyAlarmDisplays(AlarmScanRecord* scan);
// The text an event display's line shows before the alarm text: sequence
// number, date and times by the display's format flags and options.
std::string EventLinePrefix(const AlarmHistory& entry, BYTE format, BYTE options);
// Puts the handlers, the window opener's set-up, the arrival fields and the
// write-back links into the tables.
void InstallAlarmDisplays();
