// The repairs a project load makes to the 45 parameter words at the head of
// the project file: values outside what the panel accepts become its
// defaults, silently.
#pragma once

#include "platform/base/types.h"

namespace hmi {

enum class LoadRule : BYTE {
    kNone,
    kPlcTimeout,      // 0 or above 255 -> 15
    kMultipleHmi,     // above 2 -> 0
    kLinkSpeed,       // other than 2 and 4 -> 2
    kColor,           // above 256 -> 211
    kMaxWindows,      // below 2 or above 6 -> 2
    kAlarmBarPixels,  // other than 8, 16, 24, 32 -> 8
    kAlarmBarSpeed,   // 0 or above 20 -> 1
    kModelCode,       // settled with the editor context by the document
    kBlockPack,       // above 255 -> 0
    kZeroOrOne,       // above 1 -> 0
    kReservedMode,    // above 4, 2 and 3 -> 0; 1 -> 4
    kLanguageCount,   // always 4
    kExtraEvents,     // above 2800 -> 0
    kWindowNumber,    // above 1999 -> 0
};

// The value a load keeps for `value` read under `rule`.
WORD ApplyLoadRule(LoadRule rule, WORD value);

}  // namespace hmi
