// A clock moved by hand: Sleep advances it at once instead of waiting.
#pragma once

#include "emulator/kernel/kernelhost.h"

class FakeClock : public KernelClock {
 public:
  DWORD TickCount() override { return m_dwTick; }
  void Sleep(DWORD milliseconds) override;
  KernelTime LocalTime() override { return m_stTime; }

  void Advance(DWORD milliseconds) { m_dwTick += milliseconds; }
  void SetTick(DWORD tick) { m_dwTick = tick; }
  void SetLocalTime(const KernelTime& time) { m_stTime = time; }
  DWORD SleptMilliseconds() const { return m_dwSlept; }

 private:
  DWORD m_dwTick = 0;
  DWORD m_dwSlept = 0;
  KernelTime m_stTime;
};
