// The address viewer's program icon (128): a window with its letter.
#include "platform/ui/icon.h"

namespace {
const char* const kProgramIcon[] = {
    "0000000000000000",
    "0444444444444440",
    "0444444444444440",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0FFFF000000FFFF0",
    "0FF00FFFFFF00FF0",
    "0FF00FFFFFF00FF0",
    "0FF0000000000FF0",
    "0FF00FFFFFF00FF0",
    "0FF00FFFFFF00FF0",
    "0FF00FFFFFF00FF0",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0FFFFFFFFFFFFFF0",
    "0000000000000000",
};
const hmi::ui::IconRegistration kIcon(128, kProgramIcon);
}  // namespace
