// Carries a widget's Qt events to its window's virtual handlers. Windows that
// paint themselves use WndWidget, whose paint event draws OnPaint's surface.
#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>

#include "platform/base/types.h"

class CWnd;

namespace hmi::ui {

struct ControlInput;
// Hands the control input event whose handlers run now to Qt (CWnd::Default).
void ForwardInput(const CWnd* wnd);

class EventBridge : public QObject {
 public:
  explicit EventBridge(CWnd* wnd) : m_wnd(wnd) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Runs OnPaint for the dirty area and copies the surface to the widget.
  void Paint(QWidget* widget, const QRect& area);
  const QRect& PaintRect() const { return m_paintRect; }
  bool InEvent() const { return m_depth > 0; }

 private:
  bool Dispatch(QWidget* widget, QEvent* event);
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  EventBridge* m_bridge;
};

// Windows-style key code of a Qt key (0 when there is none).
UINT VirtualKeyOf(int qtKey);
// Windows-style mouse flags of the buttons and modifiers.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace hmi::ui
