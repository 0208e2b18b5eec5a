#include "launcher/launcherapp.h"

#include "launcher/launcherdialog.h"

namespace hmi::launcher {

CLauncherApp::CLauncherApp() : CWinApp("Kovani") {}

BOOL CLauncherApp::InitInstance() {
  // A running launcher comes to the front; this start ends.
  if (ActivatePreviousInstance(kInstanceKey)) return FALSE;
  CLauncherDialog dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  // The process ends when the dialog closes.
  return FALSE;
}

int CLauncherApp::ExitInstance() { return CWinApp::ExitInstance(); }

}  // namespace hmi::launcher
