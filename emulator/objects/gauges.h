// Bar graphs (type 24) and meters (type 25): a PLC value shown as a bar that
// grows from one side of its rectangle, in an alarm colour at or beyond a
// limit, or as a needle turning about a hub. Neither draws a scale; they react
// to object events only, never to touch.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT BarGraphHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT MeterHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Puts the handlers, the meter's window-open set-up and the arrival fields into the tables.
void InstallGauges();
