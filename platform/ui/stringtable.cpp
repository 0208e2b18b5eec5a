#include "platform/ui/stringtable.h"

#include <map>

#include "platform/base/cstring.h"

namespace hmi::ui {

namespace {
std::map<UINT, LPCTSTR>& Table() {
  static std::map<UINT, LPCTSTR> table;
  return table;
}
}  // namespace

void RegisterStringTable(const StringEntry* entries, std::size_t count) {
  CString::SetLoadStringHook([](UINT id, CString& text) -> BOOL {
    if (!HasString(id)) return FALSE;
    text = FindString(id);
    return TRUE;
  });
  for (std::size_t i = 0; i < count; ++i) Table()[entries[i].id] = entries[i].text;
}

LPCTSTR FindString(UINT id) {
  auto it = Table().find(id);
  return it == Table().end() ? "" : it->second;
}

bool HasString(UINT id) { return Table().count(id) != 0; }

}  // namespace hmi::ui
