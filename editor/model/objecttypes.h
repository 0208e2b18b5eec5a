// The table of screen-object type codes: the tag the editor shows, how many
// states and PLC addresses each type has, how many state records the compact
// project-file form stores, and the types that have no visible rectangle.
#pragma once

#include "platform/base/types.h"

namespace hmi {

// Drawings take codes below this one, parts this one and above.
constexpr BYTE kFirstPartType = 10;

enum ObjectType : BYTE {
    kLine = 2, kRectangle = 3, kEllipse = 4, kArc = 5, kPolygon = 6, kScale = 7,
    kText = 11, kBitmap = 12, kBitLamp = 13, kWordLamp = 14, kSetBit = 15, kSetWord = 16,
    kToggleSwitch = 17, kMultiStateSwitch = 18, kNumericInput = 19, kNumericDisplay = 20,
    kAsciiInput = 21, kAsciiDisplay = 22, kFunctionKey = 23, kMovingShape = 24, kAnimation = 25,
    kIndirectWindow = 26, kBarGraph = 27, kAlarmDisplay = 28, kAlarmScan = 29, kSystemMessage = 30,
    kTrendDisplay = 31, kShape = 32, kDirectWindow = 33, kScreenAttributes = 34, kWindowAttribute = 35,
    kMeterDisplay = 36, kPlcControl = 37, kAlarmBar = 38, kRecipeTransfer = 39, kEventDisplay = 40,
    kEventLog = 41, kDataTransfer = 42, kXYPlot = 43,
};

struct ObjectTypeInfo {
    char tag[3];         // two letters, empty for unknown codes
    BYTE states;         // 0 means the object's own state count
    BYTE addresses;
    BYTE storedStates;   // 0 means the object's own state count
};

const ObjectTypeInfo& TypeInfo(BYTE type);
// No rectangle check on load, never selected by a rubber band.
bool IsNonVisualType(BYTE type);
// Font, colour and style accessors always use state 0.
bool UsesStateZeroStyle(BYTE type);
// Numeric and ASCII inputs and displays: one text in state 0, language 0.
bool IsFieldType(BYTE type);

// Project format versions: 10 is the current one and newer than every
// numbered version; readers treat 100 and above as old layouts.
bool VersionAtLeast(int version, int threshold);

}  // namespace hmi
