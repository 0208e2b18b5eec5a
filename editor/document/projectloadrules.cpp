/*
 * Checks a parameter word read from a project file against its rule and replaces a value out of
 * range with a fixed default. Values that pass come back unchanged, and applying a rule twice
 * gives the same result as once.
 */
#include "editor/document/projectloadrules.h"

namespace hmi {

WORD ApplyLoadRule(LoadRule rule, WORD value) {
    switch (rule) {
        case LoadRule::kNone:
        case LoadRule::kModelCode: return value;
        case LoadRule::kPlcTimeout: return value == 0 || value > 255 ? 15 : value;
        case LoadRule::kMultipleHmi: return value > 2 ? 0 : value;
        case LoadRule::kLinkSpeed: return value != 2 && value != 4 ? 2 : value;
        case LoadRule::kColor: return value > 256 ? 211 : value;
        case LoadRule::kMaxWindows: return value < 2 || value > 6 ? 2 : value;
        case LoadRule::kAlarmBarPixels: return value == 8 || value == 16 || value == 24 || value == 32 ? value : 8;
        case LoadRule::kAlarmBarSpeed: return value == 0 || value > 20 ? 1 : value;
        case LoadRule::kBlockPack: return value > 255 ? 0 : value;
        case LoadRule::kZeroOrOne: return value > 1 ? 0 : value;
        // Only 1 and 4 count as set, and both become 4.
        case LoadRule::kReservedMode: return value == 1 ? 4 : value == 4 ? 4 : 0;
        // The stored count is ignored: a file holding 1 still loads as 4.
        case LoadRule::kLanguageCount: return 4;
        case LoadRule::kExtraEvents: return value > 2800 ? 0 : value;
        case LoadRule::kWindowNumber: return value > 1999 ? 0 : value;
    }
    return value;
}

}  // namespace hmi
