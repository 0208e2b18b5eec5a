#include "platform/ui/toolbarresource.h"

#include <map>

namespace hmi::ui {

namespace {
std::map<UINT, const ToolBarResource*>& Bars() {
  static std::map<UINT, const ToolBarResource*> bars;
  return bars;
}
}  // namespace

void RegisterToolBar(const ToolBarResource* bar) { Bars()[bar->id] = bar; }

const ToolBarResource* FindToolBar(UINT id) {
  auto it = Bars().find(id);
  return it == Bars().end() ? nullptr : it->second;
}

}  // namespace hmi::ui
