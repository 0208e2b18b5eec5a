// Carries a widget's Qt events to its window's virtual handlers. Windows that
// paint themselves use WndWidget, whose paint event draws OnPaint's surface.
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/base/types.h"

class CWnd;
class QDropEvent;

namespace hmi::ui {

struct ControlInput;
// Hands the control input event whose handlers run now to Qt (CWnd::Default).
void ForwardInput(const CWnd* wnd);
// The modifier keys of the input event being handled or handed to Qt now;
// false when no input event is being delivered.
bool CurrentInputModifiers(Qt::KeyboardModifiers* modifiers);

// Watches a window across a call into its handlers: a handler may destroy
// the window or delete its object, after which nothing may touch it.
class WndWatch {
 public:
  explicit WndWatch(const CWnd* wnd);
  // The object still exists and its window has not been destroyed.
  bool Alive() const;

 private:
  const CWnd* m_wnd;
  std::weak_ptr<const bool> m_life;
  const QWidget* m_widget;
};

// True while a window's event is being delivered (any window's), or an event
// loop runs: a widget must not be deleted then, only handed to the loop.
bool DeliveringEvents();
// Ends a widget its window owned: hidden, silent (its signals and its
// children's reach no handler any more) and deleted at once, or by the event
// loop while events are being delivered.
void DisposeWidget(QWidget* widget);

class EventBridge : public QObject {
 public:
  explicit EventBridge(CWnd* wnd) : m_wnd(wnd) {}
  // The window's object is going away while its event is delivered: the
  // bridge stays until the event loop deletes it and forwards nothing more.
  void Orphan();
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Runs OnPaint for the dirty area and copies the surface to the widget.
  void Paint(QWidget* widget, const QRect& area);
  const QRect& PaintRect() const { return m_paintRect; }
  bool InEvent() const { return m_depth > 0; }

 private:
  bool Dispatch(QWidget* widget, QEvent* event);
  // Drags of local files onto a window that accepts them; the drop reaches
  // its OnDropFiles.
  static bool DropEvent(CWnd* wnd, QDropEvent* event);
  // A Qt control's input: its handlers run, and their defaults hand the
  // event to Qt (ForwardInput); what no default takes is swallowed.
  bool ControlInputEvent(QWidget* receiver, QEvent* event);
  // Calls the input handlers; false when none takes this event.
  static bool DeliverInput(CWnd* wnd, QEvent* event, ControlInput* input);
  CWnd* m_wnd;
  QRect m_paintRect;
  int m_depth = 0;
};

class WndWidget : public QWidget {
 public:
  WndWidget(EventBridge* bridge, QWidget* parent) : QWidget(parent), m_bridge(bridge) {}
  // The bridge whose window paints this widget (another object's after a
  // subclass); nullptr paints nothing.
  void SetBridge(EventBridge* bridge) { m_bridge = bridge; }
  EventBridge* Bridge() const { return m_bridge; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Tab and Shift+Tab inside a dialog follow its tab stops.
  bool focusNextPrevChild(bool next) override;

 private:
  QPointer<EventBridge> m_bridge;  // gone once its window's object is
};

// Windows-style key code of a Qt key (0 when there is none).
UINT VirtualKeyOf(int qtKey);
// Windows-style mouse flags of the buttons and modifiers.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace hmi::ui
