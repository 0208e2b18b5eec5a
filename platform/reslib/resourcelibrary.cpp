// Linked into a resource library (cmake: hmi_resource_library) in place of
// the platform layer: the resource files' registrations go into the
// library's own tables, and the program finds them through the exported
// hmi_resource_find. The library holds data only and calls nothing of the
// program.
#include <map>

#include "platform/base/resourcelibrary.h"
#include "platform/gdi/picture.h"
#include "platform/ui/accelerators.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/menu.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/toolbarresource.h"

namespace {
std::map<UINT, const void*>& Table(hmi::ResourceKind kind) {
  static std::map<hmi::ResourceKind, std::map<UINT, const void*>> tables;
  return tables[kind];
}
}  // namespace

namespace hmi::ui {
void RegisterStringTable(const StringEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Table(ResourceKind::String)[entries[i].id] = entries[i].text;
}
void RegisterDialogTemplate(const DlgTemplate* tmpl) { Table(ResourceKind::Dialog)[tmpl->id] = tmpl; }
void RegisterMenu(const MenuResource* menu) { Table(ResourceKind::Menu)[menu->id] = menu; }
void RegisterAccelerators(const AccelTable* table) { Table(ResourceKind::Accelerators)[table->id] = table; }
void RegisterToolBar(const ToolBarResource* bar) { Table(ResourceKind::ToolBar)[bar->id] = bar; }
// Tool bar pictures are painted by the program's code: a library has none.
void RegisterToolBarPictures(const ToolBarPictures*) {}
}  // namespace hmi::ui

namespace hmi::gdi {
void RegisterPicture(const PictureResource* picture) { Table(ResourceKind::Picture)[picture->id] = picture; }
}  // namespace hmi::gdi

extern "C" __attribute__((visibility("default"))) const void* hmi_resource_find(int kind, UINT id) {
  if (kind < int(hmi::ResourceKind::String) || kind > int(hmi::ResourceKind::Picture)) return nullptr;
  const auto& table = Table(hmi::ResourceKind(kind));
  auto it = table.find(id);
  return it == table.end() ? nullptr : it->second;
}
