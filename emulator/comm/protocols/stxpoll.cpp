// The STX request and ENQ poll module of PLC type 42: a request of STX, a
// fixed ten-character header, a command, a device code, a six-character
// address, count or data and a two-digit sum ending in CR; the PLC accepts it
// with ACK CR, and the module then polls with ENQ "01" CR until the PLC
// answers with STX, the result, its sum and CR (EOT: not ready, poll again).
// Two connection requests (device types 201 and 202) open the link at start
// and again after every attach.
#include <algorithm>
#include <cstring>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/connectrequests.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr BYTE kConnect = 201;
constexpr BYTE kSecondConnect = 202;
constexpr INT kBadAnswer = 407;
constexpr INT kReadOverflow = 408;
constexpr INT kWriteOverflow = 410;
constexpr INT kConnectOverflow = 412;
constexpr INT kDataAt = 13;
// The count of a bit read is 16n bits in two hexadecimal digits.
constexpr INT kMostBitReadWords = 15;

const BYTE kHeader[10] = {kStx, '0', 'F', 'F', 'F', 'F', '0', '0', '0', '0'};

// Device codes by device type; empty for device types the module does not serve.
const char* DeviceCode(BYTE deviceType) {
  switch (deviceType) {
    case 1: return "00";
    case 2: return "01";
    case 3: return "04";
    case 4: return "05";
    case 5: return "02";
    case 6: return "03";
    case 9: return "0D";
    case 11: return "0C";
    case 12: return "08";
    case 13: return "09";
    case 14: return "0A";
    case 15: return "0B";
    default: return nullptr;
  }
}

bool BitDevice(BYTE deviceType) { return deviceType >= 1 && deviceType <= 6; }
bool Connection(BYTE deviceType) { return deviceType == kConnect || deviceType == kSecondConnect; }

INT& Phase() { return g_stLinkState.nProtocolStep; }

// Hands the frame in TxFrame to the port, announced as a read or a write,
// and leaves the link state as `state`.
void SendUnit(INT length, bool announceWrite, BYTE state) {
  ModuleTransmit(length, announceWrite, false);
  g_stLinkState.bState = state;
  g_stLinkState.nReceivedLength = 0;
}

void PollAnnounced(bool announceWrite) {
  BYTE* f = g_stLinkState.abTransmitFrame;
  f[0] = kEnq;
  f[1] = '0';
  f[2] = '1';
  f[3] = kCr;
  SendUnit(4, announceWrite, g_stLinkState.bState);
  Phase() = 1;
}

bool AnnouncedAsWrite(const PlcRequest& r) { return IsWriteRequest(r) && !Connection(r.bDeviceType); }

// The result of a read: n words of four digits from offset 13, the 16 bits of
// each reversed for bit devices.
INT DeliverRead(const PlcRequest& r) {
  const INT n = std::min(RequestWords(r), kReplyDataWords);
  // The answer must carry every word asked for before its sum and CR.
  if (HeldLength() < kDataAt + 4 * n + 3) return ModuleRetry(10001, kBadAnswer);
  WORD* out = reinterpret_cast<WORD*>(GetReplyDataBuffer(0));
  for (INT k = 0; k < n; ++k) {
    WORD w = Hex4ToWord(Held() + kDataAt + 4 * k);
    if (BitDevice(r.bDeviceType)) {
      WORD reversed = 0;
      for (INT bit = 0; bit < 16; ++bit)
        if (w & (1u << bit)) reversed = WORD(reversed | (1u << (15 - bit)));
      w = reversed;
    }
    out[k] = w;
  }
  SetReplyWordCount(n);
  return 1;
}

}  // namespace

void StxPollInit() {
  for (INT type = 1; type <= 6; ++type) g_stLinkState.anMaxReadWords[type] = kMostBitReadWords;
  QueueConnectPair();
}

BOOL StxPollAttach() {
  if (Current().bDeviceType >= kConnect) return FALSE;
  RequeueCurrentRequest();
  QueueConnectPair();
  return TRUE;
}

BOOL SendEnqPoll() {
  PollAnnounced(false);
  return TRUE;
}

BOOL StxPollSend() {
  const PlcRequest& r = Current();
  Phase() = 0;
  TextFrame f;
  f.Byte(kHeader[0]);
  for (INT i = 1; i < 10; ++i) f.Byte(kHeader[i]);
  if (r.bDeviceType == kConnect || r.bDeviceType == kSecondConnect) {
    f.Text(r.bDeviceType == kConnect ? "1701D1" : "1601D0").Byte(kCr);
    if (f.Fits()) SendUnit(f.Length(), false, LINK_WRITE);
    return TRUE;
  }
  const char* code = DeviceCode(r.bDeviceType);
  if (!code || r.nCount < 0) return TRUE;
  const bool write = IsWriteRequest(r);
  const bool bits = BitDevice(r.bDeviceType);
  const INT n = r.nCount;
  if (!write) {
    f.Text("40").Text(code).Text("00").Hex4(WORD(bits ? 16 * FrameAddress(r.nAddress) : FrameAddress(r.nAddress))).Hex2(BYTE(bits ? 16 * n : n));
  } else if (bits) {
    f.Text("42").Text(code).Text("00").Hex4(WORD(16 * FrameAddress(r.nAddress) + (n & 15)));
    f.Text("01").Text(FirstDataByte(r) ? "8" : "0").Text("0");
  } else {
    f.Text("42").Text(code).Text("00").Hex4(WORD(r.nAddress)).Hex2(BYTE(n));
    for (INT i = 0; i < n && f.Fits(); ++i) f.Hex4(DataWord(r, i));
  }
  f.Hex2(f.Sum(1)).Byte(kCr);
  // A request too long for the frame is not sent: the link stays idle.
  if (f.Fits()) SendUnit(f.Length(), write, write ? LINK_WRITE : LINK_READ);
  return TRUE;
}

INT StxPollReceive(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  const bool connection = Connection(r.bDeviceType);
  if ((state != LINK_READ && state != LINK_WRITE) || (!connection && !DeviceCode(r.bDeviceType))) return 0;
  const INT overflow = connection ? kConnectOverflow : IsWriteRequest(r) ? kWriteOverflow : kReadOverflow;
  if (!ModuleAppend(bytes, length, overflow)) return 0;
  const INT held = HeldLength();
  if (held < 2 || Held()[held - 1] != kCr) return 0;
  const BYTE first = Held()[0];
  if (Phase() == 0) {
    if (first != kAck) return ModuleRetry(10001, kBadAnswer);
    PollAnnounced(AnnouncedAsWrite(r));
    return 0;
  }
  if (first == kEot) {
    PollAnnounced(false);
    return 0;
  }
  if (first != kStx) return ModuleRetry(10001, kBadAnswer);
  if (!connection) {
    BYTE sum = 0;
    if (held < 4 || !HeldHexByte(held - 3, &sum) || HeldSum(1, held - 4) != sum) return ModuleRetry(10001, kBadAnswer);
    INT done = 1;
    if (!IsWriteRequest(r)) done = DeliverRead(r);
    else if (BitDevice(r.bDeviceType)) DeliverBitEcho();
    else DeliverWordEcho();
    if (!done) return 0;
  }
  g_stLinkState.nReceivedLength = 0;
  Phase() = 0;
  return 1;
}
