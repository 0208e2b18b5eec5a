#include "platform/ui/guithread.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#if defined(__SANITIZE_THREAD__)
#define HMI_ANNOTATE_HAND_OVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HMI_ANNOTATE_HAND_OVER 1
#endif
#endif

#ifdef HMI_ANNOTATE_HAND_OVER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace hmi::ui {

namespace {

// Qt's queue hands a posted event to the GUI thread under its own locks,
// which ThreadSanitizer does not see when Qt is not built with it: without
// these, the work a thread built and posted would look raced by the GUI
// thread that runs it. Everything the posting thread did before the post
// comes before the work; nothing else is ordered by it.
void HandOverPosted([[maybe_unused]] void* event) {
#ifdef HMI_ANNOTATE_HAND_OVER
  __tsan_release(event);
#endif
}
void HandOverTaken([[maybe_unused]] void* event) {
#ifdef HMI_ANNOTATE_HAND_OVER
  __tsan_acquire(event);
#endif
}

// Posted work, whole before it is handed over.
class GuiWorkEvent : public QEvent {
 public:
  explicit GuiWorkEvent(std::function<void()> work) : QEvent(WorkType()), m_work(std::move(work)) {}
  static QEvent::Type WorkType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
  }
  void Run() { m_work(); }

 private:
  std::function<void()> m_work;
};

// Runs the posted work on the GUI thread.
class GuiWorkReceiver : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != GuiWorkEvent::WorkType()) return QObject::event(e);
    HandOverTaken(e);
    static_cast<GuiWorkEvent*>(e)->Run();
    return true;
  }
};

// One for the program, on the application's thread whichever thread asks
// first; it stays to the end, as that thread does.
GuiWorkReceiver& Receiver(QCoreApplication& app) {
  static GuiWorkReceiver* const receiver = [&app] {
    auto* r = new GuiWorkReceiver;
    if (r->thread() != app.thread()) r->moveToThread(app.thread());
    return r;
  }();
  return *receiver;
}

}  // namespace

bool PostToGuiThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !work) return false;
  auto* event = new GuiWorkEvent(std::move(work));
  HandOverPosted(event);
  QCoreApplication::postEvent(&Receiver(*app), event);
  return true;
}

bool IsGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

#ifndef NDEBUG
void AssertGuiThread(const char* what) {
  if (IsGuiThread()) return;
  std::fprintf(stderr, "%s called off the GUI thread; post the work with hmi::ui::PostToGuiThread\n", what);
  std::abort();
}
#endif

}  // namespace hmi::ui
