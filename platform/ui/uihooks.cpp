#include "platform/ui/uihooks.h"

namespace hmi::ui {

UiHooks& Hooks() {
  static UiHooks hooks;
  return hooks;
}

}  // namespace hmi::ui
