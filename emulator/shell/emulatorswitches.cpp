/*
 * Turns the launcher's command line into the fields of EmulatorSwitches, and single codes and
 * texts into their values. Each switch is found by its own search for a blank, a dash and the
 * letter, so one without a blank before it is not seen. Fields are filled as the parse goes on, so
 * a FALSE answer can leave some of them set.
 */
#include "emulator/shell/emulatorswitches.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/sys/commandline.h"

namespace hmi::shell {

namespace {

// The character right after " -<letter>", or nullptr when the switch is absent.
const char* SwitchValue(const char* text, char letter) {
  const char key[4] = {' ', '-', letter, 0};
  const char* at = std::strstr(text, key);
  return at ? at + 3 : nullptr;
}

}  // namespace

BYTE LinkModeOfLetter(char letter) {
  switch (letter) {
    case '1': return 1;
    case '2': return 2;
    case 'a': return 10;
    case 'd': return 20;
    case 'i': return 18;
    default: return 0;
  }
}

DWORD BaudRateOfCode(INT code) {
  static const DWORD kRates[5] = {9600, 19200, 38400, 57600, 115200};
  return code >= 0 && code < 5 ? kRates[code] : 38400;
}

BOOL ParseSwitches(const char* commandLine, EmulatorSwitches& out) {
  const char* text = commandLine ? commandLine : "";
  out.szPath[0] = 0;
  const char* m = SwitchValue(text, 'm');
  const char* c = SwitchValue(text, 'c');
  const char* b = SwitchValue(text, 'b');
  if (!m || !c || !b) {
    // Only the link mode marks this failure; port, baud code and station keep what the caller had.
    out.bLinkMode = kLinkModeBadParse;
    return FALSE;
  }
  out.bLinkMode = LinkModeOfLetter(*m);
  out.nPortIndex = (*c >= '0' && *c <= '9') ? *c - '0' : 0;
  switch (*b) {
    case '0': out.nBaudCode = 0; break;
    case '1': out.nBaudCode = 1; break;
    case '3': out.nBaudCode = 3; break;
    case '4': out.nBaudCode = 4; break;
    default: out.nBaudCode = 2; break;
  }
  // Without -s the station stays as the caller passed it, -1 in a fresh struct.
  if (const char* s = SwitchValue(text, 's')) {
    char value[12] = {};
    for (size_t i = 0; i < 11 && s[i] && s[i] != ' '; ++i) value[i] = s[i];
    out.nStation = std::atoi(value);
  }
  const char* f = SwitchValue(text, 'f');
  if (!f) return FALSE;
  const std::string_view path = hmi::sys::TrimmedSwitchValue(text, size_t(f - text));
  // copy answers the number of characters written, at most 799, so the closing zero lands right
  // behind them and inside the field.
  out.szPath[path.copy(out.szPath, kObjectPathSize - 1)] = 0;
  return TRUE;
}

BYTE BezelModeOfSetting(const char* text) { return text && std::strcmp(text, "0") == 0 ? 0 : 1; }

const char* MissingSwitchesMessage() { return "Orvix MUST running from Kovani or Kaldor."; }

}  // namespace hmi::shell
