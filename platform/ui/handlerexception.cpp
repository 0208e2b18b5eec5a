#include "platform/ui/handlerexception.h"

#include "platform/base/cuserexception.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

namespace hmi::ui {

namespace {

// The exception's message; else the string it names; else a word that
// there is none.
int ReportInBox(LPCTSTR text, UINT type, UINT messageId) {
  CString shown = text ? text : "";
  if (shown.IsEmpty() && messageId != 0) shown = FindString(messageId);
  if (shown.IsEmpty()) shown = "No error message is available.";
  return ShowMessageBox(nullptr, shown, nullptr, type);
}

}  // namespace

void ReportHandlerException(CException* e) {
  if (!dynamic_cast<CUserException*>(e)) e->ReportError(MB_ICONEXCLAMATION);
  e->Delete();
}

void ReportExceptionsInBoxes() { CException::SetReportErrorHook(ReportInBox); }

}  // namespace hmi::ui
