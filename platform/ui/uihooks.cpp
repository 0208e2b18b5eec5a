#include "platform/ui/uihooks.h"

namespace hmi::ui {

UiHooks& Hooks() {
  static UiHooks hooks;
  return hooks;
}

namespace {
// Modal interactions run on the GUI thread only.
int g_modalDepth = 0;
}  // namespace

ModalScope::ModalScope() { ++g_modalDepth; }
ModalScope::~ModalScope() { --g_modalDepth; }
bool ModalRuns() { return g_modalDepth > 0; }

}  // namespace hmi::ui
