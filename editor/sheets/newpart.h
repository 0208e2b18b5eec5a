// New parts: the per-type defaults the new-part template gets each time a
// part tool is chosen, the libraries preset from the last confirmed sheet,
// and the size of the outline that follows the mouse until the part is
// placed.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CKDDoc;
class CPartObject;

namespace hmi {

// The bitmap and shape libraries chosen on the Shape page of the last part
// sheet confirmed (100 = none until then); they preset the template's.
struct LastUsedLibraries {
    BYTE bitmapLib = 100;
    BYTE shapeLib = 100;
};
LastUsedLibraries& LastLibraries();

// Resets the template for a new part of type `tool`: the type, the common
// fields, the type's defaults (fields the type does not name keep the values
// of the previous new part), and the state texts in font size `fontSize` and
// language `language`, fitted into `extent` (zoomed logical pixels).
void ResetNewPartTemplate(CPartObject& part, BYTE tool, BYTE fontSize, int language, const RECT& extent);

// The outline of a new part in zoomed pixels: the template's own size for
// the text and data parts, its library bitmap's, the size of its lines and
// characters for alarm and event displays, else 56 pixels square; a side
// larger than the window extent becomes the extent less 11.
CSize NewPartOutlineSize(CPartObject& part, const CKDDoc& doc, int zoom, const RECT& extent);

}  // namespace hmi
