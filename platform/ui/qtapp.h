// Starts Qt's application object once per process. Qt sets the C library's
// locale from the environment; numbers are read and written in the "C" form
// everywhere, so the numeric locale is set back.
#pragma once

class QApplication;

namespace hmi::ui {
QApplication& StartQt(int& argc, char** argv);
}  // namespace hmi::ui
