// Library pictures drawn into a rectangle, scaled to fit: state n of a
// shape-library entry (drawing-object records scaled from their design size)
// or of a bitmap-library picture (1, 4 or 8 bits per pixel, plain or packed,
// colour 130 transparent). Ids: 0xFFFF none, bit 15 a built-in 3D shape.
// The drawers take an item's raw bytes, bounded by its section; the id forms
// fetch them through the image loader's entries in g_stKernelServices.
#pragma once

#include <span>

#include "emulator/kernel/kernelhost.h"
#include "platform/base/types.h"

inline constexpr WORD kNoPicture = 0xFFFF;
inline constexpr BYTE kTransparentColour = 130;

enum BitmapPacking : INT {
  BITMAP_PLAIN = 0,
  BITMAP_PACKED = 1,
};

// What a bitmap object's record holds for drawing: its rectangle and picture id.
struct BitmapObjectRecord {
  WORD wType = 4;
  KernelRect stRect;
  DWORD dwPicture = kNoPicture;
};

INT DrawLibraryShape(INT window, INT x1, INT y1, INT x2, INT y2, WORD id, INT state);
INT DrawBitmapById(INT window, INT x1, INT y1, INT x2, INT y2, WORD id, INT state);
INT DrawBitmapObject(INT window, const BitmapObjectRecord* record, INT mode, INT state);
// Returns 1 when something was drawn.
INT DrawBitmapRecord(INT window, const BitmapObjectRecord* record, INT mode, INT state);

// The drawers over an item's bytes.
void DrawShapeData(INT window, const KernelRect& target, std::span<const BYTE> shape, INT state);
INT DrawBitmapData(INT window, const KernelRect& target, std::span<const BYTE> picture, INT packing, INT state);

// sin and cos of whole degrees, times 10000, truncated toward zero.
INT SinDeg10000(INT degrees);
INT CosDeg10000(INT degrees);
