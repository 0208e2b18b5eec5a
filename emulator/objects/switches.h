// Toggle switches (type 10) and multistate switches (type 11): each shows the
// value of its read address and writes its write address, which it also reads
// back. At most one write of its own is in flight; touches that come
// meanwhile are counted and written after it completes (the toggle switch one
// per completed write, the multistate switch all in one step).
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT ToggleSwitchHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT MultiStatusHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
void InstallSwitches();

// The multistate switch's next value from `v` after `steps` touches (mode 0
// up with wrap, 1 down with wrap, other modes `v`) among `states` states.
INT MultiStatusStep(INT mode, INT v, INT steps, INT states);
