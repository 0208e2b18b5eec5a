// Where tests take the place of the user: every modal interaction asks its
// hook first and runs its own loop only when no hook is set.
#pragma once

#include <functional>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDialog;
class CFileDialog;
class CColorDialog;
class CPrintDialog;
class CMenu;
class CWnd;

namespace hmi::ui {

struct UiHooks {
  // Answers a message box (IDOK, IDYES ...).
  std::function<int(LPCTSTR text, LPCTSTR caption, UINT type)> messageBox;
  // Drives a modal dialog or property sheet that has been created and
  // initialised; it ends it with EndDialog, or leaves it open (a fault).
  std::function<void(CDialog& dialog)> modal;
  // Fills the dialog's result and answers IDOK or IDCANCEL.
  std::function<int(CFileDialog& dialog)> fileDialog;
  std::function<int(CColorDialog& dialog)> colorDialog;
  std::function<int(CPrintDialog& dialog)> printDialog;
  // Shows a file with the desktop's viewer (help files); true when started.
  std::function<bool(LPCTSTR path)> showFile;
  // Answers the chosen command id (0 for none) of a popup menu.
  std::function<UINT(CMenu& menu, UINT flags, POINT point, CWnd* owner)> popupMenu;
};

UiHooks& Hooks();

// Counts the modal interactions that run now, whoever answers them (a hook or
// the user): dialogs and property sheets, message boxes, file, colour and
// print dialogs, popup menus and the rectangle tracker's drag. Each one's
// caller goes on with its window, document or view once it ends, so code that
// would close or replace them from another source meanwhile (a file handed
// over by a later start) asks ModalRuns first.
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};
bool ModalRuns();

}  // namespace hmi::ui
