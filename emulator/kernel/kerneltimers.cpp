/*
 * Turns the host's 1 ms and 100 ms ticks into counters and timer events. Each tick advances its
 * counter, copies it to local memory and scans one timer table; a due timer only posts OE_TIMER to
 * the priority ring, so its handler runs later, when that message is dispatched. The saver counts
 * its own calls, while the CPU monitor measures time on the millisecond counter. Backlight changes
 * leave here as a queued system command that objectmessage.cpp broadcasts to objects.
 */
#include "emulator/kernel/kerneltimers.h"

#include <algorithm>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

// Window, index and data together are the key by which a timer is stopped. A freed slot keeps its
// old values, so bInUse must be tested before any other field is believed.
struct TimerSlot {
  INT nWindow = 0;
  INT nIndex = 0;
  INT nMode = 0;
  LPARAM lData = 0;
  INT nPeriod = 0;
  INT nCount = 0;
  BYTE bInUse = 0;
};

template <INT N>
struct TimerTable {
  TimerSlot slots[N];
  // Must equal the number of slots with bInUse set: the scans use it to stop before the end of the
  // table.
  INT nInUse = 0;
};

TimerTable<kSecondTimerSlots> s_stSeconds;
TimerTable<kMsTimerSlots> s_stMs;

DWORD s_dwMsCounter = 0;
DWORD s_dwDoubleClickCounter = 0;
DWORD s_dw100msCounter = 0;

constexpr INT kSaverTicksPerMinute = 600;
INT s_nSaverTicks = 0;
INT s_nSaverMinutes = 0;
BOOL s_bBacklightOff = FALSE;

constexpr DWORD kCpuBudget = 1000;
constexpr DWORD kCpuReportGap = 500;
constexpr INT kTaskBarWindow = 3;
// Zero means the monitor is off, which also keeps it from being used as a divisor.
DWORD s_dwCpuBudget = 0;
DWORD s_dwCpuStamp = 0;

constexpr INT kBacklightCommand = 100001;
constexpr INT kLocalMsCounter = 9030;
constexpr INT kLocal100msCounter = 9034;
constexpr INT kClockWord = 60000;

// `owed`: the ticks of the timer's kind the kernel thread still owes for the
// time before the start (another thread's scan while it sleeps); they count
// for nothing, so the timer runs its period from its own millisecond.
template <INT N>
INT Start(TimerTable<N>& table, INT window, INT index, INT mode, INT period, LPARAM data, INT code, INT param,
          DWORD owed) {
  KernelWake();   // a sleeping kernel thread looks at the new timer
  KernelLockPlaceholder();
  // No search is made for an equal timer, so starting the same window, index and data twice takes
  // two slots.
  for (TimerSlot& slot : table.slots) {
    if (slot.bInUse) continue;
    // With period 5 and 3 ticks owed the count starts at -3, so the timer fires on the 8th scan:
    // three owed ones and five of its own.
    slot = {window, index, mode, data, period, -INT(owed), 1};
    ++table.nInUse;
    return 0;
  }
  // A full table is reported only by this message; the return value is 0 either way.
  RaiseSystemMessage(code, param);
  return 0;
}

template <INT N>
void Free(TimerTable<N>& table, TimerSlot& slot) {
  slot.bInUse = 0;
  if (table.nInUse > 0) --table.nInUse;
}

template <INT N>
INT Stop(TimerTable<N>& table, INT window, INT index, LPARAM data) {
  for (TimerSlot& slot : table.slots) {
    // Mode and period are not compared, and only the first match is freed; an equal second timer
    // needs another call.
    if (slot.bInUse && slot.nWindow == window && slot.nIndex == index && slot.lData == data) {
      Free(table, slot);
      break;
    }
  }
  return 0;
}

template <INT N>
void StopWindow(TimerTable<N>& table, INT window, bool limitToInUse) {
  INT looked = 0;
  // Taken before the loop because Free lowers table.nInUse; the limit has to count the slots that
  // were live at the start.
  const INT inUse = table.nInUse;
  for (TimerSlot& slot : table.slots) {
    if (table.nInUse == 0 || (limitToInUse && looked >= inUse)) break;
    if (!slot.bInUse) continue;
    ++looked;
    if (slot.nWindow == window) Free(table, slot);
  }
}

// Counts every timer in use; a due one restarts its count and is handed to
// `fire`, which says whether the slot stays in use.
template <INT N, typename Fire>
void Scan(TimerTable<N>& table, Fire fire) {
  // Must be a copy. With three timers and the first a one-shot, Free drops nInUse to 2, and a loop
  // testing the live value would stop before the third.
  const INT inUse = table.nInUse;
  INT seen = 0;
  for (TimerSlot& slot : table.slots) {
    if (seen >= inUse) break;
    if (!slot.bInUse) continue;
    ++seen;
    if (++slot.nCount < std::max(slot.nPeriod, 1)) continue;
    // Cleared before firing, so a timer that stays in use begins a full new period.
    slot.nCount = 0;
    if (!fire(slot)) Free(table, slot);
  }
}

void PostTimer(const TimerSlot& slot) { PostPriorityEvent(slot.nWindow, slot.nIndex, OE_TIMER, slot.lData); }

void TimerScanSecond() {
  // Counted before the halt test: the 100 ms counter keeps running in a halted kernel while its
  // timers stand still.
  ++s_dw100msCounter;
  LocalWriteDword(kLocal100msCounter, s_dw100msCounter);
  if (KernelHalted) return;
  Scan(s_stSeconds, [](const TimerSlot& slot) {
    // A window number from kCommCodeFirst up is a communication code, whose timers fire without a
    // connection too.
    const bool wanted = IsPlcConnected() || slot.nWindow >= kCommCodeFirst;
    switch (slot.nMode) {
      case kTimerPeriodic:
        if (wanted) PostTimer(slot);
        return true;
      case kTimerOneShotConnected:
        if (wanted) PostTimer(slot);
        // Freed even when nothing was posted: a timer that falls due while disconnected is lost,
        // not postponed.
        return false;
      case kTimerOneShot:
        PostTimer(slot);
        return false;
      default:
        return true;
    }
  });
}

// Posts without the connection test of the 100 ms scan, and frees a slot only for
// kTimerOneShotConnected; a timer of another mode starts over.
void TimerScanMs() {
  if (KernelHalted || s_stMs.nInUse == 0) return;
  Scan(s_stMs, [](const TimerSlot& slot) {
    PostTimer(slot);
    return slot.nMode != kTimerOneShotConnected;
  });
}

// Packs four decimal digits into four nibbles: 59 becomes 0x0059 and 2024 becomes 0x2024. Digits
// above the thousands are dropped.
WORD Bcd(WORD value) {
  return WORD(((value / 1000) % 10) << 12 | ((value / 100) % 10) << 8 | ((value / 10) % 10) << 4 | (value % 10));
}

}  // namespace

// ---- Ticks -------------------------------------------------------------------

void Tick1ms() {
  KernelLink& link = Link();
  link.RequestGapTick();
  if (KernelRunning) link.CommTick();
  ++s_dwMsCounter;
  ++s_dwDoubleClickCounter;
  LocalWriteDword(kLocalMsCounter, s_dwMsCounter);
  TimerScanMs();
  link.CommPauseTick();
  if (Host().RunMode() == kRunModeOffline) link.OfflineReplyTick();
}

void Tick100ms() {
  Link().PlcReplyTimeoutTick();
  TimerScanSecond();
}

// ---- Timer tables ------------------------------------------------------------

INT TimerStartSecond(INT window, INT index, INT mode, INT period, LPARAM data) {
  DWORD ms = 0, hundreds = 0;
  KernelOwedTicks(&ms, &hundreds);
  // Only the 100 ms debt matters to this table; TimerStartMs passes the millisecond debt instead.
  return Start(s_stSeconds, window, index, mode, period, data, 10021, 10104, hundreds);
}

INT TimerStopSecond(INT window, INT index, LPARAM data) { return Stop(s_stSeconds, window, index, data); }

INT TimerStopWindowSeconds(INT window) {
  StopWindow(s_stSeconds, window, false);
  return 1;
}

INT TimerStartMs(INT window, INT index, INT mode, INT period, LPARAM data) {
  DWORD ms = 0, hundreds = 0;
  KernelOwedTicks(&ms, &hundreds);
  return Start(s_stMs, window, index, mode, period, data, 10020, 10103, ms);
}

INT TimerStopMs(INT window, INT index, LPARAM data) { return Stop(s_stMs, window, index, data); }

INT TimerStopWindowMs(INT window) {
  StopWindow(s_stMs, window, true);
  return 1;
}

// Takes the smallest remaining count. Period 10 at count 4 leaves 6 ms; period 5 at count -3
// leaves 8, so owed ticks are included. The floor of 1 keeps the answer from being zero.
DWORD MsTimersQuietMs() {
  if (KernelHalted || s_stMs.nInUse == 0) return kKernelQuietForever;
  DWORD quiet = kKernelQuietForever;
  for (const TimerSlot& slot : s_stMs.slots)
    if (slot.bInUse) quiet = std::min(quiet, DWORD(std::max(std::max(slot.nPeriod, 1) - slot.nCount, 1)));
  return quiet;
}

INT SecondTimersInUse() { return s_stSeconds.nInUse; }
INT MsTimersInUse() { return s_stMs.nInUse; }

void TimerSecondTableReset() { s_stSeconds = {}; }
void TimerMsTableReset() { s_stMs = {}; }

// ---- Counters ----------------------------------------------------------------

void MsCounterReset() {
  s_dwMsCounter = 0;
  s_dwDoubleClickCounter = 0;
}

DWORD GetMsCounter() { return s_dwMsCounter; }
void MsCounterClear() { s_dwMsCounter = 0; }
DWORD Get100msCounter() { return s_dw100msCounter; }
void Set100msCounter(DWORD value) { s_dw100msCounter = value; }
DWORD GetDoubleClickCounter() { return s_dwDoubleClickCounter; }
void ResetDoubleClickCounter() { s_dwDoubleClickCounter = 0; }

// ---- Screen saver and backlight -------------------------------------------------

void BacklightSaverTick() {
  const INT minutes = SystemParameterSignedByte(sp::kSaverMinutes);
  if (minutes == 0) return;
  // The first 600 calls only count; the next one closes the minute and starts again from 0.
  if (s_nSaverTicks < kSaverTicksPerMinute) {
    ++s_nSaverTicks;
    return;
  }
  s_nSaverTicks = 0;
  // With 5 minutes set, the fifth closed minute finds 4 + 1 >= 5. The minute count then stays at
  // 4, so each later minute calls BacklightOff again until a restart; SetBacklight ignores the
  // repeats.
  if (s_nSaverMinutes + 1 >= minutes) BacklightOff();
  else ++s_nSaverMinutes;
}

namespace {

// Switches the backlight and tells the set-bit and set-word objects.
void SetBacklight(BOOL off, INT event) {
  if (s_bBacklightOff == off) return;
  // Set before the redraw, so IsBacklightOff already gives the new state to code that asks during
  // it.
  s_bBacklightOff = off;
  Host().RedrawAll();
  // The command number stands in the window field, so DispatchObjectEvent passes it to
  // RunSystemCommand, with the letter as the event.
  PostObjectEvent(kBacklightCommand, 0, event, 0);
}

}  // namespace

void BacklightOff() { SetBacklight(TRUE, 'P'); }
void BacklightOn() { SetBacklight(FALSE, 'Z'); }

BOOL IsBacklightOff() { return s_bBacklightOff; }

// Restarts the count only; a backlight that is off stays off until BacklightOn.
void BacklightSaverRestart() {
  s_nSaverTicks = 0;
  s_nSaverMinutes = 0;
}

void BacklightReset() {
  BacklightSaverRestart();
  // Sets the flag directly, so unlike BacklightOn it causes no redraw and no event.
  s_bBacklightOff = FALSE;
}

// ---- CPU monitor ---------------------------------------------------------------

void CpuMonitorReset() {
  s_dwCpuBudget = 0;
  s_dwCpuStamp = 0;
}

void CpuMonitorStart() { s_dwCpuBudget = kCpuBudget; }

void CpuMonitorTick() {
  if (SystemParameterByte(sp::kCpuMonitor) != 1 || s_dwCpuBudget == 0) return;
  DWORD now = s_dwMsCounter & 0xFFFF;
  // The wrap adds 65535, one short of the 16-bit range, as the panel does.
  if (now < s_dwCpuStamp) now += 0xFFFF;
  // Needs at least 501 ms. Stamp 65400 and counter 200 give 65735 - 65400 = 335, so no report yet.
  if (now - s_dwCpuStamp <= kCpuReportGap) return;
  // A budget of 1000 leaves 500 spare, sent as 50 percent. The comparison comes first because the
  // subtraction is unsigned and would wrap for a smaller budget.
  const DWORD spare = std::min(s_dwCpuBudget > kCpuReportGap ? s_dwCpuBudget - kCpuReportGap : 0, s_dwCpuBudget);
  const INT index = PopupSlotCount() + SystemParameterByte(sp::kTouchMessages);
  PostObjectEvent(kTaskBarWindow, index, OE_CPU_MONITOR_SHOW, LPARAM(spare * 100 / s_dwCpuBudget));
  s_dwCpuStamp = s_dwMsCounter & 0xFFFF;
}

// Must use the same wrap and limit as CpuMonitorTick. At 300 ms elapsed it answers 201, which
// lands on 501, the first value that reports.
DWORD CpuMonitorQuietMs() {
  if (SystemParameterByte(sp::kCpuMonitor) != 1 || s_dwCpuBudget == 0) return kKernelQuietForever;
  DWORD now = s_dwMsCounter & 0xFFFF;
  if (now < s_dwCpuStamp) now += 0xFFFF;
  const DWORD elapsed = now - s_dwCpuStamp;
  return elapsed >= kCpuReportGap ? 1 : kCpuReportGap + 1 - elapsed;
}

// ---- Clock -----------------------------------------------------------------------

void ReadClock(INT argument) {
  if (argument != 0) return;
  const KernelTime t = Host().Clock().LocalTime();
  // The order fixes the recipe words: seconds go to 60000, the year to 60005 and the day of the
  // week to 60006.
  const WORD fields[] = {t.wSecond, t.wMinute, t.wHour, t.wDay, t.wMonth, t.wYear, t.wDayOfWeek};
  INT word = kClockWord;
  for (WORD field : fields) RecipeWriteWord(word++, Bcd(field));
}

void ReadClockNow(INT argument) { ReadClock(argument); }

void SleepMs(DWORD milliseconds) { Host().Clock().Sleep(milliseconds); }

void InstallKernelTimers() {
  KernelServices& s = g_stKernelServices;
  s.pfnTimerStartMs = [](INT owner, INT index, INT mode, INT period, LPARAM data) {
    TimerStartMs(owner, index, mode, period, data);
  };
  s.pfnTimerStartSecond = [](INT owner, INT index, INT mode, INT period, ObjectRecord* object) {
    // The object pointer becomes the timer's data, so stopping this timer takes the same pointer.
    TimerStartSecond(owner, index, mode, period, LPARAM(object));
  };
  s.pfnStopWindowTimers = [](INT window) { TimerStopWindowSeconds(window); };
  s.pfnReadClockNow = ReadClockNow;
  s.pfnCpuMonitorTick = CpuMonitorTick;
}
