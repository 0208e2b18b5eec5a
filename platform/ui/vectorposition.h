// POSITION walks over the framework's vectors (views of a document, documents
// of a template, templates of the application): a position is the index + 1.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/clist.h"

namespace hmi::ui {

template <class T>
POSITION FirstPosition(const std::vector<T>& items) {
  return items.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

// The item at rPos; rPos moves to the next one, or nullptr after the last.
template <class T>
const T& NextAt(const std::vector<T>& items, POSITION& rPos) {
  auto index = reinterpret_cast<std::uintptr_t>(rPos) - 1;
  rPos = index + 1 < items.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
  return items[index];
}

}  // namespace hmi::ui
