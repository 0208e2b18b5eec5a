/*
 * Answers questions about object types from a table indexed by type code and from a few fixed sets
 * of codes. Painting and file code rely on these answers, so the table, the enumeration and the
 * ranges must change together.
 */
#include "editor/model/objecttypes.h"

#include "editor/model/buildprofile.h"

namespace hmi {
namespace {

// Stands for codes without a row: an empty tag, one state and no addresses.
constexpr ObjectTypeInfo kUnknown{"", 1, 0, 0};

// Indexed by type code; codes without a row are unknown.
constexpr ObjectTypeInfo kTable[44] = {
    kUnknown, kUnknown,
    {"DW", 1, 0, 0}, {"DW", 1, 0, 0}, {"DW", 1, 0, 0}, {"DW", 1, 0, 0}, {"DW", 1, 0, 0},  // 2..6
    {"SC", 1, 0, 0},                                                                      // 7
    kUnknown, kUnknown, kUnknown,                                                         // 8..10
    {"TX", 1, 0, 0}, {"BP", 1, 0, 0}, {"BL", 2, 1, 0}, {"WL", 0, 1, 0},                   // 11..14
    {"SB", 2, 1, 0}, {"SW", 2, 1, 0}, {"TS", 2, 2, 0}, {"MS", 0, 2, 0},                   // 15..18
    {"NE", 1, 2, 0}, {"ND", 1, 1, 0}, {"AE", 1, 2, 0}, {"AD", 1, 1, 0},                   // 19..22
    {"FK", 2, 0, 0}, {"MV", 0, 1, 0}, {"AN", 0, 1, 0}, {"WP", 1, 1, 0},                   // 23..26
    {"BG", 1, 1, 4}, {"AL", 1, 1, 0}, {"AS", 1, 1, 0}, {"SM", 1, 0, 0},                   // 27..30
    {"TD", 0, 1, 16}, {"SP", 1, 0, 0}, {"WC", 1, 1, 0}, {"RT", 1, 0, 0},                  // 31..34
    {"WA", 1, 0, 0}, {"MD", 1, 1, 2}, {"RC", 1, 0, 0}, {"AB", 1, 0, 0},                   // 35..38
    {"RP", 2, 1, 0}, {"ED", 1, 2, 3}, {"EL", 1, 1, 0}, {"DF", 1, 0, 0},                   // 39..42
    {"XY", 0, 1, 16},                                                                     // 43
};

}  // namespace

// Type codes can exceed the table, so codes from 44 up get the unknown row instead of reading past
// its end.
const ObjectTypeInfo& TypeInfo(BYTE type) { return type < 44 ? kTable[type] : kUnknown; }

bool IsNonVisualType(BYTE type) {
    switch (type) {
        case kAlarmScan: case kSystemMessage: case kScreenAttributes: case kWindowAttribute:
        case kPlcControl: case kEventLog: case kDataTransfer:
            return true;
        default:
            return false;
    }
}

bool UsesStateZeroStyle(BYTE type) { return type == kText || IsFieldType(type); }

// Relies on the four field types having consecutive codes, 19 to 22.
bool IsFieldType(BYTE type) { return type >= kNumericInput && type <= kAsciiDisplay; }

// The current format passes every threshold although its number is low. For threshold 22, version
// 21 fails, 35 passes and 100 fails.
bool VersionAtLeast(int version, int threshold) {
    return IsCurrentFormat(version) || (version >= threshold && version < 100);
}

}  // namespace hmi
