// One glyph of the font document: its place on the editor's page and its
// bytes (one spare byte past the glyph, zeroed when made).
#pragma once

#include <vector>

#include "platform/base/types.h"

struct GlyphCell {
  int index = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int column = 0;
  int row = 0;
  int loadLength = 0;  // bytes a glyph takes in the file being loaded
  int size = 0;        // width x height / 8
  std::vector<BYTE> data;
};
