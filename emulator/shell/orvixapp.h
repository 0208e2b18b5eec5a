// The emulator program's application object: the bezel-mode switch of
// Kovani.ini, the optional resource library, dialog colours and the one
// single-document template (document, main frame, view).
#pragma once

#include "platform/base/geometry.h"
#include "platform/sys/library.h"
#include "platform/ui/winapp.h"

class CDialog;

namespace hmi::shell {

class COrvixApp : public CWinApp {
 public:
  COrvixApp();
  ~COrvixApp() override;
  BOOL InitInstance() override;
  BOOL OnIdle(LONG) override { return FALSE; }
  void OnAppAbout();
  // 1: the screen inside the bezel picture; 0: the plain window.
  BYTE BezelMode() const { return m_bezelMode; }
  // Off for this run (a 640 x 480 desktop, a missing bezel picture).
  void SetBezelMode(BYTE mode) { m_bezelMode = mode; }
  BOOL HasResourceLibrary() const { return m_resources != nullptr; }

 private:
  BYTE m_bezelMode = 1;
  HMODULE m_resources = nullptr;
  DECLARE_MESSAGE_MAP()
};

// The running application when it is the emulator's, else null.
COrvixApp* OrvixApp();
// The desktop's size and whether it is 640 x 480.
CSize DesktopSize();
bool IsDesktop640();
// Light grey dialogs with black text, as every emulator dialog shows.
void ApplyDialogColours(CDialog& dialog);
// A string of the program's table.
CString OrvixString(UINT id);

}  // namespace hmi::shell
