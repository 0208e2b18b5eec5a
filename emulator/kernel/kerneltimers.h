// The kernel's time: the 1 ms and 100 ms ticks its host calls, the counters,
// the two software timer tables that deliver OE_TIMER messages, the screen
// saver and backlight, the CPU monitor of the task-bar window and the panel
// clock in recipe words 60000 to 60006.
#pragma once

#include "platform/base/types.h"

inline constexpr INT kSecondTimerSlots = 500;   // 100 ms ticks
inline constexpr INT kMsTimerSlots = 100;

// Timer modes.
inline constexpr INT kTimerPeriodic = 0;        // posts while connected (or to a code), keeps running
inline constexpr INT kTimerOneShotConnected = 1;
inline constexpr INT kTimerOneShot = 2;

void Tick1ms();
void Tick100ms();
void BacklightSaverTick();

// Periods of 0 or less count as one tick.
INT TimerStartSecond(INT window, INT index, INT mode, INT period, LPARAM data);
INT TimerStopSecond(INT window, INT index, LPARAM data);
INT TimerStopWindowSeconds(INT window);
INT TimerStartMs(INT window, INT index, INT mode, INT period, LPARAM data);
INT TimerStopMs(INT window, INT index, LPARAM data);
INT TimerStopWindowMs(INT window);
INT SecondTimersInUse();
INT MsTimersInUse();
// Milliseconds until the next millisecond timer falls due (kKernelQuietForever
// with none running or the kernel halted).
DWORD MsTimersQuietMs();

void TimerSecondTableReset();
void TimerMsTableReset();
void MsCounterReset();
DWORD GetMsCounter();
void MsCounterClear();
DWORD Get100msCounter();
void Set100msCounter(DWORD value);
DWORD GetDoubleClickCounter();
void ResetDoubleClickCounter();

// Screen saver and backlight.
void BacklightOn();
void BacklightOff();
BOOL IsBacklightOff();
void BacklightSaverRestart();   // an accepted touch
void BacklightReset();

void CpuMonitorReset();
void CpuMonitorStart();
void CpuMonitorTick();
// Milliseconds until the CPU monitor's next report (kKernelQuietForever while it is off).
DWORD CpuMonitorQuietMs();

// Argument 0 sets recipe words 60000-60006 from the local time; others do nothing.
void ReadClock(INT argument);
void ReadClockNow(INT argument);
void SleepMs(DWORD milliseconds);

// Fills the timer entries of the kernel services.
void InstallKernelTimers();
