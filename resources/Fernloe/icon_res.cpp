// The transfer program's program icon (128): a window with its letter.
#include "platform/ui/icon.h"

namespace {
const char* const kProgramIcon[] = {
    "0000000000000000",
    "0222222222222220",
    "0222222222222220",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0FF0000000000FF0",
    "0FF00FFFFFFFFFF0",
    "0FF00FFFFFFFFFF0",
    "0FF00000000FFFF0",
    "0FF00FFFFFFFFFF0",
    "0FF00FFFFFFFFFF0",
    "0FF00FFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0000000000000000",
};
const hmi::ui::IconRegistration kIcon(128, kProgramIcon);
}  // namespace
