// The kernel's three entry points and its run state. KernelInit prepares every
// module for one project; KernelStart brings the loaded project to life;
// KernelScan is one bounded pass of the main loop. The kernel has no thread of
// its own: its callers hold the kernel lock around KernelStart and each scan.
#pragma once

#include <mutex>

#include "platform/base/types.h"

// 1 from the end of a successful KernelStart until the shell's close sequence.
extern BYTE KernelRunning;
// Set by stopping errors; only the next KernelInit clears it.
extern INT KernelHalted;
// Set as the last step of KernelInit; objects draw monitor overlays only then.
extern BYTE KernelReady;
// Bytes handed over by the serial and socket receivers; cleared at init.
extern DWORD ReceivedByteCount;

void KernelInit();
BOOL KernelStart();
BOOL KernelScan();

void KernelHaltReset();
void MarkKernelReady();

// The kernel lock: recursive, since a thread holding it may re-enter the kernel
// (a handler queueing a write that runs the scheduler).
std::recursive_mutex& KernelLock();

// Marks the kernel's own critical regions. Empty on purpose: the exclusion is
// the kernel lock that every caller already holds.
inline void KernelLockPlaceholder() {}
