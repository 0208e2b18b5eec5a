// The programs' string tables: each program's resources register their
// entries at start-up; lookups of a missing id give an empty text.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace hmi::ui {

struct StringEntry {
  UINT id;
  LPCTSTR text;
};

void RegisterStringTable(const StringEntry* entries, std::size_t count);
template <std::size_t N>
void RegisterStringTable(const StringEntry (&entries)[N]) { RegisterStringTable(entries, N); }
struct StringTableRegistration {
  template <std::size_t N>
  explicit StringTableRegistration(const StringEntry (&entries)[N]) {
    RegisterStringTable(entries, N);
  }
};

// The text of id, or "" when no table holds it.
LPCTSTR FindString(UINT id);
// Whether a table holds id.
bool HasString(UINT id);

}  // namespace hmi::ui
