// Ids of the tool bar test's resources.
#pragma once

#include "platform/base/types.h"

enum : UINT {
  IDR_BARFRAME = 9400,
  ID_TOOL_RED = 9401,    // enabled by the frame's update handler
  ID_TOOL_GREEN = 9402,  // checked while the frame's flag is set
  ID_TOOL_BLUE = 9403,   // no handler anywhere
  IDC_BAR_COMBO = 9410,
  IDW_TREE_BAR = 150,
};
