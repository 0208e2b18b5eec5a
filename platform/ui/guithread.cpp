#include "platform/ui/guithread.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace hmi::ui {

bool PostToGuiThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !work) return false;
  QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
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
