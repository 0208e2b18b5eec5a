// Linked into GUI test programs only: starts the Qt application (offscreen,
// as the test main sets) before the tests run.
#include "platform/ui/qtapp.h"

namespace hmi::test {
extern void (*g_extraSetUp)();
}

namespace {
void StartApplication() {
  static int argc = 1;
  static char name[] = "hmi_test";
  static char* argv[] = {name, nullptr};
  hmi::ui::StartQt(argc, argv);
}

struct Install {
  Install() { hmi::test::g_extraSetUp = &StartApplication; }
} install;
}  // namespace

// The leak checker's suppressions are the programs' own (platform/ui/qtapp.cpp).
