// A program whose window loses memory in its paint handler: run under the
// leak checker of sanitizer builds, the leak must be reported, though the
// paint comes through Qt's GUI and glib libraries (its test records whole
// stacks, as a slow unwind would). The test passes on the report's naming
// LeakInPaintHandler, so a suppression list that names a library on the
// event loop's way fails it.
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>

#include "platform/ui/paintdc.h"
#include "platform/ui/qtapp.h"

namespace {

void* volatile g_lastBlock = nullptr;

// Takes a block the program then forgets.
__attribute__((noinline)) void LeakInPaintHandler() {
  char* block = new char[4321];
  std::memset(block, 7, 4321);
  g_lastBlock = block;
  g_lastBlock = nullptr;
}

class CLeakingWnd : public CWnd {
 public:
  int paints = 0;
  void OnPaint() override {
    CPaintDC dc(this);
    ++paints;
    LeakInPaintHandler();
    dc.FillSolidRect(2, 2, 8, 8, RGB(0, 0, 255));
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  hmi::ui::StartQt(argc, argv);
  {
    CLeakingWnd wnd;
    if (!wnd.Create(nullptr, "leak", WS_VISIBLE, RECT{0, 0, 32, 24}, nullptr, 1)) return 2;
    // Painted as a shown window is: through the platform's expose events.
    for (int i = 0; i < 50 && wnd.paints == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (wnd.paints == 0) return 3;
    wnd.DestroyWindow();
  }
  return 0;
}
