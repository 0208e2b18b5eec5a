#include "platform/ui/toolbarresource.h"

#include "platform/base/resourceregistry.h"

namespace hmi::ui {

void RegisterToolBar(const ToolBarResource* bar) { ResourceRegistry<ToolBarResource>::Add(bar); }

const ToolBarResource* FindToolBar(UINT id) {
  return ResourceRegistry<ToolBarResource>::Find(id);
}

}  // namespace hmi::ui
