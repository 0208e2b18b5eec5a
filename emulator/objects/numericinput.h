// The numeric input (types 13 and 45): shows a PLC value in a frame by its
// number format, takes the entry focus when touched, edits an entry from the
// key codes the function keys pass it, and on Enter checks the entry against
// its limits and word size and queues the write of the value to its address.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT NumericInputHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT NumericInputExtendHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Puts both handlers, the window opener's set-up, the arrival fields and the
// read-range link into the tables.
void InstallNumericInput();
