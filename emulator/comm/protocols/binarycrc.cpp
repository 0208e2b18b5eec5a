// The binary CRC-16 module of PLC type 26: short binary frames closed by the
// Modbus CRC-16 (low byte first), each request a two-step exchange: the PLC
// acknowledges the request with a 7-byte frame, the panel then asks for the
// result with a fixed 7-byte query and the PLC answers with the data or the
// write confirmation. The step is the link's protocol step word, so a reply
// time-out starts the exchange over. Frames are announced with the two-wire
// commands; the line is always RS-485 two-wire.
#include <algorithm>

#include "emulator/comm/framechecks.h"
#include "emulator/comm/protocols/binaryframe.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/kernel/kernelimage.h"

namespace {

constexpr DWORD kUnitParameter = 16;   // system parameter byte: the second byte of every frame
constexpr BYTE kWordDevice = 11;
constexpr WORD kWordBase = 0x200;
constexpr INT kAckLength = 7;
constexpr INT kWriteResultLength = 7;

enum Step : INT { kRequestSent = 0, kQuerySent = 1 };

constexpr INT kBadReply = 10001;
constexpr INT kBadCrc = 10003;
constexpr INT kAckCrc = 1200;
constexpr INT kAckCode = 1201;
constexpr INT kResultCrc = 1202;
constexpr INT kOverflow = 1203;
constexpr INT kResultCode = 1204;

bool BitBase(BYTE type, WORD* base) {
  static constexpr WORD kBases[5] = {0, 0x000, 0x140, 0x0C0, 0x1C0};
  if (type < 1 || type > 4) return false;
  *base = kBases[type];
  return true;
}

bool Served(BYTE type) {
  WORD base = 0;
  return type == kWordDevice || BitBase(type, &base);
}

TextFrame& Word16(TextFrame& f, WORD value) { return f.Byte(BYTE(value)).Byte(BYTE(value >> 8)); }

// Station and unit, the frame's opening.
TextFrame& Open(TextFrame& f, const PlcRequest& r) {
  return f.Byte(BYTE(r.wStation)).Byte(SystemParameterByte(kUnitParameter));
}

BOOL Close(TextFrame& f, bool write) {
  const WORD crc = Crc16Modbus(g_stLinkState.abTransmitFrame, size_t(f.Length()));
  Word16(f, crc);
  return f.Transmit(write, true);
}

// The CRC of the held bytes [0, n) against the two bytes that follow.
bool CrcGood(INT n) {
  const WORD crc = Crc16Modbus(Held(), size_t(n));
  return Held()[n] == BYTE(crc) && Held()[n + 1] == BYTE(crc >> 8);
}

// The code byte of the result: 0x83 a read, 0x82 a bit write, 0x84 a word write.
BYTE ResultCode(const PlcRequest& r) {
  if (!IsWriteRequest(r)) return 0x83;
  return r.bDeviceType == kWordDevice ? 0x84 : 0x82;
}

}  // namespace

BOOL BinaryCrcSendRequest() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  if (!Served(r.bDeviceType) || r.nCount < 0) return TRUE;
  const bool write = IsWriteRequest(r);
  WORD base = 0;
  BitBase(r.bDeviceType, &base);
  TextFrame f;
  Open(f, r);
  if (!write) {
    // The count goes out as one byte.
    if (r.nCount > 0xFF) return TRUE;
    const WORD at = r.bDeviceType == kWordDevice ? WORD(kWordBase + FrameAddress(r.nAddress)) : WORD(base + FrameAddress(r.nAddress));
    Word16(f.Byte(0x03).Byte(0x03), at).Byte(BYTE(r.nCount));
  } else if (r.bDeviceType != kWordDevice) {
    Word16(f.Byte(0x02).Byte(0x03), WORD(16 * (FrameAddress(r.nAddress) + base) + r.nCount)).Byte(FirstDataByte(r) ? 1 : 0);
  } else {
    // The byte count (count + 1) x 2 is one byte.
    if (!r.pData || 2 * (r.nCount + 1) > 0xFF) return TRUE;
    Word16(f.Byte(0x04).Byte(BYTE(2 * (r.nCount + 1))), WORD(FrameAddress(r.nAddress) + kWordBase));
    for (INT i = 0; i < 2 * r.nCount; ++i) f.Byte(r.pData[i]);
  }
  s.nProtocolStep = kRequestSent;
  g_stModuleState.nExpectedReplyLength = kAckLength;
  s.nReceivedLength = 0;
  return Close(f, write);
}

INT BinaryCrcParseReply(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  if ((s.bState != LINK_READ && s.bState != LINK_WRITE) || !Served(r.bDeviceType)) return 0;
  if (!ModuleAppend(bytes, length, kOverflow)) return 0;
  const bool write = s.bState == LINK_WRITE;
  if (s.nProtocolStep == kRequestSent) {
    if (HeldLength() < kAckLength) return 0;
    if (!CrcGood(5)) return ModuleRetry(kBadCrc, kAckCrc);
    if (Held()[2] != 0x80) return ModuleRetry(kBadReply, kAckCode);
    // Acknowledged: ask for the result.
    TextFrame f;
    Open(f, r).Byte(0x00).Byte(0x01).Byte(0x00);
    s.nProtocolStep = kQuerySent;
    s.nReceivedLength = 0;
    g_stModuleState.nExpectedReplyLength = write ? kWriteResultLength : 2 * r.nCount + 6;
    Close(f, write);
    return 0;
  }
  if (s.nProtocolStep != kQuerySent) return 0;
  const INT expected = std::clamp(g_stModuleState.nExpectedReplyLength, 4, kReceiveFrameSize);
  if (HeldLength() < expected) return 0;
  if (!CrcGood(expected - 2)) return ModuleRetry(kBadCrc, kResultCrc);
  if (Held()[2] != ResultCode(r)) return ModuleRetry(kBadReply, kResultCode);
  if (write) {
    if (r.bDeviceType == kWordDevice) ModuleDeliverWrittenWords();
    else ModuleDeliverBitWrite();
    return 1;
  }
  return DeliverHeldWords(4, RequestWords(r));
}
