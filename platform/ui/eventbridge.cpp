#include "platform/ui/eventbridge.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <QTimerEvent>

#include "platform/base/scopedset.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dropfiles.h"
#include "platform/ui/handlerexception.h"
#include "platform/ui/uitext.h"
#include "platform/ui/wnd.h"

namespace hmi::ui {

namespace {
// The window whose mouse handler runs, for SetCursor.
CWnd* g_mouseWnd = nullptr;
// How many window events are being delivered now, nested.
int g_eventDepth = 0;
}  // namespace

CWnd* MouseWindow() { return g_mouseWnd; }

void ForgetMouseWindow(const CWnd* wnd) {
  if (g_mouseWnd == wnd) g_mouseWnd = nullptr;
}

WndWatch::WndWatch(const CWnd* wnd) : m_wnd(wnd), m_life(wnd->m_life), m_widget(wnd->GetQWidget()) {}

bool WndWatch::Alive() const { return !m_life.expired() && m_wnd->GetQWidget() == m_widget && m_widget; }

bool DeliveringEvents() { return g_eventDepth > 0 || QThread::currentThread()->loopLevel() > 0; }

void DisposeWidget(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  if (!DeliveringEvents()) {
    delete widget;
    return;
  }
  // Signals connected to handlers of objects that are gone must stay quiet
  // until the loop deletes the widget.
  widget->blockSignals(true);
  for (QObject* child : widget->findChildren<QObject*>()) child->blockSignals(true);
  widget->deleteLater();
}

void EventBridge::Orphan() {
  m_wnd = nullptr;
  deleteLater();
}

UINT VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return UINT('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + UINT(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

// The keypad's own keys for the operators.
UINT KeypadKeyOf(int key, UINT vk) {
  switch (key) {
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    default: return vk;
  }
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// The control input event whose handlers run now; Default hands it to Qt.
struct ControlInput {
  CWnd* target;       // the object whose handlers run
  QWidget* receiver;  // where Qt delivered the event
  QEvent* event;
  bool charsFollow = false;  // a key press whose characters go to OnChar
  bool inChar = false;
  bool forwarded = false;
};

namespace {
ControlInput* g_input = nullptr;
// The event being handed to Qt, and where: the filter lets it through there.
QEvent* g_forwarded = nullptr;
QObject* g_forwardedTo = nullptr;

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Characters a key press gives OnChar.
CString CharsOf(const QKeyEvent* ke) {
  CString text = FromQt(ke->text()), chars;
  for (int i = 0; i < text.GetLength(); ++i) {
    auto ch = static_cast<unsigned char>(static_cast<LPCTSTR>(text)[i]);
    // Ctrl and a letter types that letter's control character (Ctrl+S is 19).
    const bool controlLetter = (ke->modifiers() & Qt::ControlModifier) && ch >= 0x01 && ch <= 0x1A;
    if (ch >= 0x20 || ch == '\r' || ch == '\b' || ch == 0x1B || controlLetter) chars += char(ch);
  }
  return chars;
}
}  // namespace

bool CurrentInputModifiers(Qt::KeyboardModifiers* modifiers) {
  QEvent* event = g_forwarded ? g_forwarded : g_input ? g_input->event : nullptr;
  auto* input = dynamic_cast<QInputEvent*>(event);
  if (!input) return false;
  *modifiers = input->modifiers();
  return true;
}

void ForwardInput(const CWnd* wnd) {
  ControlInput* input = g_input;
  if (!input || input->target != wnd || input->forwarded) return;
  // A key's characters decide: OnKeyDown's default waits for OnChar's.
  if (input->event->type() == QEvent::KeyPress && input->charsFollow && !input->inChar) return;
  input->forwarded = true;
  QEvent* savedEvent = g_forwarded;
  QObject* savedTo = g_forwardedTo;
  g_forwarded = input->event;
  g_forwardedTo = input->receiver;
  g_input = nullptr;  // handlers Qt runs from here belong to other inputs
  QCoreApplication::sendEvent(input->receiver, input->event);
  g_input = input;
  g_forwarded = savedEvent;
  g_forwardedTo = savedTo;
}

bool EventBridge::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!m_wnd) return false;
  QWidget* own = m_wnd->GetQWidget();
  if (!widget || !own) return false;
  if (event == g_forwarded && watched == g_forwardedTo) return false;
  bool viewport = false;
  if (widget != own) {
    // Item views and text views get their mouse input on the viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(own);
    if (!area || area->viewport() != widget || !IsInput(event->type())) return false;
    viewport = true;
  }
  // A handler may delete the window (and orphan this bridge, which then
  // lives until the event loop runs).
  ++m_depth;
  ++g_eventDepth;
  // A framework exception out of a handler is shown to the user; the event
  // counts as taken.
  bool taken = CallHandler([&] { return viewport ? ControlInputEvent(widget, event) : Dispatch(widget, event); }, true);
  --g_eventDepth;
  --m_depth;
  return taken;
}

bool EventBridge::ControlInputEvent(QWidget* receiver, QEvent* event) {
  // A member object bound to the control (a derived control) handles it.
  CWnd* target = CWnd::FromQWidget(m_wnd->GetQWidget());
  ControlInput input{target ? target : m_wnd, receiver, event};
  bool handled = false;
  {
    hmi::ScopedSet<ControlInput*> current(g_input, &input);
    handled = DeliverInput(input.target, event, &input);
  }
  if (!handled && !input.forwarded) return false;  // no handler: Qt's own way
  event->accept();  // delivered (or swallowed) once, parents included
  return true;
}

namespace {
// The local files a drag carries; empty when it carries anything else.
std::vector<CString> LocalFiles(const QMimeData* data) {
  std::vector<CString> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.push_back(hmi::ui::PathFromQt(url.toLocalFile()));
  }
  return files;
}
}  // namespace

bool EventBridge::DropEvent(CWnd* wnd, QDropEvent* event) {
  std::vector<CString> files = LocalFiles(event->mimeData());
  if (files.empty()) return false;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (event->type() != QEvent::Drop) return true;
  DropFiles drop{std::move(files), CPoint(event->position().toPoint().x(), event->position().toPoint().y())};
  wnd->OnDropFiles(&drop);
  return true;
}

namespace {
// Whether a close event asks the window to close (OnClose, whose default
// destroys it): the user's close of a top-level window (its close box, the
// window system, a program's close() of it) and of an MDI child (its
// sub-window passes the close box on). Qt closes a bar to hide it (the
// toggle of its menu, a dock's close box) and any other child window only
// to hide it: such a window stays, hidden, and may be shown again.
bool AsksToClose(const CWnd* wnd, const QWidget* widget) {
  if (dynamic_cast<const CControlBar*>(wnd)) return false;
  return widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget->parentWidget());
}
}  // namespace

bool EventBridge::Dispatch(QWidget* widget, QEvent* event) {
  CWnd* wnd = m_wnd;
  switch (event->type()) {
    case QEvent::Timer: {
      int qtId = static_cast<QTimerEvent*>(event)->timerId();
      for (const auto& [id, timer] : wnd->m_timers)
        if (timer == qtId) return wnd->DeliverTimer(id), true;
      return false;
    }
    case QEvent::Resize: {
      QSize size = static_cast<QResizeEvent*>(event)->size();
      wnd->OnSize(0, size.width(), size.height());
      return false;
    }
    case QEvent::Close:
      if (!AsksToClose(wnd, widget)) return false;
      event->ignore();
      wnd->OnClose();
      return true;
    case QEvent::FocusIn:
      wnd->OnSetFocus(nullptr);
      return false;
    case QEvent::FocusOut:
      wnd->OnKillFocus(nullptr);
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return wnd->m_acceptsFiles && DropEvent(wnd, static_cast<QDropEvent*>(event));
    default:
      break;
  }
  if (!IsInput(event->type())) return false;
  if (!wnd->m_paintsItself) return ControlInputEvent(widget, event);
  DeliverInput(wnd, event, nullptr);
  return true;
}

bool EventBridge::DeliverInput(CWnd* wnd, QEvent* event, ControlInput* input) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      QPoint p = me->position().toPoint();
      CPoint point(p.x(), p.y());
      UINT flags = MouseFlags(me->buttons(), me->modifiers());
      hmi::ScopedSet<CWnd*> mouse(g_mouseWnd, wnd);
      bool left = me->button() == Qt::LeftButton;
      bool right = me->button() == Qt::RightButton;
      bool called = true;
      if (event->type() == QEvent::MouseMove) wnd->OnMouseMove(flags, point);
      else if (event->type() == QEvent::MouseButtonPress && left) wnd->OnLButtonDown(flags, point);
      else if (event->type() == QEvent::MouseButtonPress && right) wnd->OnRButtonDown(flags, point);
      else if (event->type() == QEvent::MouseButtonRelease && left) wnd->OnLButtonUp(flags, point);
      else if (event->type() == QEvent::MouseButtonRelease && right) wnd->OnRButtonUp(flags, point);
      else if (event->type() == QEvent::MouseButtonDblClick && left) wnd->OnLButtonDblClk(flags, point);
      else if (event->type() == QEvent::MouseButtonDblClick && right) wnd->OnRButtonDown(flags, point);
      else called = false;
      return called;
    }
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      UINT vk = VirtualKeyOf(ke->key());
      if (ke->modifiers() & Qt::KeypadModifier) vk = KeypadKeyOf(ke->key(), vk);
      UINT flags = ke->isAutoRepeat() ? 0x4000 : 0;
      CString chars = CharsOf(ke);
      if (input) input->charsFollow = !chars.IsEmpty();
      WndWatch watch(wnd);
      if (vk) wnd->OnKeyDown(vk, 1, flags);
      if (input) input->inChar = true;
      // OnKeyDown may have ended the window (Esc on a modeless dialog).
      for (int i = 0; i < chars.GetLength() && watch.Alive(); ++i)
        wnd->OnChar(static_cast<unsigned char>(static_cast<LPCTSTR>(chars)[i]), 1, flags);
      return vk != 0 || !chars.IsEmpty();
    }
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      UINT vk = VirtualKeyOf(ke->key());
      if (vk) wnd->OnKeyUp(vk, 1, 0xC000);
      return vk != 0;
    }
    case QEvent::ContextMenu: {
      QPoint global = static_cast<QContextMenuEvent*>(event)->globalPos();
      wnd->OnContextMenu(wnd, CPoint(global.x(), global.y()));
      return true;
    }
    default:
      return false;
  }
}

void EventBridge::Paint(QWidget* widget, const QRect& area) {
  if (!m_wnd) return;
  ++m_depth;
  ++g_eventDepth;
  QImage& surface = m_wnd->Surface();
  m_paintRect = area;
  WndWatch watch(m_wnd);
  // A window that keeps its surface paints only what was invalidated, and
  // is erased only when it paints: an erase with no paint after it would
  // leave the window blank. The area counts as painted before OnPaint runs,
  // so what OnPaint invalidates in its turn is painted next time (its
  // update is queued for after this paint).
  if (!m_wnd->m_keepSurface || area.intersects(m_wnd->m_invalid)) {
    if (area.contains(m_wnd->m_invalid)) m_wnd->m_invalid = QRect();
    if (m_wnd->m_erasePending) {
      m_wnd->m_erasePending = false;
      QPainter erase(&surface);  // logical pixels: the painter knows the surface's density
      erase.fillRect(area, m_wnd->BackgroundColor());
    }
    m_wnd->OnPaint();
  }
  if (watch.Alive()) {
    // The surface's device pixels go to the screen's one to one.
    const qreal scale = surface.devicePixelRatio();
    const QRectF source(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
    QPainter painter(widget);
    painter.drawImage(QRectF(area), surface, source);
  }
  m_paintRect = QRect();
  --g_eventDepth;
  --m_depth;
}

void WndWidget::paintEvent(QPaintEvent* event) {
  if (m_bridge) m_bridge->Paint(this, event->rect());
}

bool WndWidget::focusNextPrevChild(bool next) {
  return MoveDialogFocus(this, next) || QWidget::focusNextPrevChild(next);
}

}  // namespace hmi::ui
