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

// The kernel thread sleeps while nothing but counting is due (KernelQuietMs)
// and catches up the elapsed milliseconds when it wakes. Every other thread
// that hands the kernel work (a scan, a message, a touch, a command) wakes it
// through KernelWake, so it looks again at what is due; the port installs
// the routine that does so and marks its kernel thread, whose own calls need
// no waking.
void SetKernelWakeRoutine(void (*routine)());
// While one lives in a thread, that thread's scans do not wake the kernel
// thread by themselves: the caller (the port's hand-over of received bytes)
// decides after the scan whether it left anything due.
class ScanWakeDeferral {
 public:
  ScanWakeDeferral();
  ~ScanWakeDeferral();
  ScanWakeDeferral(const ScanWakeDeferral&) = delete;
  ScanWakeDeferral& operator=(const ScanWakeDeferral&) = delete;
};
void MarkKernelThread();
void KernelWake();
// The ticks the kernel thread still owes for the time up to now, 1 ms and
// 100 ms steps (under the kernel lock). While it sleeps another thread's scan
// may start a timer or a request's time-out count; the owed ticks, which its
// catch-up runs afterwards, are not that timer's own: it counts from the
// millisecond it started. None for what a pass's own steps start, and none
// without a routine (the port installs the one that asks its kernel thread).
void SetKernelOwedRoutine(void (*routine)(DWORD* msSteps, DWORD* hundredSteps));
void KernelOwedTicks(DWORD* msSteps, DWORD* hundredSteps);
// After a pass: for how many milliseconds from now nothing but counting is
// due (1: the next millisecond's tick and scan must run on time; at most
// kKernelQuietForever). Called under the kernel lock.
inline constexpr DWORD kKernelQuietForever = 0xFFFFFFFF;
DWORD KernelQuietMs();

// Marks the kernel's own critical regions. Empty on purpose: the exclusion is
// the kernel lock that every caller already holds.
inline void KernelLockPlaceholder() {}
