// The launcher program: one instance per user; it shows its dialog, or runs
// the one action its command line names inside the dialog's start and ends.
#pragma once

#include "platform/ui/winapp.h"

namespace hmi::launcher {

// The key a later start finds a running launcher by.
inline constexpr char kInstanceKey[] = "KovaniV10";

class CLauncherApp : public CWinApp {
 public:
  CLauncherApp();
  BOOL InitApplication() { return TRUE; }
  BOOL InitInstance() override;
  int ExitInstance() override;
};

}  // namespace hmi::launcher
