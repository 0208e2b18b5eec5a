// The model dialog's picture of a panel. Drawn by tools/frameart/makeframeart.py.
#include "editor/frame/frameids.h"
#include "platform/gdi/picture.h"

namespace {
// XPM data, which has to stay in this order: header, colours, pixel rows. The header says 48
// columns, 36 rows, 3 colours and 1 character per pixel, so 3 colour lines and then 36 strings of
// 48 characters must follow, 40 strings in all. Adding a row or a colour means changing the header
// as well, or a reader will take the wrong lines for pixels. Each pixel character must be one of
// the keys b, e or t; b, for example, is red 30, green 60, blue 120.
const char* const kPicture[] = {
    "48 36 3 1",
    "b c #1E3C78",
    "e c #A0A0A0",
    "t c #FFFFFF",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbtttttttttttttttttttttttbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbtttttttttttttttttttttttttttttttttbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbtttttttttttttttttbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbtttttttttttttttttttttttttttbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeebbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeettttteeettttteeettttteeettttteeettttteeeeee",
    "eeeeettttteeettttteeettttteeettttteeettttteeeeee",
    "eeeeettttteeettttteeettttteeettttteeettttteeeeee",
    "eeeeettttteeettttteeettttteeettttteeettttteeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"};
// Binds the picture to its resource id while static objects are initialized. The array and its
// string literals have static storage, so pointers to them stay valid for the whole run.
const hmi::gdi::PictureRegistration kRegistration(IDB_MODEL_PICTURE, kPicture);
}  // namespace
