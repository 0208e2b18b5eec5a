// The launcher's program icon (128): a window with its letter.
#include "platform/ui/icon.h"

namespace {
// Sixteen rows of sixteen characters, one for each pixel. The inner 0s of rows 5 to 11, counted
// from 0, draw the K.
const char* const kProgramIcon[] = {
    "0000000000000000",
    "0CCCCCCCCCCCCCC0",
    "0CCCCCCCCCCCCCC0",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0FF00FFFFFF00FF0",
    "0FF00FFFF00FFFF0",
    "0FF00FF00FFFFFF0",
    "0FF0000FFFFFFFF0",
    "0FF00FF00FFFFFF0",
    "0FF00FFFF00FFFF0",
    "0FF00FFFFFF00FF0",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0000000000000000",
};
const hmi::ui::IconRegistration kIcon(128, kProgramIcon);
}  // namespace
