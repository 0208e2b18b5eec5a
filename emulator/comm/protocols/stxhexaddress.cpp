// The STX hex-address modules of PLC types 10 (short commands) and 11 (the
// E-prefixed commands with other memory bases): STX, a command, a four-digit
// hexadecimal byte address into the PLC's memory map, a byte count, data as
// hexadecimal digits, ETX and a two-digit sum.
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

// Serves two command sets with one sender and one receiver; the four entry points at the end
// differ only in the base table and the E prefix. Send turns a device address into a memory
// address through the table. Receive looks up the same request again and follows the link state: a
// read is collected until its full length is in, while a write is settled by a single ACK or NAK.
struct Bases {
  INT read;        // -1: not served
  INT bitWrite;    // -1: word device (word writes use the read base)
};

// Indexed by device type 0 to 13.
constexpr Bases kShortBases[14] = {
    {-1, -1},        {0x0080, 0x0400}, {0x00A0, 0x0500}, {0x0100, 0x0800}, {0x00C0, 0x0600},
    {0x01C0, 0x0E00}, {-1, -1},        {-1, -1},         {-1, -1},         {0x0800, -1},
    {0x0A00, -1},    {0x1000, -1},     {0x08E0, -1},     {0xCF80, -1}};
// Type 3 has base 0 here, which is a real address, so a negative base has to mark the types not
// served.
constexpr Bases kExtBases[14] = {
    {-1, -1},        {0x0240, 0x1200}, {0x0180, 0x0C00}, {0x0000, 0x0000}, {0x0200, 0x1000},
    {0x01E0, 0x0F00}, {0xFDD8, 0xEEC0}, {-1, -1},        {-1, -1},         {0x1000, -1},
    {0x0A00, -1},    {0x4000, -1},     {0x08E0, -1},     {0xCF80, -1}};

constexpr INT kReadOverflow = 104;
constexpr INT kReadTooLong = 100;
constexpr INT kNoStx = 101;
constexpr INT kBitNak = 102;
constexpr INT kWordNak = 103;

const Bases* Lookup(const Bases* table, BYTE deviceType) {
  if (deviceType >= 14 || table[deviceType].read < 0) return nullptr;
  return &table[deviceType];
}

BOOL Send(const Bases* table, bool extended) {
  const PlcRequest& r = Current();
  const Bases* b = Lookup(table, r.bDeviceType);
  if (!b) return TRUE;
  const INT n = r.nCount;
  TextFrame f;
  f.Byte(kStx);
  const bool bitDevice = b->bitWrite >= 0;
  if (IsWriteRequest(r) && bitDevice) {
    // Bit writes count in bits: in the short table type 1, frame address 2 and bit 5 give 0x0400 +
    // 32 + 5 = 0x0425, sent low byte first as 25 04.
    const WORD address = WORD(b->bitWrite + 16 * FrameAddress(r.nAddress) + r.nCount);
    f.Text(extended ? "E" : "").Text(FirstDataByte(r) ? "7" : "8");
    // The sum skips STX but takes in ETX. This relies on the calls before Hex2 running ahead of
    // its argument f.Sum(1), as C++17 guarantees.
    f.Hex2(BYTE(address)).Hex2(BYTE(address >> 8)).Byte(kEtx).Hex2(f.Sum(1));
    return f.Transmit(true);
  }
  // Reads and word writes count in bytes, two per word: short type 9 at frame address 5 gives
  // 0x0800 + 10 = 0x080A.
  const WORD address = WORD(b->read + 2 * FrameAddress(r.nAddress));
  const bool write = IsWriteRequest(r);
  f.Text(extended ? (write ? "E10" : "E00") : (write ? "1" : "0"));
  f.Hex4(address).Hex2(BYTE(2 * n));
  if (write)
    for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4LowFirst(DataWord(r, i));
  f.Byte(kEtx).Hex2(f.Sum(1));
  return f.Transmit(write);
}

INT ReceiveRead(const BYTE* bytes, INT length) {
  if (!ModuleAppend(bytes, length, kReadOverflow)) return 0;
  if (HeldLength() < 4) return 0;
  const INT n = Current().nCount;
  if (n < 0 || 4 * n + 4 > kReceiveFrameSize) return ModuleRetry(10001, kReadTooLong);
  // STX, four digits per word, ETX and two sum digits: 2 words need 12 bytes, with the sum at
  // offset 10.
  if (HeldLength() < 4 * n + 4) return 0;
  if (Held()[0] != kStx) return ModuleRetry(10001, kNoStx);
  BYTE sum = 0;
  HeldHexByte(4 * n + 2, &sum);
  if (HeldSum(1, 4 * n + 1) != sum) return ModuleRetry(10003, 0);
  WORD* out = reinterpret_cast<WORD*>(GetReplyDataBuffer(0));
  for (INT k = 0; k < n; ++k) out[k] = HexQuadToWord(Held() + 1 + 4 * k);
  SetReplyWordCount(n);
  return 1;
}

INT Receive(const Bases* table, const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const Bases* b = Lookup(table, r.bDeviceType);
  if (!b) return 0;
  if (g_stLinkState.bState == LINK_READ) return ReceiveRead(bytes, length);
  // Write answers are judged straight from the delivered bytes, without collecting them, so an
  // empty delivery must be turned away before bytes[0] is read.
  if (g_stLinkState.bState != LINK_WRITE || length < 1 || !bytes) return 0;
  // Only the first byte of each delivery counts for a write.
  const bool bitDevice = b->bitWrite >= 0;
  if (bytes[0] == kAck) return bitDevice ? DeliverBitEcho() : DeliverWordEcho();
  if (bytes[0] == kNak) return ModuleRetry(10001, bitDevice ? kBitNak : kWordNak);
  return 0;
}

}  // namespace

BOOL StxHexSend() { return Send(kShortBases, false); }
BOOL StxHexExtSend() { return Send(kExtBases, true); }
INT StxHexReceive(const BYTE* bytes, INT length) { return Receive(kShortBases, bytes, length); }
INT StxHexExtReceive(const BYTE* bytes, INT length) { return Receive(kExtBases, bytes, length); }
