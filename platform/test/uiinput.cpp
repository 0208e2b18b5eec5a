/*
 * Turns test calls into Qt mouse and key events for a window's widget. The direct functions send
 * an event at once, so its handlers have finished when the call returns. The Post functions
 * instead queue a closure to one relay object, which builds and sends the real event when an event
 * loop takes it; that is how input reaches a loop running inside a handler. Message boxes are
 * answered by a timer that runs in the box's own loop.
 */
#include "platform/test/uiinput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

// Qt's own entry for key events that may be shortcuts (what its test
// library calls before a key press).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace hmi::test {

namespace {
// Looks at the shift and control bits only; mouse button bits are handled by Held.
Qt::KeyboardModifiers Modifiers(UINT keys) {
  Qt::KeyboardModifiers m;
  if (keys & MK_SHIFT) m |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) m |= Qt::ControlModifier;
  return m;
}

Qt::MouseButton QtButton(Button button) { return button == Button::Left ? Qt::LeftButton : Qt::RightButton; }

void SendMouseTo(QWidget* widget, QEvent::Type type, POINT point, Qt::MouseButton button, Qt::MouseButtons buttons,
                 UINT keys) {
  // A list, tree or text view takes the mouse on its viewport, as Qt delivers it.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  // Taken after the switch to the viewport, so the local and the global position describe the same
  // spot.
  QPointF local(point.x, point.y);
  QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Modifiers(keys));
  QCoreApplication::sendEvent(widget, &event);
}

void SendMouse(CWnd& wnd, QEvent::Type type, POINT point, Qt::MouseButton button, Qt::MouseButtons buttons,
               UINT keys) {
  SendMouseTo(wnd.GetQWidget(), type, point, button, buttons, keys);
}

// Queued input is made when its turn comes: mouse events made at once would
// share the pointing device's state and all tell the last position.
class DeferredInput : public QEvent {
 public:
  explicit DeferredInput(std::function<void()> send) : QEvent(Type()), m_send(std::move(send)) {}
  // The type number is registered once, on first use, and shared by every DeferredInput, so the
  // relay can tell them from other events.
  static QEvent::Type Type() {
    static const int type = QEvent::registerEventType();
    return QEvent::Type(type);
  }
  void Send() const { m_send(); }

 private:
  std::function<void()> m_send;
};

class InputRelay : public QObject {
 public:
  bool event(QEvent* e) override {
    // The cast below is valid only because this type number belongs to DeferredInput alone.
    if (e->type() != DeferredInput::Type()) return QObject::event(e);
    static_cast<DeferredInput*>(e)->Send();
    return true;
  }
};

void Defer(std::function<void()> send) {
  static InputRelay relay;
  // Qt deletes a posted event after delivery, hence the heap object. Events to the one relay
  // arrive in the order they were posted.
  QCoreApplication::postEvent(&relay, new DeferredInput(std::move(send)));
}

void PostMouse(CWnd& wnd, QEvent::Type type, POINT point, Qt::MouseButton button, Qt::MouseButtons buttons,
               UINT keys) {
  // The widget may be destroyed before the event's turn comes; the QPointer is then null and the
  // input is dropped. The closure keeps no reference to wnd.
  QPointer<QWidget> target = wnd.GetQWidget();
  Defer([=] {
    if (target) SendMouseTo(target, type, point, button, buttons, keys);
  });
}

// A move names no button of its own, so a handler recognises a drag by these held buttons.
Qt::MouseButtons Held(UINT buttons) {
  Qt::MouseButtons held;
  if (buttons & MK_LBUTTON) held |= Qt::LeftButton;
  if (buttons & MK_RBUTTON) held |= Qt::RightButton;
  return held;
}
}  // namespace

void PostMouseMove(CWnd& wnd, POINT point, UINT buttons, UINT keys) {
  PostMouse(wnd, QEvent::MouseMove, point, Qt::NoButton, Held(buttons), keys);
}

void PostMouseDown(CWnd& wnd, POINT point, Button button, UINT keys) {
  PostMouse(wnd, QEvent::MouseButtonPress, point, QtButton(button), QtButton(button) | Qt::LeftButton, keys);
}

void PostMouseUp(CWnd& wnd, POINT point, Button button, UINT keys) {
  PostMouse(wnd, QEvent::MouseButtonRelease, point, QtButton(button), Qt::NoButton, keys);
}

void PostKey(CWnd& wnd, int qtKey) {
  QPointer<QWidget> target = wnd.GetQWidget();
  Defer([=] {
    if (!target) return;
    // Sends the press alone, without a release, unlike KeyPress.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
  });
}

// Names no receiver, so events posted to other objects are delivered too, not just the relayed
// input.
void DeliverPosted() { QCoreApplication::sendPostedEvents(); }

void MouseDown(CWnd& wnd, POINT point, Button button, UINT keys) {
  SendMouse(wnd, QEvent::MouseButtonPress, point, QtButton(button), QtButton(button), keys);
}

void MouseUp(CWnd& wnd, POINT point, Button button, UINT keys) {
  SendMouse(wnd, QEvent::MouseButtonRelease, point, QtButton(button), Qt::NoButton, keys);
}

void MouseMove(CWnd& wnd, POINT point, UINT buttons, UINT keys) {
  SendMouse(wnd, QEvent::MouseMove, point, Qt::NoButton, Held(buttons), keys);
}

void Click(CWnd& wnd, POINT point, Button button, UINT keys) {
  MouseDown(wnd, point, button, keys);
  MouseUp(wnd, point, button, keys);
}

// Follows Qt's order for a double click: press, release, double-click event, release. The second
// press is replaced by the double-click event, not sent beside it.
void DoubleClick(CWnd& wnd, POINT point) {
  Click(wnd, point);
  SendMouse(wnd, QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton, 0);
  MouseUp(wnd, point);
}


namespace {
void SendKey(QWidget* widget, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
  QCoreApplication::sendEvent(widget, &release);
}
}  // namespace

void KeyPress(CWnd& wnd, int qtKey, const char* text, UINT keys) {
  SendKey(wnd.GetQWidget(), qtKey, Modifiers(keys), hmi::ui::ToQt(text));
}

void KeyToFocus(CWnd& wnd, int qtKey, const char* text, UINT keys) {
  QWidget* window = wnd.GetQWidget()->window();
  // The window remembers its focus widget even while it is not the active one, so this works
  // without activating it. With none, the window itself gets the key.
  QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
  SendKey(focus, qtKey, Modifiers(keys), hmi::ui::ToQt(text));
}

// The call to ask blocks in the box's event loop, so the key has to come from inside that loop: a
// timer looks every 10 ms until a visible message box is the active modal widget.
void PressInMessageBox(const std::function<void()>& ask, int qtKey, std::string* text) {
  auto hook = std::exchange(hmi::ui::Hooks().messageBox, nullptr);
  bool pressed = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Stopped before the key goes out, so an event loop started by the key cannot make the timer
    // press again.
    poll.stop();
    pressed = true;
    if (text) *text = box->text().toStdString();
    SendKey(box->focusWidget() ? box->focusWidget() : box, qtKey, Qt::NoModifier, QString());
    if (box->isVisible()) {
      ADD_FAILURE() << "the key left the message box open";
      // Without this the box would stay open and ask would not return.
      box->reject();
    }
  });
  poll.start();
  ask();
  hmi::ui::Hooks().messageBox = std::move(hook);
  if (!pressed) ADD_FAILURE() << "no message box was shown";
}

// Expects a letter. For 'f' the upper case is 'F', five after 'A', so the key is Qt::Key_A + 5,
// which is Qt::Key_F.
void AltKey(CWnd& wnd, char letter) {
  QWidget* window = wnd.GetQWidget()->window();
  // Qt matches window shortcuts against the active window, so without this the letter could miss
  // its mnemonic.
  QApplication::setActiveWindow(window);
  QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
  char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
  int key = Qt::Key_A + (upper - 'A');
  const QString text = QString(QChar(letter));
  // The shortcut map sees the key first, as the window system hands it over.
  if (qt_sendShortcutOverrideEvent(focus, 0, key, Qt::AltModifier, text)) return;
  SendKey(focus, key, Qt::AltModifier, text);
}

void TypeText(CWnd& wnd, const char* text) {
  for (const char* p = text; *p; ++p) {
    char one[2] = {*p, 0};
    char upper = (*p >= 'a' && *p <= 'z') ? char(*p - 'a' + 'A') : *p;
    // Qt's codes for A to Z, 0 to 9 and space equal their ASCII values, so 'a' is sent with the
    // code of 'A'. Other characters go with code 0 and are known by their text alone.
    int key = (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == ' ' ? upper : 0;
    KeyPress(wnd, key, one);
  }
}

void FireTimer(CWnd& wnd, UINT_PTR id) {
  if (!wnd.DeliverTimer(id)) ADD_FAILURE() << "timer " << id << " is not running";
}

QImage GrabWindow(CWnd& wnd) {
  QWidget* widget = wnd.GetQWidget();
  return widget ? widget->grab().toImage() : QImage();
}

std::string SaveArtifact(const QImage& image, const std::string& name) {
  // Depends on the working folder at the time of the call; inside a ScopedWorkDir the image lands
  // in that temporary folder.
  std::filesystem::path dir = std::filesystem::current_path() / "artifacts";
  std::filesystem::create_directories(dir);
  std::string path = (dir / (name + ".png")).string();
  image.save(QString::fromStdString(path), "PNG");
  return path;
}

}  // namespace hmi::test
