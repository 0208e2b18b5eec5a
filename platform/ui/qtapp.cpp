#include "platform/ui/qtapp.h"

#include <clocale>

#include <QApplication>

#include "platform/ui/dialogkeys.h"
#include "platform/ui/handlerexception.h"

namespace hmi::ui {

QApplication& StartQt(int& argc, char** argv) {
  // Lives to the end of the process: windows may outlive any scope here.
  static QApplication* app = nullptr;
  if (!app) {
    app = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    WatchDialogKeys();
    ReportExceptionsInBoxes();
  }
  return *app;
}

}  // namespace hmi::ui

// fontconfig keeps its caches for the life of the process, and on an X display
// the session bus connection stays too: the leak checker of sanitizer builds
// would report them when a program ends. Only those outside libraries are
// named: a library on the event loop's way (Qt's, glib) would also hide what
// our own event and paint handlers leak, since their blocks are allocated
// below its frames (tests/platform/ui/paintleak.cpp checks that such a leak
// is reported). Weak, so a program or test main may give its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\n";
}

// Qt is not built with ThreadSanitizer: the hand-overs between its threads
// (its own mutexes and atomics, the pool of threads that paints images) are
// unseen, so the memory that its calls of the allocator and of memcpy touch
// looks raced. So does its X11 platform plugin, whose reader thread takes
// the display's events through libxcb and hands them to the GUI thread, and
// GLib, whose main loop and memory slices Qt's event dispatcher runs on every
// thread with an event loop: memory one of Qt's threads took from GLib's
// allocator and another gave back is handed over inside GLib. The checks of
// the calls these libraries make are set aside; every access of our own
// code, handlers that Qt calls included, is still checked (work posted to
// the GUI thread declares its hand-over itself, platform/ui/guithread.cpp).
// Not weak: the run-time's own empty list, weak and linked first, would win
// over a weak one.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so\ncalled_from_lib:libQt6Gui.so\ncalled_from_lib:libQt6Widgets.so\n"
         "called_from_lib:libQt6XcbQpa.so\ncalled_from_lib:libxcb.so\ncalled_from_lib:libglib-2.0.so\n";
}
