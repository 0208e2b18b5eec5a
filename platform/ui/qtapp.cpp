#include "platform/ui/qtapp.h"

#include <clocale>

#include <QApplication>

namespace hmi::ui {

QApplication& StartQt(int& argc, char** argv) {
  // Lives to the end of the process: windows may outlive any scope here.
  static QApplication* app = nullptr;
  if (!app) {
    app = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
  }
  return *app;
}

}  // namespace hmi::ui
