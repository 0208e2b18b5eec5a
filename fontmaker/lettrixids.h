// Resource and command ids of the font editor Lettrix.
#pragma once

#include "platform/base/types.h"

namespace hmi::lettrix {

enum : UINT {
  // Templates share one registry with the other programs': 4100 and 4130
  // stand for the About box 100 and the Font Type dialog 130.
  IDD_ABOUTBOX = 4100,
  IDR_MAINFRAME = 128,  // menu, tool bar, accelerators and the document string
  IDD_FONT_TYPE = 4130,
  IDB_PIXEL_OFF = 131,  // one unlit pixel of an enlarged glyph, 8 x 8
  IDB_PIXEL_ON = 132,   // one lit pixel
  IDC_TYPE_8X8 = 1000,
  IDC_TYPE_8X16 = 1001,
  IDC_TYPE_16X24 = 1002,
  IDC_ABOUT_TEXT = 1010,
  ID_VIEW_EDIT = 32771,
  ID_VIEW_X1 = 32772,
  ID_VIEW_X2 = 32773,
  ID_VIEW_X3 = 32774,
  ID_VIEW_X4 = 32775,
  ID_PAINT_TOGGLE = 32781,
  ID_PAINT_ON = 32782,
  ID_PAINT_OFF = 32783,
  ID_GLYPH_CLEAR = 32788,
  ID_PAINT_NONE = 32790,
  ID_EDIT_CUT = 57635,
  ID_HELP_FINDER = 57667,
  ID_CONTEXT_HELP = 57669,
  ID_HELP = 57670,
  ID_DEFAULT_HELP = 57671,
};

}  // namespace hmi::lettrix
