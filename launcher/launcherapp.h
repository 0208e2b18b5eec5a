// The launcher program: one instance per user; it shows its dialog, or runs
// the one action its command line names inside the dialog's start and ends.
// A later start hands its whole command line to the running launcher, whose
// dialog runs that action as the later start would have.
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
  // A later start's command line: the dialog comes to the front and runs
  // the action it names (CLauncherDialog::RunHandedCommandLine).
  void OnAnotherInstance(const CString& cmdLine) override;
};

}  // namespace hmi::launcher
