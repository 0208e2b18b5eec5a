// The older build's Tree Bar tab pictures. Drawn by tools/frameart/makeframeart.py.
#include "editor/frame/frameids.h"
#include "platform/gdi/picture.h"

namespace {
// XPM text: the header means 32 wide, 16 high, 5 colours, one character per pixel, so five colour
// lines and sixteen 32-character rows must follow. Columns 0-15 hold the framed page, columns
// 16-31 the diamond and box.
const char* const kPicture[] = {
    "32 16 5 1",
    "g c #C0C0C0",
    "k c #000000",
    "b c #000080",
    "w c #FFFFFF",
    "y c #FFFF00",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggkgggggggggg",
    "gkkkkkkkkkkkkkkggggkkykkgggggggg",
    "gkbbbbbbbbbbbbkgggkyyyyykggggggg",
    "gkbbbbbbbbbbbbkgggkyyyyykggggggg",
    "gkbbbbbbbbbbbbkggkyyyyyyykgggggg",
    "gkwwwwwwwwwwwwkgggkyyyyykggggggg",
    "gkwwwwwwwwwwwwkgggkyyyyykggggggg",
    "gkwwwwwwwwwwwwkggggkkykkgggggggg",
    "gkwwwwwwwwwwwwkggggggkgggggggggg",
    "gkwwwwwwwwwwwwkggggggggggkkkkkkg",
    "gkwwwwwwwwwwwwkggggggggggkwwwwkg",
    "gkwwwwwwwwwwwwkggggggggggkwwwwkg",
    "gkkkkkkkkkkkkkkggggggggggkwwwwkg",
    "gggggggggggggggggggggggggkkkkkkg",
    "gggggggggggggggggggggggggggggggg"};
// Constructed during static initialization; kPicture is a constant, so it is ready by then.
const hmi::gdi::PictureRegistration kRegistration(IDB_TREE_TABS, kPicture);
}  // namespace
