// The DA/DB module of PLC type 57: binary frames between 0xDA and 0xDB with an
// 8-bit additive sum. The PLC's data memory is addressed and carried in
// 3-byte units (24-bit values, most significant byte first). In received data
// 0xD8 escapes the byte after it, which is stored 0x10 higher.
#include <algorithm>
#include <cstring>

#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr BYTE kOpen = 0xDA;
constexpr BYTE kClose = 0xDB;
constexpr BYTE kEscape = 0xD8;
constexpr INT kDataAt = 2;
constexpr INT kOverflow = 900;
constexpr INT kBadReadSum = 901;
constexpr INT kBadWriteSum = 902;
constexpr INT kBitRefused = 905;
constexpr INT kWordRefused = 908;

bool g_bEscape = false;

bool BitWriteDevice(BYTE deviceType) { return deviceType == 2 || deviceType == 3; }

// DA 68/69 01 (units - 1) A, A three bytes, most significant first.
void Head(TextFrame& f, BYTE command, INT units, DWORD address) {
  f.Byte(kOpen).Byte(command).Byte(0x01).Byte(BYTE(units - 1));
  f.Byte(BYTE(address >> 16)).Byte(BYTE(address >> 8)).Byte(BYTE(address));
}

// The sum of every byte before it, then DB.
BOOL Close(TextFrame& f, bool write, INT expected) {
  f.Byte(f.Sum(0)).Byte(kClose);
  if (expected > kReceiveFrameSize) return TRUE;   // a reply that could not be held is never asked for
  g_stModuleState.nExpectedReplyLength = expected;
  return f.Transmit(write);
}

BOOL SendRead(const PlcRequest& r) {
  const INT n = r.nCount;
  const int64_t byteAddress = 2 * WideAddress(r.nAddress);
  TextFrame f;
  switch (r.bDeviceType) {
    case 1:
    case 2: {
      const INT u = DaDbUnitBytes(byteAddress, 2 * n);
      Head(f, 0x68, u, DWORD(3 * (byteAddress / 3) + (r.bDeviceType == 1 ? 0x960 : 0x9C4)));
      return Close(f, false, 3 * u + 4);
    }
    case 3: {
      const INT u = DaDbUnitCount(byteAddress, 2 * n);
      Head(f, 0x68, u, DWORD(byteAddress / 3 + 0xA28));
      return Close(f, false, 3 * u + 4);
    }
    case 9:
      Head(f, 0x68, n / 2, r.nAddress / 2);
      return Close(f, false, 3 * (n / 2) + 4);
    case 10:
      Head(f, 0x68, n, r.nAddress);
      return Close(f, false, 3 * n + 4);
    default: return TRUE;
  }
}

BOOL SendWrite(const PlcRequest& r) {
  const INT n = r.nCount;
  TextFrame f;
  if (BitWriteDevice(r.bDeviceType)) {
    const bool set = FirstDataByte(r) != 0;
    const char command = r.bDeviceType == 2 ? (set ? 'I' : 'J') : (set ? 'L' : 'M');
    const DWORD bit = 16 * FrameAddress(r.nAddress) + (n & 15);
    f.Byte(kOpen).Byte(BYTE(command)).Byte(BYTE(bit >> 8)).Byte(BYTE(bit));
    return Close(f, true, 4);
  }
  if (r.bAccess == 0) return TRUE;   // bit writes reach only the bit devices
  if (r.bDeviceType == 9) {
    Head(f, 0x69, n / 2, r.nAddress / 2);
    for (INT i = 0; i < (n + 1) / 2 && f.Fits(); ++i) {
      const DWORD value = DWORD(DataWord(r, 2 * i)) | (DWORD(DataWord(r, 2 * i + 1)) << 16);
      f.Byte(BYTE(value >> 16)).Byte(BYTE(value >> 8)).Byte(BYTE(value));
    }
    return Close(f, true, 4);
  }
  if (r.bDeviceType == 10) {
    Head(f, 0x69, n, r.nAddress);
    for (INT i = 0; i < n && f.Fits(); ++i) {
      const WORD w = DataWord(r, i);
      f.Byte(BYTE(w >> 8)).Byte(BYTE(w)).Byte((w & 0x8000) ? 0xFF : 0x00);
    }
    return Close(f, true, 4);
  }
  return TRUE;
}

// The held byte at `at`, 0 past the reply's data (units between byte 2 and
// the sum).
BYTE DataByte(INT at, INT dataEnd) { return at >= kDataAt && at < dataEnd ? Held()[at] : 0; }

INT DeliverRead(const PlcRequest& r, INT expected) {
  const INT n = std::min(RequestWords(r), kReplyDataWords);
  const INT dataEnd = std::min(expected, HeldLength()) - 2;
  BYTE* frame = g_stLinkState.abReceiveFrame;
  BYTE* out = GetReplyDataBuffer(0);
  std::memset(out, 0, size_t(n) * 2);
  switch (r.bDeviceType) {
    case 1:
    case 2:
    case 3: {
      DaDbSwapUnits(frame + kDataAt, (dataEnd - kDataAt) / 3);
      INT at = kDataAt + INT(2 * WideAddress(r.nAddress) % 3);
      for (INT i = 0; i < 2 * n; ++i) {
        out[i] = DataByte(at, dataEnd);
        // Types 1 and 2 carry bits in the first unit of every three.
        at += r.bDeviceType != 3 && (at - kDataAt) % 3 == 2 ? 7 : 1;
      }
      break;
    }
    case 9: {
      WORD* words = reinterpret_cast<WORD*>(out);
      for (INT v = 0; 2 * v < n; ++v) {
        const INT at = kDataAt + 3 * v;
        DWORD value = (DWORD(DataByte(at, dataEnd)) << 16) | (DWORD(DataByte(at + 1, dataEnd)) << 8) |
                      DataByte(at + 2, dataEnd);
        if (value & 0x800000) value |= 0xFF000000;
        words[2 * v] = WORD(value);
        if (2 * v + 1 < n) words[2 * v + 1] = WORD(value >> 16);
      }
      break;
    }
    case 10: {
      WORD* words = reinterpret_cast<WORD*>(out);
      for (INT i = 0; i < n; ++i) {
        const INT at = kDataAt + 3 * i;
        words[i] = WORD((DataByte(at, dataEnd) << 8) | DataByte(at + 1, dataEnd));
      }
      break;
    }
    default: return 0;
  }
  SetReplyWordCount(n);
  return 1;
}

// The sum of every held byte but the last two equals the second-last.
bool SumGood(INT length) { return length >= 2 && HeldSum(0, length - 3) == Held()[length - 2]; }

}  // namespace

INT DaDbUnitCount(int64_t address, INT bytes) {
  const INT b = bytes + INT(address % 3) - 3;
  return (b % 3 != 0 ? 1 : 0) + b / 3 + 1;
}

INT DaDbUnitBytes(int64_t address, INT bytes) { return 3 * DaDbUnitCount(address, bytes); }

void DaDbSwapUnits(BYTE* data, INT units) {
  for (INT i = 0; i < units; ++i) std::swap(data[3 * i], data[3 * i + 2]);
}

void DaDbInit() { g_bEscape = false; }

BOOL DaDbSendRequest() {
  const PlcRequest& r = Current();
  // A unit count byte of count - 1 (count / 2 - 1 for 24-bit values) must not wrap.
  const INT least = r.bDeviceType == 9 ? 2 : 1;
  if (r.nAddress < 0 || (r.nCount < least && !(IsWriteRequest(r) && BitWriteDevice(r.bDeviceType)))) return TRUE;
  return IsWriteRequest(r) ? SendWrite(r) : SendRead(r);
}

INT DaDbParseReply(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  if (s.bState != LINK_READ && s.bState != LINK_WRITE) return 0;
  if (length < 0 || (length > 0 && !bytes)) return 0;
  if (s.nReceivedLength + length > kReceiveFrameSize) return ModuleRetry(10001, kOverflow);
  for (INT i = 0; i < length; ++i) {
    if (g_bEscape) {
      s.abReceiveFrame[s.nReceivedLength++] = BYTE(bytes[i] + 0x10);
      g_bEscape = false;
    } else if (bytes[i] == kEscape) {
      g_bEscape = true;
    } else {
      s.abReceiveFrame[s.nReceivedLength++] = bytes[i];
    }
  }
  const PlcRequest& r = Current();
  const INT expected = g_stModuleState.nExpectedReplyLength;
  if (s.bState == LINK_READ) {
    if (HeldLength() < expected) return 0;
    if (!SumGood(expected)) return ModuleRetry(10003, kBadReadSum);
    return DeliverRead(r, expected);
  }
  if (HeldLength() < 4) return 0;
  if (!SumGood(4)) return ModuleRetry(10003, kBadWriteSum);
  const bool bit = BitWriteDevice(r.bDeviceType);
  const BYTE answer = Held()[1];
  if (answer != 0x20 && !(bit && answer == 0x21)) return ModuleRetry(10001, bit ? kBitRefused : kWordRefused);
  return bit ? DeliverBitEcho() : DeliverWordEcho();
}
