#include "launcher/launcherapp.h"

#include "launcher/launcherdialog.h"
#include "platform/sys/commandline.h"

namespace hmi::launcher {

CLauncherApp::CLauncherApp() : CWinApp("Kovani") {}

BOOL CLauncherApp::InitInstance() {
  // A running launcher takes this start's whole command line (as the
  // actions read it) and comes to the front; this start ends.
  if (ActivatePreviousInstance(kInstanceKey, GetCommandLine())) return FALSE;
  CLauncherDialog dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  // The process ends when the dialog closes.
  return FALSE;
}

int CLauncherApp::ExitInstance() { return CWinApp::ExitInstance(); }

void CLauncherApp::OnAnotherInstance(const CString& cmdLine) {
  CWinApp::OnAnotherInstance(cmdLine);
  if (auto* dialog = dynamic_cast<CLauncherDialog*>(m_pMainWnd)) dialog->RunHandedCommandLine(cmdLine);
}

}  // namespace hmi::launcher
