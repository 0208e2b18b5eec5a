// Bit lamps (type 6) and word lamps (type 7): one PLC value shown as a state
// of a picture, shape and label; a bit lamp can blink. Driven only by object
// events: data arrival, redraw, print and the blink timer.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT BitLampHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT WordLampHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Puts the handlers, the window opener's set-up and the arrival fields into the tables.
void InstallLamps();
