// The Modbus ASCII master of PLC type 23: requests and replies as hexadecimal
// text between a colon and CR LF with a longitudinal check, on a PLC whose
// bit and word areas sit at fixed bases of the Modbus address space.
#include <algorithm>
#include <cstring>

#include "emulator/comm/digitcodec.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr BYTE kColon = ':';
constexpr BYTE kLongWords = 12;
constexpr WORD kLongBase = 0x0E00;
constexpr INT kWriteReplyLength = 17;
constexpr INT kExceptionLength = 11;   // colon, station, function, code, LRC, CR LF

constexpr INT kBadReply = 10001;
constexpr INT kBadCheck = 10003;
constexpr INT kReadOverflow = 900;
constexpr INT kReadCheck = 902;
constexpr INT kWordOverflow = 906;
constexpr INT kWriteCheck = 907;
constexpr INT kException = 908;
constexpr INT kReadMismatch = 909;   // a read reply of another station, function or size

// The base of a device type in the Modbus address space; false when the
// module does not serve it.
bool Base(BYTE type, WORD* base) {
  static constexpr WORD kBases[13] = {0, 0x0400, 0x0500, 0x0800, 0x0000, 0x0600, 0x0E00, 0, 0, 0x0600, 0x0E00, 0x1000, kLongBase};
  if (type < 1 || type > 12 || type == 7 || type == 8) return false;
  *base = kBases[type];
  return true;
}

bool IsBitDevice(BYTE type) { return type >= 1 && type <= 6; }

BYTE ReadFunction(BYTE type) { return IsBitDevice(type) ? 0x02 : 0x03; }

WORD DataWord(const PlcRequest& r, INT i) {
  WORD w = 0;
  if (r.pData) std::memcpy(&w, r.pData + 2 * i, 2);
  return w;
}

// The characters of a reply from the colon on, decoded.
BYTE TextByte(INT at) { return HexToByte(g_stLinkState.abReceiveFrame + at); }

// Registers (bits for the bit devices) a read of this request asks for; the
// 32-bit registers are counted one per word asked for.
INT ReadQuantity(const PlcRequest& r) { return IsBitDevice(r.bDeviceType) ? 16 * r.nCount : r.nCount; }

// Bytes of data a read reply carries: the 32-bit registers answer four each.
INT ReadDataBytes(const PlcRequest& r) { return (r.bDeviceType == kLongWords ? 4 : 2) * r.nCount; }

// Appends the LRC and CR LF to the n characters after the colon; the frame length.
INT Close(BYTE* f, INT n) {
  ByteToHex2(ModbusAsciiLrc(f + 1, n), f + 1 + n);
  f[3 + n] = '\r';
  f[4 + n] = '\n';
  return n + 5;
}

// Builds the request in TxFrame; 0 when nothing is to be sent.
INT Build(const PlcRequest& r, BYTE* f) {
  WORD base = 0;
  if (!Base(r.bDeviceType, &base)) return 0;
  const bool write = r.bKind & 1;
  const bool bit = IsBitDevice(r.bDeviceType);
  const INT n = r.nCount;
  WORD start = WORD(base + FrameAddress(r.nAddress));
  if (bit) start = WORD(base + 16 * FrameAddress(r.nAddress));
  if (r.bDeviceType == kLongWords) start = WORD(kLongBase + WideAddress(r.nAddress) / 2);
  f[0] = kColon;
  ByteToHex2(BYTE(r.wStation), f + 1);
  if (!write) {
    ByteToHex2(ReadFunction(r.bDeviceType), f + 3);
    WordToHex4(start, f + 5);
    WordToHex4(WORD(ReadQuantity(r)), f + 9);
    return Close(f, 12);
  }
  if (bit) {
    ByteToHex2(0x05, f + 3);
    WordToHex4(WORD(start + (r.nCount & 15)), f + 5);
    WordToHex4(r.pData && r.pData[0] ? 0xFF00 : 0x0000, f + 9);
    return Close(f, 12);
  }
  // Block writes: the byte count is one byte and the frame must fit.
  if (n < 1 || n > 123 || !r.pData || 19 + 4 * n > kTransmitFrameSize) return 0;
  if (r.bDeviceType == kLongWords && (n & 1)) return 0;
  ByteToHex2(0x10, f + 3);
  WordToHex4(start, f + 5);
  WordToHex4(WORD(n), f + 9);
  ByteToHex2(BYTE(2 * n), f + 13);
  for (INT i = 0; i < n; ++i) {
    // 32-bit values go in pairs, the high word first.
    const INT from = r.bDeviceType == kLongWords ? (i ^ 1) : i;
    WordToHex4(DataWord(r, from), f + 15 + 4 * i);
  }
  return Close(f, 14 + 4 * n);
}

// The LRC of the characters between the colon and the check at `length`.
bool CheckGood(INT length) {
  const BYTE* f = g_stLinkState.abReceiveFrame;
  return ModbusAsciiLrc(f + 1, length - 5) == HexToByte(f + length - 4);
}

void DeliverRead(const PlcRequest& r) {
  const BYTE* text = g_stLinkState.abReceiveFrame + 7;
  BYTE* out = GetReplyDataBuffer(0);
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  if (IsBitDevice(r.bDeviceType)) {
    for (INT i = 0; i < n; ++i) {
      out[2 * i] = HexToByte(text + 4 * i);
      out[2 * i + 1] = HexToByte(text + 4 * i + 2);
    }
  } else if (r.bDeviceType == kLongWords) {
    for (INT g = 0; g < n / 2; ++g) {
      const WORD first = Hex4ToWord(text + 8 * g + 4), second = Hex4ToWord(text + 8 * g);
      std::memcpy(out + 4 * g, &first, 2);
      std::memcpy(out + 4 * g + 2, &second, 2);
    }
  } else {
    for (INT i = 0; i < n; ++i) {
      const WORD w = Hex4ToWord(text + 4 * i);
      std::memcpy(out + 2 * i, &w, 2);
    }
  }
  SetReplyWordCount(n);
}

// An exception frame (function with bit 7 set) is recognised at its own length.
bool IsException() {
  const LinkState& s = g_stLinkState;
  return s.nReceivedLength >= 4 && (HexToByte(s.abReceiveFrame + 3) & 0x80);
}

}  // namespace

BYTE ModbusAsciiLrc(const BYTE* text, INT n) {
  BYTE sum = 0;
  for (INT i = 0; i + 1 < n; i += 2) sum = BYTE(sum + HexToByte(text + i));
  return BYTE(-sum);
}

void ModbusAsciiInit() {
  for (INT type = 1; type <= 12; ++type) {
    if (type == 7 || type == 8) continue;
    g_stLinkState.anMaxReadWords[type] = type <= 6 ? 16 : 18;
    g_stLinkState.anMaxWriteWords[type] = 16;
  }
}

BOOL ModbusAsciiSendRequest() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  const INT length = Build(r, s.abTransmitFrame);
  if (length == 0) return TRUE;
  const bool write = r.bKind & 1;
  // A read reply carries four characters per register asked for.
  g_stModuleState.nExpectedReplyLength =
      write ? kWriteReplyLength : (r.bDeviceType == kLongWords ? 8 : 4) * r.nCount + 11;
  // Reads and writes alike are announced with the read command.
  ModuleTransmit(length, false, false);
  if (write) s.bState = LINK_WRITE;
  return TRUE;
}

INT ModbusAsciiParseReply(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  WORD base = 0;
  if (!Base(r.bDeviceType, &base)) return 0;
  const bool read = s.bState == LINK_READ;
  if (!read && s.bState != LINK_WRITE) return 0;
  if (!ModuleAppend(bytes, length, read ? kReadOverflow : kWordOverflow)) return 0;
  if (IsException()) {
    if (s.nReceivedLength < kExceptionLength) return 0;
    if (!CheckGood(kExceptionLength)) return ModuleRetry(kBadCheck, read ? kReadCheck : kWriteCheck);
    return ModuleRetry(kBadReply, kException);
  }
  const INT expected = std::clamp(g_stModuleState.nExpectedReplyLength, kExceptionLength, kReceiveFrameSize);
  if (s.nReceivedLength < expected) return 0;
  if (!CheckGood(expected)) return ModuleRetry(kBadCheck, read ? kReadCheck : kWriteCheck);
  if (read) {
    if (TextByte(1) != BYTE(r.wStation) || TextByte(3) != ReadFunction(r.bDeviceType) ||
        TextByte(5) != BYTE(ReadDataBytes(r)))
      return ModuleRetry(kBadReply, kReadMismatch);
    DeliverRead(r);
    return 1;
  }
  if (s.abReceiveFrame[3] >= '2') return ModuleRetry(kBadReply, kException);
  r.bAccess == 0 ? ModuleDeliverBitWrite() : ModuleDeliverWrittenWords();
  return 1;
}
