/*
 * Finds program texts by id, asking the resource library first and the registered table second, so
 * a library text wins over a table entry with the same id. Registering a table also routes
 * CString's string loading through this lookup.
 */
#include "platform/ui/stringtable.h"

#include <map>

#include "platform/base/cstring.h"
#include "platform/base/resourcelibrary.h"

namespace hmi::ui {

namespace {
std::map<UINT, LPCTSTR>& Table() {
  static std::map<UINT, LPCTSTR> table;
  return table;
}
}  // namespace

void RegisterStringTable(const StringEntry* entries, std::size_t count) {
  CString::SetLoadStringHook([](UINT id, CString& text) -> BOOL {
    // Tells a missing id from an empty text; FindString gives "" for both.
    if (!HasString(id)) return FALSE;
    text = FindString(id);
    return TRUE;
  });
  // A later entry replaces an earlier one with the same id. Only the pointer is kept, so the text
  // must outlive the table.
  for (std::size_t i = 0; i < count; ++i) Table()[entries[i].id] = entries[i].text;
}

LPCTSTR FindString(UINT id) {
  if (const void* text = FindInResourceLibrary(ResourceKind::String, id)) return static_cast<LPCTSTR>(text);
  auto it = Table().find(id);
  return it == Table().end() ? "" : it->second;
}

bool HasString(UINT id) {
  return FindInResourceLibrary(ResourceKind::String, id) || Table().count(id) != 0;
}

}  // namespace hmi::ui
