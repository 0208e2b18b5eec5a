// Tool bar resources: the button size and the command ids of a strip (0 is a
// separator), registered per program; the strip's images are the picture
// resource of the same id, one image per button from the left, unless the
// program registers a painter for the strip: then each button's picture is
// painted at the screen's pixel density, and a disabled button shows it
// etched in grey.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class QPainter;

namespace hmi::ui {

// Paints button picture `image` of a strip into the box (0, 0)-(cx, cy) of
// the painter's coordinates (one unit a pixel at the normal density; the
// painter maps it to the screen's pixels).
using ToolBarPainter = void (*)(QPainter& painter, int image);

struct ToolBarPictures {
  UINT id;
  ToolBarPainter paint;
};

void RegisterToolBarPictures(const ToolBarPictures* pictures);
const ToolBarPictures* FindToolBarPictures(UINT id);

struct ToolBarPicturesRegistration {
  ToolBarPicturesRegistration(UINT id, ToolBarPainter paint) : pictures{id, paint} {
    RegisterToolBarPictures(&pictures);
  }
  ToolBarPictures pictures;
};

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
