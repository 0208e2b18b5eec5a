// The STX station module of PLC type 48: STX, the station, a two-character
// command, a four-digit hexadecimal byte (or bit) address and a byte count,
// ETX and an 8-bit sum in hex. Replies open with ACK and carry a
// two-character status.
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr INT kNone = 0x10000;

// Byte-address bases, indexed by device type 0 to 13. Device type 6 lies
// below its word addresses: its byte address is 2 x address - 0x85.
constexpr INT kBases[14] = {kNone,  0x0000, 0x0040, 0x0080, 0x0380, 0x03A0, -0x85,
                            kNone,  kNone,  0x1400, 0x1800, 0x1C00, 0x16E0, 0xCFB0};

INT BaseOf(BYTE deviceType) { return deviceType < 14 ? kBases[deviceType] : kNone; }
bool BitDevice(BYTE deviceType) { return deviceType >= 1 && deviceType <= 6; }

}  // namespace

BOOL StxHexSendRequest() {
  const PlcRequest& r = Current();
  const INT base = BaseOf(r.bDeviceType);
  if (base == kNone) return TRUE;
  const bool write = IsWriteRequest(r);
  const INT n = r.nCount;
  const WORD byteAddress = WORD(base + 2 * FrameAddress(r.nAddress));
  TextFrame f;
  f.Byte(kStx).Hex2(BYTE(r.wStation));
  if (write && BitDevice(r.bDeviceType)) {
    const INT bit = r.nCount & 15;
    f.Text("7").Text(FirstDataByte(r) ? "0" : "1").Hex4(WORD(8 * (byteAddress + bit / 8) + bit % 8));
  } else {
    f.Text(write ? "61" : "51").Hex4(byteAddress).Hex2(BYTE(2 * n));
    if (write)
      for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4LowFirst(DataWord(r, i));
  }
  f.Byte(kEtx).Hex2(f.Sum(1));
  g_stModuleState.nExpectedReplyLength = write ? 10 : 4 * n + 10;
  return f.Transmit(write);
}

INT StxHexParseReply(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  if ((state != LINK_READ && state != LINK_WRITE) || BaseOf(r.bDeviceType) == kNone) return 0;
  if (!ModuleAppend(bytes, length, 104)) return 0;
  const INT expected = g_stModuleState.nExpectedReplyLength;
  if (HeldLength() < expected || HeldLength() < 7) return 0;
  const bool wordWrite = state == LINK_WRITE && !BitDevice(r.bDeviceType);
  if (Held()[0] != kAck || Held()[5] != '0' || Held()[6] != '0') return ModuleRetry(10001, wordWrite ? 201 : 101);
  if (state == LINK_WRITE) return wordWrite ? DeliverWordEcho() : DeliverBitEcho();
  BYTE sum = 0;
  if (!HeldHexByte(expected - 2, &sum) || HeldSum(1, expected - 3) != sum) return ModuleRetry(10003, 0);
  // Bit devices come as 2n bytes of two digits each, word devices as n words
  // whose first pair is the low byte: the same digits either way.
  return DeliverHexWords(7, RequestWords(r), true);
}
