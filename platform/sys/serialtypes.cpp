/*
 * Turns a settings text and a handshaking mode into fields of a DCB. BuildCommDCB cuts the text at
 * its commas, checks all four fields and only then writes, so a refused text leaves the block as
 * it was. Neither function touches a device: the block takes effect when a port is given it
 * through SetCommState.
 */
#include "platform/sys/serialtypes.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/lasterror.h"

namespace {

std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    size_t comma = text.find(',', start);
    std::string_view field = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    // Empty fields count too: "9600,n,8," has four, the last empty, and is refused for its stop
    // bits.
    fields.push_back(field);
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

bool ParseNumber(std::string_view s, DWORD max, DWORD& value) {
  // Nine digits reach 999999999 at most, so the sum below cannot overflow a DWORD.
  if (s.empty() || s.size() > 9) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + DWORD(c - '0');
  }
  return value <= max;
}

}  // namespace

BOOL BuildCommDCB(LPCSTR def, LPDCB dcb) {
  if (!def || !dcb) return hmi::sys::FailWith(EINVAL, FALSE);
  std::vector<std::string_view> f = Fields(def);
  DWORD baud = 0, bits = 0;
  // Rates up to 4000000 pass here; SetCommState accepts only those in its own table.
  if (f.size() != 4 || !ParseNumber(f[0], 4000000, baud) || baud == 0 || f[1].size() != 1 ||
      !ParseNumber(f[2], 8, bits) || bits < 5)
    return hmi::sys::FailWith(EINVAL, FALSE);
  BYTE parity;
  // Setting bit 0x20 folds capitals to small letters: 'E' (0x45) becomes 'e' (0x65).
  switch (f[1][0] | 0x20) {
    case 'n': parity = NOPARITY; break;
    case 'o': parity = ODDPARITY; break;
    case 'e': parity = EVENPARITY; break;
    case 'm': parity = MARKPARITY; break;
    case 's': parity = SPACEPARITY; break;
    default: return hmi::sys::FailWith(EINVAL, FALSE);
  }
  BYTE stop;
  if (f[3] == "1")
    stop = ONESTOPBIT;
  else if (f[3] == "1.5")
    stop = ONE5STOPBITS;
  else if (f[3] == "2")
    stop = TWOSTOPBITS;
  else
    return hmi::sys::FailWith(EINVAL, FALSE);
  dcb->BaudRate = baud;
  dcb->Parity = parity;
  dcb->ByteSize = BYTE(bits);
  dcb->StopBits = stop;
  return TRUE;
}

BOOL SetHandshakingMode(DCB* dcb, int mode, bool mode0LinesOn) {
  switch (mode) {
    case 0:
      dcb->fDtrControl = mode0LinesOn ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
      dcb->fRtsControl = mode0LinesOn ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
      break;
    case 1:
      dcb->fDtrControl = DTR_CONTROL_ENABLE;
      dcb->fRtsControl = RTS_CONTROL_ENABLE;
      break;
    case 2:
    case 3:
      dcb->fDtrControl = DTR_CONTROL_HANDSHAKE;
      dcb->fRtsControl = RTS_CONTROL_HANDSHAKE;
      break;
    default:
      return FALSE;
  }
  // Mode 3 sets these bits and the XON/XOFF pair below, mode 2 these alone, mode 1 the pair alone;
  // mode 0 clears what an earlier mode set.
  const bool hardware = mode == 2 || mode == 3;
  dcb->fOutxCtsFlow = hardware;
  dcb->fOutxDsrFlow = hardware;
  dcb->fDsrSensitivity = hardware;
  dcb->fOutX = dcb->fInX = (mode == 1 || mode == 3);
  return TRUE;
}
