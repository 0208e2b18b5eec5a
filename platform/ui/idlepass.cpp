/*
 * Merges requests for the idle pass into one queued call: m_pending marks a call still waiting,
 * and further requests are dropped until it starts. RequestIdle reaches the IdlePasses constructed
 * last, through g_passes.
 */
#include "platform/ui/idlepass.h"

#include <QCoreApplication>
#include <QEvent>

namespace hmi::ui {

namespace {
IdlePasses* g_passes = nullptr;

// Events by which the user changes what commands may do; paints, timers,
// layouts and posted work change nothing of it.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}
}  // namespace

void RequestIdle() {
  if (g_passes) g_passes->Request();
}

IdlePasses::IdlePasses(std::function<void()> pass, QObject* parent)
    : QObject(parent), m_pass(std::move(pass)) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  g_passes = this;
}

IdlePasses::~IdlePasses() {
  // A later object may have taken over the pointer; it must stay reachable.
  if (g_passes == this) g_passes = nullptr;
}

void IdlePasses::Request() {
  if (m_pending) return;
  m_pending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the pass runs, so a request made during the pass queues another one
        // instead of being lost.
        m_pending = false;
        m_pass();
      },
      Qt::QueuedConnection);
}

bool IdlePasses::eventFilter(QObject*, QEvent* event) {
  if (IsUserInput(event->type())) Request();
  // The event goes on to its receiver; the pass, being queued, runs after that.
  return false;
}

}  // namespace hmi::ui
