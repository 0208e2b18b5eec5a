/*
 * Sleeping moves both the tick and a separate slept total, which Advance leaves alone.
 */
#include "emulator/kernel/fakes/fakeclock.h"

void FakeClock::Sleep(DWORD milliseconds) {
  m_dwTick += milliseconds;
  m_dwSlept += milliseconds;
}
