/*
 * Looks up tool bars and strip painters by id among those the program has registered.
 */
#include "platform/ui/toolbarresource.h"

#include "platform/base/resourcelibrary.h"
#include "platform/base/resourceregistry.h"

namespace hmi::ui {

void RegisterToolBar(const ToolBarResource* bar) { ResourceRegistry<ToolBarResource>::Add(bar); }

const ToolBarResource* FindToolBar(UINT id) {
  // The resource library is asked first, so its bar wins over a registered one with the same id.
  if (const void* bar = FindInResourceLibrary(ResourceKind::ToolBar, id)) return static_cast<const ToolBarResource*>(bar);
  return ResourceRegistry<ToolBarResource>::Find(id);
}

void RegisterToolBarPictures(const ToolBarPictures* pictures) { ResourceRegistry<ToolBarPictures>::Add(pictures); }

const ToolBarPictures* FindToolBarPictures(UINT id) { return ResourceRegistry<ToolBarPictures>::Find(id); }

}  // namespace hmi::ui
