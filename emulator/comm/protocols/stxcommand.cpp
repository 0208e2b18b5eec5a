// The STX two-digit command module of PLC type 7: STX, the station, a
// two-digit command, devices named by letters with decimal addresses, an
// 8-bit sum in hex and ETX. Replies carry a status character after the
// command.
#include "emulator/comm/netlink.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

// Turns the current PLC request into one frame, then checks and unpacks the reply. The device
// table gives each device type its letters and a Kind, which picks the command, the address scale
// and the reply layout. Sending stores the expected reply length in g_stModuleState and parsing
// waits for that many bytes, so the current request must stay in place between the two calls.
enum class Kind { kBits, kBitRead, kWords, kPairs };

struct Device {
  const char* read = nullptr;   // null: not served
  const char* write = nullptr;
  Kind kind = Kind::kWords;
};

const Device* DeviceOf(BYTE deviceType) {
  static const Device kDevices[15] = {
      {},
      {"WX", "X", Kind::kBits}, {"WY", "Y", Kind::kBits}, {"WM", "M", Kind::kBits}, {"WS", "S", Kind::kBits},
      {"T", "T", Kind::kBitRead}, {"C", "C", Kind::kBitRead}, {}, {},
      {"RT", "RT", Kind::kWords}, {"RC", "RC", Kind::kWords}, {"R0", "R0", Kind::kWords}, {"D0", "D0", Kind::kWords},
      {"DRT", "DRT", Kind::kPairs}, {"DRC", "DRC", Kind::kPairs}};
  if (deviceType >= 15 || !kDevices[deviceType].read) return nullptr;
  return &kDevices[deviceType];
}

bool BitDevice(Kind kind) { return kind == Kind::kBits || kind == Kind::kBitRead; }

}  // namespace

void StxCommandInit() {
  // These two types answer with one character per bit, so a read of 16 words brings 16 * 16 + 9 =
  // 265 bytes.
  g_stLinkState.anMaxReadWords[5] = 16;
  g_stLinkState.anMaxReadWords[6] = 16;
}

BOOL StxCommandSendRequest() {
  const PlcRequest& r = Current();
  const Device* d = DeviceOf(r.bDeviceType);
  if (!d) return TRUE;
  const bool write = IsWriteRequest(r);
  const INT n = r.nCount;
  // An odd count rounds up to whole pairs: 3 words make 2 pairs.
  const INT pairs = (n + 1) / 2;
  const WORD wordAddress = WORD(BitDevice(d->kind) ? 16 * FrameAddress(r.nAddress) : FrameAddress(r.nAddress));
  // STX, station (2), command (2), status, sum (2) and ETX make 9 bytes; a read adds its data to
  // them.
  INT expected = 9;
  TextFrame f;
  f.Byte(kStx).Hex2(BYTE(r.wStation));
  if (write && BitDevice(d->kind)) {
    // For a bit write nCount is the bit's number within the word: frame address 2 with bit 5 gives
    // 37.
    f.Text("42").Text(FirstDataByte(r) ? "3" : "4").Text(d->write).Dec4(WORD(16 * FrameAddress(r.nAddress) + r.nCount));
  } else if (write) {
    f.Text("47").Hex2(BYTE(d->kind == Kind::kPairs ? pairs : n)).Text(d->write).Dec4(wordAddress);
    if (d->kind == Kind::kPairs) {
      // The high word leads in each pair: words 0x5678, 0x1234 go out as 12345678.
      for (INT i = 0; i < pairs && f.Fits(); ++i) f.Hex4(DataWord(r, 2 * i + 1)).Hex4(DataWord(r, 2 * i));
    } else {
      for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4(DataWord(r, i));
    }
  } else if (d->kind == Kind::kBitRead) {
    f.Text("44").Hex2(BYTE(16 * n)).Text(d->read).Dec4(wordAddress);
    expected = 16 * n + 9;
  } else if (d->kind == Kind::kPairs) {
    f.Text("46").Hex2(BYTE(pairs)).Text(d->read).Dec4(wordAddress);
    expected = 8 * pairs + 9;
  } else {
    f.Text("46").Hex2(BYTE(n)).Text(d->read).Dec4(wordAddress);
    expected = 4 * n + 9;
  }
  f.Hex2(f.Sum(0)).Byte(kEtx);
  g_stModuleState.nExpectedReplyLength = expected;
  return f.Transmit(write, GetPortMode() == 2);
}

INT StxCommandParseReply(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  const Device* d = DeviceOf(r.bDeviceType);
  if ((state != LINK_READ && state != LINK_WRITE) || !d) return 0;
  if (!ModuleAppend(bytes, length, 104)) return 0;
  const INT held = HeldLength();
  if (held < g_stModuleState.nExpectedReplyLength || held < 9) return 0;
  const bool wordWrite = state == LINK_WRITE && !BitDevice(d->kind);
  BYTE sum = 0;
  // The sum stands just before ETX and covers the bytes ahead of it, STX included. Offset 5 holds
  // the status, where anything but '0' leads to a retry.
  if (!HeldHexByte(held - 3, &sum) || HeldSum(0, held - 4) != sum || Held()[5] != '0')
    return ModuleRetry(10001, wordWrite ? 103 : 102);
  if (state == LINK_WRITE) return wordWrite ? DeliverWordEcho() : DeliverBitEcho();

  const INT n = RequestWords(r);
  if (d->kind == Kind::kBitRead) return DeliverBitCharacters(6, n);
  if (d->kind == Kind::kPairs) return DeliverHexPairs(6, (n + 1) / 2, 2 * ((n + 1) / 2));
  return DeliverHexWords(6, n, false);
}
