#include "platform/ui/messagebox.h"

#include <QMessageBox>

#include "platform/ui/stringtable.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"
#include "platform/ui/wnd.h"

namespace hmi::ui {

namespace {
// Made on first use: a program's application object is a static too, and sets
// the caption while static objects are built.
CString& Caption() {
  static CString caption;
  return caption;
}

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape;
};

ButtonSet ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_ABORTRETRYIGNORE: return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoButton};
    case MB_YESNOCANCEL: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton};
    case MB_RETRYCANCEL: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
    default: return {QMessageBox::Ok, QMessageBox::Ok};
  }
}

int ResultOf(int button) {
  switch (button) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}
}  // namespace

void SetDefaultMessageCaption(LPCTSTR caption) { Caption() = caption; }
LPCTSTR DefaultMessageCaption() { return Caption(); }

int ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  if (!caption) caption = DefaultMessageCaption();
  if (Hooks().messageBox) return Hooks().messageBox(text, caption, type);
  ButtonSet set = ButtonsOf(type);
  QMessageBox box(IconOf(type), ToQt(caption), ToQt(text), set.buttons, owner ? owner->GetQWidget() : nullptr);
  if (set.escape != QMessageBox::NoButton) box.setEscapeButton(set.escape);
  return ResultOf(box.exec());
}

}  // namespace hmi::ui

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  return hmi::ui::ShowMessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
  return hmi::ui::ShowMessageBox(nullptr, hmi::ui::FindString(nIDPrompt), nullptr, nType);
}
