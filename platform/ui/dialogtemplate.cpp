#include "platform/ui/dialogtemplate.h"

namespace hmi::ui {

namespace {
std::vector<const DlgTemplate*>& Templates() {
  static std::vector<const DlgTemplate*> templates;
  return templates;
}
}  // namespace

void RegisterDialogTemplate(const DlgTemplate* tmpl) { Templates().push_back(tmpl); }

const DlgTemplate* FindDialogTemplate(UINT id) {
  for (const DlgTemplate* t : Templates())
    if (t->id == id) return t;
  return nullptr;
}

const std::vector<const DlgTemplate*>& AllDialogTemplates() { return Templates(); }

RECT DluToPixels(const DlgItem& item) {
  int left = DluToPixelX(item.x), top = DluToPixelY(item.y);
  return RECT{left, top, left + DluToPixelX(item.cx), top + DluToPixelY(item.cy)};
}

}  // namespace hmi::ui
