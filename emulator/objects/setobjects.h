// Set-bit (type 8) and set-word (type 9) objects: the panel's write buttons.
// A touch, or the window or panel event their mode names, writes a bit or a
// 16-bit value through the PLC command queue; they read their own address so
// toggles, steps and limits start from the current value, and keep at most
// one touch write in flight, replaying touches that came meanwhile one per
// write-back.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT SetBitHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT SetWordHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
void InstallSetObjects();

// 16-bit steps: the sum or difference, or `v` itself when it leaves the 16-bit range.
SHORT StepUp(SHORT v, SHORT step);
SHORT StepDown(SHORT v, SHORT step);
