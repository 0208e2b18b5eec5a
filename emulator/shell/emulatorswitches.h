// The emulator's command line as the launcher builds it: " -m<mode> -c<port>
// -b<baud> [-s<station>] -f<object file>". Each switch is searched from the
// start of the text, so they may stand in any order.
#pragma once

#include "platform/base/types.h"

namespace hmi::shell {

inline constexpr BYTE kLinkModeBadParse = 255;
inline constexpr size_t kObjectPathSize = 800;

struct EmulatorSwitches {
  BYTE bLinkMode = kLinkModeBadParse;
  INT nPortIndex = 1;   // the COM port is index + 1
  INT nBaudCode = 2;    // 0..4: 9600, 19200, 38400, 57600, 115200
  INT nStation = -1;
  char szPath[kObjectPathSize] = {};
};

// Fills the switches; TRUE when -m, -c, -b and -f were all found. A path
// ends at the end of the text or at the next blank followed by '-' (the next
// switch), trailing blanks removed, so "/home/ann/plant-2/a.qob" stays whole;
// a path longer than the field is cut to 799 characters.
BOOL ParseSwitches(const char* commandLine, EmulatorSwitches& out);

// The link mode a -m letter selects: 1, 2, 'a' 10, 'd' 20, 'i' 18, else 0.
BYTE LinkModeOfLetter(char letter);

// Baud rate of a -b code (0..4).
DWORD BaudRateOfCode(INT code);

// Bezel mode from the settings' EMULATOR MODE text: 0 only for exactly "0".
BYTE BezelModeOfSetting(const char* text);

// The message a start without the launcher's switches shows.
const char* MissingSwitchesMessage();

}  // namespace hmi::shell
