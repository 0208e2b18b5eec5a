// Tool bar resources: the button size and the command ids of a strip (0 is a
// separator), registered per program; the strip's images are the picture
// resource of the same id, one image per button from the left.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace hmi::ui {

struct ToolBarResource {
  UINT id;
  int cx, cy;  // one image
  const UINT* items;
  std::size_t count;
};

void RegisterToolBar(const ToolBarResource* bar);
const ToolBarResource* FindToolBar(UINT id);

struct ToolBarRegistration {
  template <std::size_t N>
  ToolBarRegistration(UINT id, int cx, int cy, const UINT (&items)[N]) : bar{id, cx, cy, items, N} {
    RegisterToolBar(&bar);
  }
  ToolBarResource bar;
};

}  // namespace hmi::ui
