#include "platform/ui/guithread.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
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
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace hmi::ui {

namespace {

// Qt's queue hands a posted call to the GUI thread under its own locks,
// which ThreadSanitizer does not see when Qt is not built with it: the work
// a thread built and posted would look raced by the GUI thread that runs it.
// So the post releases the work's address and the run acquires it first
// (everything the posting thread did before the post comes before the work,
// nothing else is ordered by it), and the call object that Qt's template
// builds inline around it, which only Qt's queue hands on, goes unrecorded.
void HandOverPosted([[maybe_unused]] void* work) {
#ifdef HMI_ANNOTATE_HAND_OVER
  __tsan_release(work);
#endif
}
void HandOverTaken([[maybe_unused]] void* work) {
#ifdef HMI_ANNOTATE_HAND_OVER
  __tsan_acquire(work);
#endif
}
class UnrecordedWrites {
 public:
  UnrecordedWrites() {
#ifdef HMI_ANNOTATE_HAND_OVER
    __tsan_ignore_thread_begin();
#endif
  }
  ~UnrecordedWrites() {
#ifdef HMI_ANNOTATE_HAND_OVER
    __tsan_ignore_thread_end();
#endif
  }
  UnrecordedWrites(const UnrecordedWrites&) = delete;
  UnrecordedWrites& operator=(const UnrecordedWrites&) = delete;
};

// The posted work, taken over on the GUI thread before it runs or goes
// unrun (the queue of an application that ends).
class PostedWork {
 public:
  explicit PostedWork(std::function<void()> work) : m_work(std::make_unique<std::function<void()>>(std::move(work))) {}
  PostedWork(PostedWork&&) = default;
  PostedWork& operator=(PostedWork&&) = delete;
  ~PostedWork() {
    if (m_work) HandOverTaken(m_work.get());
  }
  void operator()() {
    HandOverTaken(m_work.get());
    (*m_work)();
  }
  void* Key() const { return m_work.get(); }

 private:
  std::unique_ptr<std::function<void()>> m_work;
};

}  // namespace

bool PostToGuiThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !work) return false;
  PostedWork posted(std::move(work));
  HandOverPosted(posted.Key());
  UnrecordedWrites unrecorded;
  QMetaObject::invokeMethod(app, std::move(posted), Qt::QueuedConnection);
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
