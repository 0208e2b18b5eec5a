// The project's system parameters as the System Parameters sheet edits them:
// one plain record per page, read from the project when the sheet opens and
// stored back, with all its consequences, when the user leaves it with OK.
// Storing needs no sheet, so it runs on any project document.
#pragma once

#include <array>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CKDDoc;
class CPLCDefault;

namespace hmi::sysparams {

constexpr int kIpAddresses = 4;  // local, server, subnet mask, default route
constexpr int kDriverParams = 6;

struct PlcValues {
    WORD plcTypeIndex = 0;
    WORD modelCode = 0;
    WORD port = 0;
    WORD baud = 0;
    WORD dataBits = 0;
    WORD parity = 0;
    WORD stopBits = 0;
    WORD hmiStation = 0;
    WORD plcStation = 0;
    WORD multipleHmi = 0;
    WORD linkSpeed = 0;
    WORD connectInterface = 0;
    WORD timeout = 15;  // tenths of a second
    WORD blockPack = 0;
    std::array<short, kDriverParams> params{};
    std::array<std::array<int, 4>, kIpAddresses> ip{};
};

struct GeneralValues {
    WORD taskButton = 0;
    WORD position = 0;
    WORD backColor = 211;
    WORD textAlign = 0;
    WORD windowCount = 2;
    WORD pixelsPerScroll = 8;
    WORD scrollSpeed = 1;
    WORD startupWindow = 10;
    WORD backlightSaver = 0;
    WORD cursorColor = 211;
    WORD buzzer = 0;
    WORD popupWindow = 0;
    WORD commonWindowAttr = 0;
    WORD rtcSource = 0;
    WORD printer = 0;
    WORD errorDetection = 0;
    int extraEvents = 0;
    UINT password = 0;
    int printSequence = 0;
    int printTime = 0;
    int printDate = 0;
    int extendedTime = 0;
    int extendedDate = 0;
    int messageBoardWindow = 0;
};

// In the order of the project's nine consecutive indicator members.
struct IndicatorValues {
    WORD touchIndicator = 0;
    WORD touchNonConfiguredColor = 211;
    WORD touchActiveColor = 211;
    WORD touchInactiveColor = 211;
    WORD touchFrameColor = 211;
    WORD cpuIndicator = 0;
    WORD cpuIndicatorColor = 211;
    WORD alarmIndicator = 0;
    WORD alarmIndicatorColor = 211;
};

struct SecurityValues {
    int control = 0;
    std::array<UINT, 3> passwords{};
};

struct EditorValues {
    int windowNumbering = 0;  // 1 or 10
    int compressObjects = 0;
    int compilerLevel = -1;
    int partLayout = -1;
    int addressMode = -1;
    int useBitmapFont = 0;
};

struct HardwareValues {
    int tftPcd = 0;
    int displayMode = 0;
    int eventLogDatabase = -1;
    int databaseStart = 0;
    int recipeSystemParameter = -1;
};

struct AuxValues {
    SHORT typeIndex = 0;  // -1: none
    WORD port = 5;        // 5 RS232, 6 RS485 2W
    WORD baud = 0;
    WORD dataBits = 0;
    WORD parity = 0;
    WORD stopBits = 0;
    WORD station = 0;
    WORD timeout = 0;
    WORD blockPack = 0;
    std::array<UINT, kDriverParams> params{};
};

struct SystemParameters {
    PlcValues plc;
    GeneralValues general;
    IndicatorValues indicator;
    SecurityValues security;
    EditorValues editor;
    HardwareValues hardware;
    AuxValues aux;
};

// What storing changed that the editing view and the frame must follow.
struct StoreOutcome {
    bool windowsChanged = false;    // objects moved or windows resized
    bool zoomReset = false;         // the editor zoom went back to 100 %
    bool modelChanged = false;      // the whole window must be painted again
    bool numberingChanged = false;  // the window tree's texts must be rewritten
    bool compressionWarning = false;
    // OK rewrote objects or what they are measured against (window sizes,
    // the screen, device numbering, auxiliary flags, the task bar's objects):
    // the undo history of every window was cleared.
    bool undoHistoriesCleared = false;
};

// The sheet's values of the project (IP texts split, print options unpacked,
// password halves joined, the editor's bitmap-font flag).
SystemParameters LoadSystemParameters(const CKDDoc& doc);

// OK on the sheet: every value back into the project, in the order the
// consequences need (window fitting, PLC-type remapping, palette, task bar
// window, print options, numbering, auxiliary flags), and the project marked
// modified.
StoreOutcome StoreSystemParameters(CKDDoc& doc, const SystemParameters& values);

// The message board takes window 0 or a user window: 1..9 become 0.
inline int MessageBoardWindowOf(int value) { return value >= 1 && value <= 9 ? 0 : value; }

// The editor-wide "Use bitmap font" flag: the Editor page carries it hidden,
// and OK on the sheet clears it.
extern int g_useBitmapFont;

// The message shown when object compression meets the largest window count.
extern const char* const kCompressionWarning;

// Fits the windows with objects (not 0, 1, 2 and 5) to the screen of a model
// and orientation: objects that stick out move inside unless kept, larger
// windows shrink, and a 234-pixel side grows to 240 on a 240-pixel screen.
// True when anything changed.
bool FitWindowsToScreen(CKDDoc& doc, WORD modelCode, WORD displayMode, bool keepObjects);
// The screen of a model in landscape (portrait swaps the sides), and in a
// display mode (1 portrait).
SIZE FittingScreenOf(WORD modelCode);
SIZE ScreenOf(WORD modelCode, WORD displayMode);

// A dotted address text into four numbers and back.
std::array<int, 4> SplitIpAddress(const CString& text);
CString JoinIpAddress(const std::array<int, 4>& parts);

// The "HMI-HMI link speed" list: entries and codes differ by the exchange of
// 2 and 3; a list of two entries stands for codes 2 and 4.
WORD LinkSpeedCodeOfEntry(int entry, int entries);
int EntryOfLinkSpeedCode(WORD code, int entries);

// The link settings a PLC type proposes and which of its six driver
// parameters apply.
struct CommDefaults {
    WORD port = 0;
    WORD baud = 0;
    WORD dataBits = 0;
    WORD parity = 0;
    WORD stopBits = 0;
    WORD hmiStation = 0;
    WORD plcStation = 0;
    std::array<bool, kDriverParams> paramEnabled{true, true, true, true, true, true};
};
// The communication defaults of a PLC id (the table's entry 0 for an id it
// lacks); false when the editor has no defaults table at all, so that a type
// change keeps the link settings and every parameter stays open.
bool LookUpCommDefaults(WORD plcId, CommDefaults& out);
// The table the look-up reads; null switches the look-up off. By default the
// communication defaults read at start-up.
void SetCommDefaultsTable(const CPLCDefault* table);

}  // namespace hmi::sysparams
