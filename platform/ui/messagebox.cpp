/*
 * Turns a message box request into one ID* result. ShowMessageBox and both AfxMessageBox overloads
 * end in ShowMessageBoxOn, which lets the hook answer first, then the script named by the
 * environment variable, and only then opens a Qt box. ButtonsOf describes the buttons for the
 * script path and the real box alike, and ResultOf maps the Qt button of either to its ID* value;
 * the hook's value is returned as it comes.
 */
#include "platform/ui/messagebox.h"

#include <cstdlib>
#include <utility>

#include <QFile>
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

// The slots of order that a type leaves out are zero-initialised, which equals
// QMessageBox::NoButton; DefaultOf relies on that to see that a position is empty.
struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  // NoButton for Abort/Retry/Ignore and Yes/No, which have no Cancel; a box with OK alone uses OK.
  QMessageBox::StandardButton escape;
  QMessageBox::StandardButton order[3];  // the buttons in the box's own order
};

ButtonSet ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, {QMessageBox::Ok, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE:
      return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoButton,
              {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}};
    case MB_YESNOCANCEL:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
              {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}};
    case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, {QMessageBox::Yes, QMessageBox::No}};
    case MB_RETRYCANCEL:
      return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel, {QMessageBox::Retry, QMessageBox::Cancel}};
    default: return {QMessageBox::Ok, QMessageBox::Ok, {QMessageBox::Ok}};
  }
}

// The button the type names as default; the first when it names one the box
// does not have.
QMessageBox::StandardButton DefaultOf(const ButtonSet& set, UINT type) {
  // MB_DEFBUTTON2 is 0x100, so the shift gives index 1: with MB_YESNO that is No. MB_DEFBUTTON3
  // gives 2, an empty slot there, and falls back to Yes. The mask lets values up to 15 through, so
  // the range test must come before the array is read.
  const UINT index = (type & MB_DEFMASK) >> 8;
  return index < 3 && set.order[index] != QMessageBox::NoButton ? set.order[index] : set.order[0];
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
constexpr std::pair<int, const char*> kButtonNames[] = {
    {QMessageBox::Ok, "OK"},         {QMessageBox::Cancel, "CANCEL"}, {QMessageBox::Abort, "ABORT"},
    {QMessageBox::Retry, "RETRY"},   {QMessageBox::Ignore, "IGNORE"}, {QMessageBox::Yes, "YES"},
    {QMessageBox::No, "NO"}};

// An unknown name gives NoButton, which is never among the shown buttons, so a misspelt answer
// leaves the default in place.
int ButtonNamed(const QString& name) {
  for (const auto& [button, text] : kButtonNames)
    if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return button;
  return QMessageBox::NoButton;
}

const char* NameOfButton(int button) {
  for (const auto& [value, text] : kButtonNames)
    if (value == button) return text;
  return "?";
}
}  // namespace

void SetDefaultMessageCaption(LPCTSTR caption) { Caption() = caption; }
LPCTSTR DefaultMessageCaption() { return Caption(); }

int ScriptedMessageBoxAnswer(const char* scriptPath, LPCTSTR text, UINT type) {
  const ButtonSet set = ButtonsOf(type);
  // Filled in the fixed order of the loop below, not in the box's own order. The last fallback
  // takes the front: Abort for a plain MB_ABORTRETRYIGNORE, while a plain MB_YESNO already stops
  // at No.
  QList<int> shown;
  for (int button : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Retry,
                     QMessageBox::Ignore, QMessageBox::Yes, QMessageBox::No})
    if (set.buttons & button) shown.append(button);
  // Without a matching line: the default the type names, else the escape
  // button, else No, else the first one.
  int answer = (type & MB_DEFMASK) != MB_DEFBUTTON1        ? int(DefaultOf(set, type))
               : set.escape != QMessageBox::NoButton ? int(set.escape)
               : shown.contains(QMessageBox::No)     ? int(QMessageBox::No)
                                                     : shown.front();
  const QString message = ToQt(text ? text : "");
  QFile script(QString::fromLocal8Bit(scriptPath));
  if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
    while (!script.atEnd()) {
      const QString line = QString::fromUtf8(script.readLine()).trimmed();
      // Splitting at the last '=' lets the text part hold one itself: "a=b=YES" looks for "a=b"
      // and answers Yes.
      const qsizetype sep = line.lastIndexOf('=');
      if (line.isEmpty() || line.startsWith('#') || sep < 0) continue;
      // Spaces before the '=' stay part of the pattern and must occur in the message too; only the
      // button name is trimmed again.
      const QString pattern = line.left(sep);
      const int button = ButtonNamed(line.mid(sep + 1).trimmed());
      if (pattern != "*" && !message.contains(pattern)) continue;
      if (shown.contains(button)) answer = button;  // a button the box does not show is never chosen
      // The first matching line ends the search even if its button was unusable, so later lines
      // cannot override it.
      break;
    }
  }
  // Reached also when the script could not be opened; the fallback answer is then logged and
  // returned.
  QFile log(QString::fromLocal8Bit(scriptPath) + ".log");
  if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
    QString entry = message;
    // Line breaks become spaces to keep one log line per box.
    entry.replace('\n', ' ');
    log.write((entry + " => " + NameOfButton(answer) + "\n").toUtf8());
  }
  return ResultOf(answer);
}

int ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  return ShowMessageBoxOn(owner ? owner->GetQWidget() : nullptr, text, caption, type);
}

int ShowMessageBoxOn(QWidget* parent, LPCTSTR text, LPCTSTR caption, UINT type, const QString* shown) {
  // Done before the hook is asked, so the hook also sees the default caption in place of null.
  if (!caption) caption = DefaultMessageCaption();
  ModalScope modal;
  if (Hooks().messageBox) return Hooks().messageBox(text, caption, type);
  if (const char* script = std::getenv(kMessageBoxScriptVariable); script && *script)
    return ScriptedMessageBoxAnswer(script, text, type);
  ButtonSet set = ButtonsOf(type);
  QMessageBox box(IconOf(type), ToQt(caption), shown ? *shown : ToQt(text), set.buttons, parent);
  if (set.escape != QMessageBox::NoButton) box.setEscapeButton(set.escape);
  box.setDefaultButton(DefaultOf(set, type));  // Return answers it; it has the focus
  return ResultOf(box.exec());
}

}  // namespace hmi::ui

// The help id is ignored. The null owner gives a box without a parent, and the null caption
// selects the default one.
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  return hmi::ui::ShowMessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
  return hmi::ui::ShowMessageBox(nullptr, hmi::ui::FindString(nIDPrompt), nullptr, nType);
}
