#include "platform/ui/dialogkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include "platform/ui/dialog.h"

namespace {
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// An editable multi-line text keeps Enter for its new line.
bool TakesEnter(const QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget()) {
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  }
  return false;
}

// Whether the control under the focus claims the key for itself, as it
// claims a key before the shortcuts see it (an item's label being edited
// ends on Escape and Enter).
bool ClaimsKey(QWidget* receiver, const QKeyEvent& key) {
  if (IsEnter(key.key()) && TakesEnter(receiver)) return true;
  QKeyEvent claim(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
  claim.setAccepted(false);
  QCoreApplication::sendEvent(receiver, &claim);
  return claim.isAccepted();
}

// A control that paints itself (a colour cell), or one that has no use for
// the key, would otherwise keep it from the dialog's OnKeyDown. The key goes
// to the dialog window before the control sees it, unless the control claims
// it. An open list (a combo box's, a menu) is a window of its own and keeps
// its keys.
class DialogKeys : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape && !IsEnter(key->key())) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* window = receiver->window();
    // The dialog window's own keys reach its OnKeyDown the usual way.
    if (receiver == window || !dynamic_cast<CDialog*>(CWnd::FromQWidget(window))) return false;
    if (ClaimsKey(receiver, *key)) return false;
    QKeyEvent toDialog(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(window, &toDialog);
    return true;
  }
};
}  // namespace

namespace hmi::ui {
void WatchDialogKeys() {
  static QPointer<DialogKeys> watcher;
  if (watcher || !qApp) return;
  watcher = new DialogKeys(qApp);
  qApp->installEventFilter(watcher);
}
}  // namespace hmi::ui
