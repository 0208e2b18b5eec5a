// For the fuzz targets of modules that wait on comm messages and timers: the
// timers a module starts are kept, and after each chunk every posted comm
// message and every kept timer is handed back to the module's notify, as if
// it had run out.
#pragma once

#include <utility>
#include <vector>

#include "emulator/comm/driverdispatch.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"

namespace notifyfuzz {

// The timers started: {owner, data}.
inline std::vector<std::pair<INT, LPARAM>>& Timers() {
  static std::vector<std::pair<INT, LPARAM>> timers;
  return timers;
}

// Call after protocolfuzz::Begin: the module's timers are kept from now on.
inline void KeepTimers() {
  Timers().clear();
  g_stKernelServices.pfnTimerStartMs = [](INT owner, INT, INT, INT, LPARAM data) {
    if (Timers().size() < 16) Timers().push_back({owner, data});
  };
}

inline void Deliver() {
  while (GetPriorityQueueCount() > 0) DriverNotify(PopObjectMessage().nWindow, 0, 0);
  std::vector<std::pair<INT, LPARAM>> due;
  due.swap(Timers());
  for (const auto& [owner, data] : due) DriverNotify(owner, 0, data);
}

}  // namespace notifyfuzz
