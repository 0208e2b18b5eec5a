#include "platform/ui/eventbridge.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include "platform/ui/uitext.h"
#include "platform/ui/wnd.h"

namespace hmi::ui {

namespace {
// The window whose mouse handler runs, for SetCursor.
CWnd* g_mouseWnd = nullptr;
}  // namespace

CWnd* MouseWindow() { return g_mouseWnd; }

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

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

bool EventBridge::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget != m_wnd->GetQWidget()) return false;
  ++m_depth;
  bool taken = Dispatch(widget, event);
  --m_depth;
  return taken;
}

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
      event->ignore();
      wnd->OnClose();
      return true;
    case QEvent::FocusIn:
      wnd->OnSetFocus(nullptr);
      return false;
    case QEvent::FocusOut:
      wnd->OnKillFocus(nullptr);
      return false;
    default:
      break;
  }
  if (!wnd->m_paintsItself) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      QPoint p = me->position().toPoint();
      CPoint point(p.x(), p.y());
      UINT flags = MouseFlags(me->buttons(), me->modifiers());
      CWnd* previous = g_mouseWnd;
      g_mouseWnd = wnd;
      bool left = me->button() == Qt::LeftButton;
      bool right = me->button() == Qt::RightButton;
      if (event->type() == QEvent::MouseMove) wnd->OnMouseMove(flags, point);
      else if (event->type() == QEvent::MouseButtonPress && left) wnd->OnLButtonDown(flags, point);
      else if (event->type() == QEvent::MouseButtonPress && right) wnd->OnRButtonDown(flags, point);
      else if (event->type() == QEvent::MouseButtonRelease && left) wnd->OnLButtonUp(flags, point);
      else if (event->type() == QEvent::MouseButtonRelease && right) wnd->OnRButtonUp(flags, point);
      else if (event->type() == QEvent::MouseButtonDblClick && left) wnd->OnLButtonDblClk(flags, point);
      else if (event->type() == QEvent::MouseButtonDblClick && right) wnd->OnRButtonDown(flags, point);
      g_mouseWnd = previous;
      return true;
    }
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      UINT vk = VirtualKeyOf(ke->key());
      UINT flags = ke->isAutoRepeat() ? 0x4000 : 0;
      if (vk) wnd->OnKeyDown(vk, 1, flags);
      CString text = FromQt(ke->text());
      for (int i = 0; i < text.GetLength(); ++i) {
        auto ch = static_cast<unsigned char>(static_cast<LPCTSTR>(text)[i]);
        if (ch >= 0x20 || ch == '\r' || ch == '\b' || ch == 0x1B) wnd->OnChar(ch, 1, flags);
      }
      return true;
    }
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      if (UINT vk = VirtualKeyOf(ke->key())) wnd->OnKeyUp(vk, 1, 0xC000);
      return true;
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
  ++m_depth;
  QImage& surface = m_wnd->Surface();
  m_paintRect = area;
  if (m_wnd->m_erasePending) {
    m_wnd->m_erasePending = false;
    QPainter erase(&surface);
    erase.fillRect(area, m_wnd->BackgroundColor());
  }
  m_wnd->OnPaint();
  QPainter painter(widget);
  painter.drawImage(area, surface, area);
  m_paintRect = QRect();
  --m_depth;
}

void WndWidget::paintEvent(QPaintEvent* event) { m_bridge->Paint(this, event->rect()); }

}  // namespace hmi::ui
