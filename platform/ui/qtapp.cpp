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

// Fonts and the platform plugin keep caches for the life of the process (on an
// X display also the session bus connection), which the leak checker of
// sanitizer builds would report when a program ends. Weak, so a program or
// test main may give its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libdbus-1\n";
}
