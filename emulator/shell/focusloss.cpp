#include "emulator/shell/focusloss.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include "platform/ui/wnd.h"

namespace hmi::shell {
namespace {

class FocusLossWatch : public QObject {
 public:
  FocusLossWatch(QWidget* window, std::function<void()> onLoss) : QObject(window), m_onLoss(std::move(onLoss)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      m_active = true;
    } else if (event->type() == QEvent::WindowDeactivate && m_active) {
      m_active = false;
      // Qt is still telling the window's widgets of the change: the dialog
      // goes once that is done (a watch gone with its window calls nothing).
      QMetaObject::invokeMethod(this, [this] { if (m_onLoss) m_onLoss(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void()> m_onLoss;
  bool m_active = false;
};

}  // namespace

void WatchFocusLoss(CWnd& dialog, std::function<void()> onLoss) {
  QWidget* window = dialog.GetQWidget();
  if (!window) return;
  // The watch is the window's child: it goes with it.
  window->installEventFilter(new FocusLossWatch(window, std::move(onLoss)));
}

}  // namespace hmi::shell
