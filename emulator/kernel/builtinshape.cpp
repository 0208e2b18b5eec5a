/*
 * Draws shaded button frames and pipe pieces as stacks of one-pixel lines, each line a shade of a
 * single base colour. DrawBuiltinShape splits the id into a style and a base colour and picks one
 * routine by style range. That routine works out the geometry and paints through a ShapePainter,
 * which carries the window and base colour. Corner coordinates are inclusive throughout, and later
 * lines overpaint earlier ones.
 */
#include "emulator/kernel/builtinshape.h"

#include <algorithm>

#include "emulator/kernel/raster.h"

namespace {

struct ShapePainter {
  INT nWindow;
  BYTE bBase;

  void Line(INT x1, INT y1, INT x2, INT y2, INT shade) const {
    PrimitiveRecord r = MakePrimitive(PRIM_LINE, x1, y1, x2, y2);
    r.bLineColour = ShapeShade(bBase, shade);
    DrawPrimitive(nWindow, &r, kDrawPlain, 0);
  }

  // Fill and line colour are equal, so the block shows no border of its own.
  void Face(INT x1, INT y1, INT x2, INT y2, INT shade) const {
    PrimitiveRecord r = MakePrimitive(PRIM_RECTANGLE, x1, y1, x2, y2);
    r.bFillColour = r.bLineColour = ShapeShade(bBase, shade);
    DrawPrimitive(nWindow, &r, kDrawPlain, 0);
  }
};

void DrawButtonFrame(const ShapePainter& p, INT x1, INT y1, INT x2, INT y2, INT style, INT state) {
  // Styles 0 to 3 are raised and 4 to 7 sunken, each 1 to 4 rings deep. Style 6 gives 6 % 4 + 1 =
  // 3 rings.
  const INT depth = style % 4 + 1;
  const bool raised = style < 4;
  const bool pressed = raised ? state == 1 : state == 0;
  for (INT k = 0; k < depth; ++k) {
    const INT litSide = pressed ? 7 - k : k;
    const INT darkSide = pressed ? k : 7 - k;
    // From depth 2 on, the innermost ring has only its right and bottom lines, and the face starts
    // at x1 + depth - 1 to cover the gap. At depth 1 that start would paint over the only left and
    // top lines, so they are drawn and the face is inset by one on all sides.
    if (depth == 1 || k < depth - 1) {
      p.Line(x1 + k, y1 + k, x1 + k, y2 - k, litSide);
      p.Line(x1 + k, y1 + k, x2 - k, y1 + k, litSide);
    }
    p.Line(x2 - k, y1 + k, x2 - k, y2 - k, darkSide);
    p.Line(x1 + k, y2 - k, x2 - k, y2 - k, darkSide);
  }
  if (depth == 1)
    p.Face(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 3);
  else
    p.Face(x1 + depth - 1, y1 + depth - 1, x2 - depth, y2 - depth, 3);
}

// Shade of band i of the straight pieces.
INT BandShade(INT style, INT band) {
  switch (style % 4) {
    case 0: return band;
    case 1: return 7 - band;
    // Shades run 0 to 7 and back to 0, so the edges are lit and the middle dark; the default case
    // is the reverse.
    case 2: return band < 8 ? band : 15 - band;
    default: return band < 8 ? 7 - band : band - 8;
  }
}

void DrawStraightPipe(const ShapePainter& p, INT x1, INT y1, INT x2, INT y2, INT style) {
  const bool rows = style < 52;
  const INT bands = style % 4 < 2 ? 8 : 16;
  // Rounded down: a height of 20 in 8 bands gives 2 rows each, and the last 4 rows stay unpainted.
  // Fewer pixels than bands draws nothing.
  const INT size = (rows ? y2 - y1 + 1 : x2 - x1 + 1) / bands;
  if (size <= 0) return;
  for (INT band = 0; band < bands; ++band) {
    for (INT i = band * size; i < (band + 1) * size; ++i) {
      if (rows)
        p.Line(x1, y1 + i, x2, y1 + i, BandShade(style, band));
      else
        p.Line(x1 + i, y1, x1 + i, y2, BandShade(style, band));
    }
  }
}

void DrawPipeJoint(const ShapePainter& p, INT x1, INT y1, INT x2, INT y2, INT style) {
  const INT w = x2 - x1 + 1, h = y2 - y1 + 1;
  // The pipe is 16 bands thick, sized by the shorter side: 40 by 100 gives b = 2 and t = 32. Below
  // 16 pixels nothing is drawn.
  const INT b = std::min(w, h) / 16;
  const INT t = 16 * b;
  if (t <= 0) return;
  auto shade = [b](INT i) {
    const INT band = i / b;
    return band < 8 ? 7 - band : band - 8;
  };
  // How far a branch line reaches into the run it joins, forming a point: with t = 32 it is 0 at j
  // = 0, 16 at j = 16 and 1 at j = 31.
  auto mitre = [t](INT j) { return std::min(j, t - j); };
  const INT xc = x1 + w / 2 - t / 2;
  const INT yc = y1 + h / 2 - t / 2;
  for (INT i = 0; i < t; ++i) {
    switch (style) {
      case 56: p.Line(x1 + i, y1 + i, x1 + i, y2, shade(i)); break;
      case 57: p.Line(x2 - i, y1 + i, x2 - i, y2, shade(i)); break;
      case 58: p.Line(x1 + i, y1, x1 + i, y2 - i, shade(i)); break;
      case 59: p.Line(x2 - i, y1, x2 - i, y2 - i, shade(i)); break;
      case 60: p.Line(x1, y2 - i, x2, y2 - i, shade(i)); break;
      case 61: p.Line(x1, y1 + i, x2, y1 + i, shade(i)); break;
      case 62: p.Line(x1 + i, y1, x1 + i, y2, shade(i)); break;
      case 63: p.Line(x2 - i, y1, x2 - i, y2, shade(i)); break;
      default: p.Line(x1, yc + i, x2, yc + i, shade(i)); break;
    }
  }
  // Second arm. Elbows (56 to 59) meet it on a diagonal where both arms have the same shade; for
  // tees and the cross it must follow the run, because its pointed end paints over it.
  for (INT j = 0; j < t; ++j) {
    switch (style) {
      case 56: p.Line(x1 + j, y1 + j, x2, y1 + j, shade(j)); break;
      case 57: p.Line(x1, y1 + j, x2 - j, y1 + j, shade(j)); break;
      case 58: p.Line(x1 + j, y2 - j, x2, y2 - j, shade(j)); break;
      case 59: p.Line(x1, y2 - j, x2 - j, y2 - j, shade(j)); break;
      case 60: p.Line(xc + j, y1, xc + j, y2 - t + mitre(j), shade(j)); break;
      case 61: p.Line(xc + j, y1 + t - mitre(j), xc + j, y2, shade(j)); break;
      case 62: p.Line(x1 + t - mitre(j), yc + j, x2, yc + j, shade(j)); break;
      case 63: p.Line(x1, yc + j, x2 - t + mitre(j), yc + j, shade(j)); break;
      default: p.Line(xc + j, y1, xc + j, yc + mitre(j), shade(j)); break;
    }
  }
  if (style == 64) {
    for (INT j = 0; j < t; ++j) p.Line(xc + j, yc + t - mitre(j), xc + j, y2, shade(j));
  }
}

}  // namespace

INT DrawBuiltinShape(INT window, INT x1, INT y1, INT x2, INT y2, WORD id, INT state) {
  // The mask drops bit 15: id 0xB440 is style 52 with base colour 64.
  const INT style = (id >> 8) & 0x7F;
  const ShapePainter painter{window, BYTE(id & 0xFF)};
  if (style <= 7) {
    if (state == 0 || state == 1) DrawButtonFrame(painter, x1, y1, x2, y2, style, state);
  } else if (state == 0 && style >= 48 && style <= 55) {
    DrawStraightPipe(painter, x1, y1, x2, y2, style);
  } else if (state == 0 && style >= 56 && style <= 64) {
    DrawPipeJoint(painter, x1, y1, x2, y2, style);
  }
  // Also returned when the style or state matches no shape and nothing was drawn.
  return 1;
}
