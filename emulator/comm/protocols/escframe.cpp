// The ESC-header module of PLC type 46: binary frames opening with the letters
// E S C, big-endian fields and a two's-complement 8-bit checksum. Bit devices
// are read in whole 256-word pages up to the last word asked for; word
// devices are read and written as 16-, 32- and 64-bit big-endian values.
#include <algorithm>
#include <cstring>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/plcconnection.h"

namespace {

constexpr BYTE kClientRole = 2;
constexpr INT kBitDataAt = 19;               // read-bits reply: the page's words
constexpr INT kWordDataAt = 13;              // read-words reply: the values
constexpr INT kOverflow = 104;
constexpr INT kBadRead = 102;
constexpr INT kRefused = 103;

// The device code of a bit device, 0 for any other device type.
BYTE BitCode(BYTE deviceType) {
  if (deviceType >= 1 && deviceType <= 7) return deviceType;
  if (deviceType == 100) return 8;
  if (deviceType == 101) return 9;
  return 0;
}
bool WordDevice(BYTE deviceType) { return deviceType >= 9 && deviceType <= 12; }

// The byte-order unit of a word device and whether its bytes are reversed.
INT UnitOf(BYTE deviceType) {
  switch (deviceType) {
    case 9: return 2;
    case 11: return 8;
    default: return 4;
  }
}

// Converts `length` bytes (a whole number of units) in place by the device
// type's routine.
void Convert(BYTE deviceType, BYTE* bytes, INT length) {
  switch (deviceType) {
    case 9: EscSwap2(bytes, length); break;
    case 10: EscSwap4(bytes, length); break;
    case 11: EscSwap8(bytes, length); break;
    case 12: EscCopy4(bytes, length); break;
    default: break;
  }
}

INT PaddedLength(BYTE deviceType, INT bytes) {
  const INT unit = UnitOf(deviceType);
  return (bytes + unit - 1) / unit * unit;
}

void Head(TextFrame& f, const PlcRequest& r, BYTE lengthByte) {
  f.Text("ESC").Byte(0x01).Byte(BYTE(r.wStation)).Byte(0).Byte(0).Byte(0).Byte(0).Byte(lengthByte).Byte(0);
}

void Word16(TextFrame& f, DWORD value) { f.Byte(BYTE(value >> 8)).Byte(BYTE(value)); }

// The two's complement of the 8-bit sum from byte 3 on.
void Checksum(TextFrame& f) { f.Byte(BYTE(-f.Sum(3))); }

void ResetHeld() { g_stLinkState.nReceivedLength = 0; }

INT ReceiveRead(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  if (length <= 0) return 0;
  // The opening ACK 'E' 'S' is looked for chunk by chunk.
  const INT held = HeldLength();
  if (held == 0 && bytes[0] != kAck) return 0;
  if (held == 1) {
    if (bytes[0] == kAck) ResetHeld();
    else if (bytes[0] != 'E') return ResetHeld(), 0;
  }
  if (held == 2 && bytes[0] != 'S') return ResetHeld(), 0;
  if (!ModuleAppend(bytes, length, kOverflow)) return 0;
  const INT expected = g_stModuleState.nExpectedReplyLength;
  if (HeldLength() < expected) return 0;
  const BYTE* frame = Held();
  if (frame[0] != kAck || BYTE(HeldSum(4, expected - 2) + frame[expected - 1]) != 0)
    return ModuleRetry(10001, kBadRead);
  const INT n = std::min(RequestWords(r), kReplyDataWords);
  BYTE* out = GetReplyDataBuffer(0);
  if (BitCode(r.bDeviceType)) {
    std::memcpy(out, frame + kBitDataAt + 2 * (r.nAddress & 0xFF), size_t(n) * 2);
  } else {
    // Whole units, the last one padded, converted; the n words delivered.
    BYTE units[2 * kReplyDataWords + 8] = {};
    std::memcpy(units, frame + kWordDataAt, size_t(n) * 2);
    Convert(r.bDeviceType, units, PaddedLength(r.bDeviceType, 2 * n));
    std::memcpy(out, units, size_t(n) * 2);
  }
  SetReplyWordCount(n);
  return 1;
}

INT ReceiveWrite(const BYTE* bytes, INT length) {
  if (length <= 0) return 0;
  if (length > kReceiveFrameSize) return ModuleRetry(10001, kOverflow);
  if (HeldLength() == 0 && bytes[0] != kAck && bytes[0] != kNak) return 0;
  if (!ModuleAppend(bytes, length, kOverflow)) return 0;
  if (Held()[0] == kNak) return ModuleRetry(10001, kRefused);
  return BitCode(Current().bDeviceType) ? DeliverBitEcho() : DeliverWordEcho();
}

}  // namespace

void EscSwap2(BYTE* bytes, INT length) {
  for (INT i = 0; i + 2 <= length; i += 2) std::swap(bytes[i], bytes[i + 1]);
}
void EscSwap4(BYTE* bytes, INT length) {
  for (INT i = 0; i + 4 <= length; i += 4) std::reverse(bytes + i, bytes + i + 4);
}
void EscSwap8(BYTE* bytes, INT length) {
  for (INT i = 0; i + 8 <= length; i += 8) std::reverse(bytes + i, bytes + i + 8);
}
void EscCopy4(BYTE*, INT) {}

void EscFrameInit() {
  if (GetNetworkRole() != kClientRole) g_nByteWiseReceive = 1;
}

BOOL EscFrameSendRequest() {
  const PlcRequest& r = Current();
  const BYTE code = BitCode(r.bDeviceType);
  const bool write = IsWriteRequest(r);
  // Bit devices take bit writes, word devices reads and word writes.
  if (!code && (!WordDevice(r.bDeviceType) || (write && r.bAccess == 0))) return TRUE;
  const INT n = std::max(r.nCount, 0);
  const INT inPage = r.nAddress & 0xFF;
  const INT page = r.nAddress / 256;
  TextFrame f;
  if (code) {
    Head(f, r, 0x06);
    if (write) {
      f.Byte(FirstDataByte(r) ? 0x1B : 0x1C);
      Word16(f, page);
      f.Byte(0).Byte(code);
      Word16(f, 16 * inPage + (r.nCount & 15) + 1);
    } else {
      f.Byte(0x1E);
      Word16(f, page);
      f.Byte(0).Byte(code);
      Word16(f, 2 * (inPage + n));
    }
    g_stModuleState.nExpectedReplyLength = write ? 1 : 2 * (inPage + n) + 20;
  } else {
    Head(f, r, write ? BYTE((n + 3) * 2) : 0x06);
    f.Byte(write ? 0x02 : 0x01).Byte(0xBC).Byte(0x00);
    Word16(f, 2 * FrameAddress(r.nAddress));
    Word16(f, 2 * n);
    if (write) {
      // The written words in whole units of the device's order.
      if (n > kReplyDataWords) return TRUE;
      BYTE units[2 * kReplyDataWords + 8] = {};
      if (r.pData) std::memcpy(units, r.pData, size_t(n) * 2);
      const INT length = PaddedLength(r.bDeviceType, 2 * n);
      Convert(r.bDeviceType, units, length);
      for (INT i = 0; i < length; ++i) f.Byte(units[i]);
    }
    g_stModuleState.nExpectedReplyLength = write ? 1 : 2 * n + 14;
  }
  Checksum(f);
  // A reply that could not be held is never asked for.
  if (g_stModuleState.nExpectedReplyLength > kReceiveFrameSize) return TRUE;
  return f.Transmit(write, GetPortMode() == 2);
}

INT EscFrameParseReply(const BYTE* bytes, INT length) {
  if (length < 0 || (length > 0 && !bytes)) return 0;
  const PlcRequest& r = Current();
  if (!BitCode(r.bDeviceType) && !WordDevice(r.bDeviceType)) return 0;
  switch (g_stLinkState.bState) {
    case LINK_READ: return ReceiveRead(bytes, length);
    case LINK_WRITE: return ReceiveWrite(bytes, length);
    default: return 0;
  }
}
