/*
 * Turns sizes, modes and model numbers into screen classes, positions and texts. The functions
 * keep no state, so they can be called in any order. The class from ScreenClassOf is what
 * BezelPictureName and PanelOrigin expect, and an offset from BezelOffsets is what PanelOrigin
 * returns in bezel mode. Input outside the known cases gives a neutral answer, such as the class
 * for other sizes, an empty text or no offset.
 */
#include "emulator/shell/viewlayout.h"

#include <algorithm>

namespace hmi::shell {

INT ScreenClassOf(INT width, INT height) {
  // Sorting the sides first makes the orientation irrelevant: 272 x 480 and 480 x 272 give the
  // same class. The small class accepts short sides from 234 to 240.
  const INT longSide = std::max(width, height);
  const INT shortSide = std::min(width, height);
  if (longSide == 640 && shortSide == 480) return kScreenClass640;
  if (longSide == 320 && shortSide >= 234 && shortSide <= 240) return kScreenClass320;
  if (longSide == 480 && shortSide == 272) return kScreenClass480;
  return kScreenClassOther;
}

std::string BezelPictureName(INT screenClass, bool portrait) {
  const char* base = screenClass == kScreenClass640   ? "HX70"
                     : screenClass == kScreenClass320 ? "HX72"
                     : screenClass == kScreenClass480 ? "HX75"
                                                      : nullptr;
  // Must come before the concatenation, since a std::string cannot be built from a null pointer.
  if (!base) return {};
  return std::string(base) + (portrait ? "p" : "") + ".bmp";
}

std::optional<CPoint> BezelOffsets(INT pictureWidth, INT pictureHeight, INT screenWidth, INT screenHeight) {
  // An equal size passes and gives (0, 0), which differs from no value. A 760 x 600 picture around
  // a 640 x 480 screen gives (60, 60).
  if (pictureWidth < screenWidth || pictureHeight < screenHeight) return std::nullopt;
  return CPoint((pictureWidth - screenWidth) / 2, (pictureHeight - screenHeight) / 2);
}

CPoint PanelOrigin(bool bezel, INT screenClass, CPoint bezelOffset) {
  // The bezel decides before the class, so a small panel in a bezel uses the picture's offset and
  // not its fixed place in the plain window.
  if (bezel) return bezelOffset;
  if (screenClass == kScreenClass320) return CPoint(kSmallPanelX, kSmallPanelY);
  return CPoint(0, 0);
}

INT ViewModeOf(bool bezel, INT desktopWidth, INT desktopHeight) {
  if (bezel || (desktopWidth == 640 && desktopHeight == 480)) return 0;
  return desktopWidth == 800 ? 1 : 2;
}

std::string PlainWindowTitle(const char* programTitle, const char* objectFile, INT portIndex, BYTE linkMode) {
  // Neither text may be null. Ports other than 0 and 1 add nothing after the object file.
  std::string title = std::string(programTitle) + "   -   " + objectFile;
  const bool offline = linkMode == 10;
  if (portIndex == 0) title += offline ? "    -   off-line" : "    -  COM 1 -  on-line";
  if (portIndex == 1) title += offline ? "    -   offl-ine" : "    -  COM 2 -  onl-ine";
  return title;
}

std::string BootRomUpdateCommand(DWORD modelIndex) {
  static const char* const kFirmware[] = {"HX70T.axf", "HX70S.axf", "HX70L.axf", "HX72S.axf", "HX72L.axf"};
  // The index is unsigned, so one upper bound is enough. The table's order is the model numbering:
  // index 3 gives "Kovani.exe -m8 -fHX72S.axf".
  if (modelIndex >= std::size(kFirmware)) return {};
  return std::string("Kovani.exe -m8 -f") + kFirmware[modelIndex];
}

const char* ObjectTypeDisplayName(INT type) {
  // The result is a literal, so it is never null and must not be freed. Numbers without a case,
  // such as 22, 33 to 44 and 47, give the empty text.
  switch (type) {
    case 0: return "All Object";
    case 1: return "Draw";
    case 2: return "Shape";
    case 3: return "Text";
    case 4: return "Bitmap";
    case 5: return "Scale";
    case 6: return "Bitlamp";
    case 7: return "Wordlamp";
    case 8: return "SetBit";
    case 9: return "SetWord";
    case 10: return "ToggleSwitch";
    case 11: return "MultiStatus";
    case 12: return "FunctionKey";
    case 13: return "NumericInput";
    case 14: return "NumericData";
    case 15: return "AsciiInput";
    case 16: return "AsciiData";
    case 17: return "MovingShape";
    case 18: return "Animation";
    case 19: return "Indirect Window";
    case 20: return "Direct Window";
    case 21: return "AlarmDisplay";
    case 23: return "TrendDisplay";
    case 24: return "BarGraph";
    case 25: return "Meter";
    case 26: return "AlarmBar";
    case 27: return "RecipeTransfer";
    case 28: return "EventDisplay";
    case 29: return "AlarmScan";
    case 30: return "PLCControl";
    case 31: return "EventLog";
    case 32: return "DataTransfer";
    case 45: return "NumericInputExtend";
    case 46: return "AsciiInputExtend";
    case 48: return "XyPlotDisplay";
    default: return "";
  }
}

}  // namespace hmi::shell
